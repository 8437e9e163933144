/* A window manager that takes every window and never maps one: the game
 * must give up on its window within a few seconds, not wait for ever.
 * Usage: nomap-wm (on $DISPLAY); prints "ready" once it manages the screen. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    puts("ready");
    fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ConfigureRequest) {
            /* Sizes and places are granted; only the map is never done. */
            XConfigureRequestEvent* r = &e.xconfigurerequest;
            XWindowChanges c = {r->x, r->y, r->width, r->height, r->border_width, r->above, r->detail};
            XConfigureWindow(d, r->window, (unsigned)r->value_mask, &c);
            XFlush(d);
        }
    }
}
