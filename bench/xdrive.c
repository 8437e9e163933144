/* Drives the game's window through one X connection with XTest, so the X
 * server's share measured while the game plays is not swollen by a new
 * client per mouse move.
 *   morvane_xdrive wait                 waits until the "Morvane" window shows
 *   morvane_xdrive click X Y            a left click at window coordinates
 *   morvane_xdrive play SECONDS         sweeps the pointer over the field every
 *                                       40 ms and clicks once a second (relaunch)
 *   morvane_xdrive sweep SECONDS        the same sweep without the clicks, to
 *                                       weigh the input alone (e.g. in the menu)
 *   morvane_xdrive latency N            N pointer jumps; for each, the time until
 *                                       the bar's row on screen changes; prints
 *                                       the median in milliseconds
 *   morvane_xdrive frames SECONDS       reads the field every 10 ms and prints each
 *                                       distinct picture seen twice in a row (one
 *                                       caught mid-present is not), in the order
 *                                       first seen, as the FNV-1a hash of its RGB
 *                                       bytes (as morvane_web_reference prints)
 *   morvane_xdrive close                asks the window to close, as a title bar's
 *                                       close button does
 *   morvane_xdrive flood N KEY          N pointer moves as fast as the X server
 *                                       takes them, then the key KEY (a keysym
 *                                       name, as "m") pressed and let go */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* dpy;
/* The window's origin on the root window, asked once: the window does not
 * move during a run, and asking again at every move would double the
 * requests the X server answers for the bench alone. */
static int origin_x, origin_y;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
    struct timespec t = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, NULL);
}

static Window find(Window w) {
    char* name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        int hit = strcmp(name, "Morvane") == 0;
        XFree(name);
        if (hit) return w;
    }
    Window root, parent, *kids = NULL;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = find(kids[i]);
        if (kids) XFree(kids);
    }
    return found;
}

static Window window(void) {
    for (int i = 0; i < 200; ++i) {
        Window w = find(DefaultRootWindow(dpy));
        XWindowAttributes a;
        if (w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) return w;
        sleep_ms(50);
    }
    fprintf(stderr, "morvane_xdrive: no Morvane window\n");
    exit(1);
}

static void move(int x, int y) {
    XTestFakeMotionEvent(dpy, -1, origin_x + x, origin_y + y, CurrentTime);
    XFlush(dpy);
}

static void click(int x, int y) {
    move(x, y);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

/* The field's picture: FNV-1a over the red, green and blue bytes of each
 * pixel, rows top to bottom. */
static unsigned field_hash(Window w) {
    XImage* img = XGetImage(dpy, w, 0, 0, 500, 420, AllPlanes, ZPixmap);
    if (!img) return 0;
    unsigned h = 2166136261u;
    for (int y = 0; y < 420; ++y) {
        for (int x = 0; x < 500; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            unsigned char rgb[3] = {(unsigned char)((p & img->red_mask) >> 16),
                                    (unsigned char)((p & img->green_mask) >> 8), (unsigned char)(p & img->blue_mask)};
            for (int i = 0; i < 3; ++i) h = (h ^ rgb[i]) * 16777619u;
        }
    }
    XDestroyImage(img);
    return h;
}

static void frames(Window w, double seconds) {
    unsigned seen[4096], last = 0;
    int n = 0;
    double end = now_ms() + seconds * 1000;
    while (now_ms() < end) {
        unsigned h = field_hash(w);
        int known = 0;
        for (int i = 0; i < n && !known; ++i) known = seen[i] == h;
        if (h == last && !known && n < 4096) {
            seen[n++] = h;
            printf("%08x\n", h);
            fflush(stdout);
        }
        last = h;
        sleep_ms(10);
    }
}

static void close_window(Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}

static int cmp(const void* a, const void* b) {
    double d = *(const double*)a - *(const double*)b;
    return d < 0 ? -1 : d > 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "morvane_xdrive: cannot open the display\n");
        return 1;
    }
    Window w = window();
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &origin_x, &origin_y, &child);
    if (strcmp(argv[1], "click") == 0 && argc == 4) {
        click(atoi(argv[2]), atoi(argv[3]));
    } else if ((strcmp(argv[1], "play") == 0 || strcmp(argv[1], "sweep") == 0) && argc == 3) {
        double end = now_ms() + atof(argv[2]) * 1000;
        double next_click = strcmp(argv[1], "play") == 0 ? 0 : end;
        int x = 40, dx = 7;
        while (now_ms() < end) {
            if (now_ms() >= next_click) {
                click(x, 300);
                next_click = now_ms() + 1000;
            } else {
                move(x, 300);
            }
            x += dx;
            if (x < 40 || x > 460) dx = -dx;
            sleep_ms(40);
        }
    } else if (strcmp(argv[1], "latency") == 0 && argc == 3) {
        int n = atoi(argv[2]), got = 0;
        double* ms = calloc((size_t)n, sizeof *ms);
        for (int i = 0; i < n; ++i) {
            XImage* before = XGetImage(dpy, w, 0, 372, 500, 1, AllPlanes, ZPixmap);
            double t0 = now_ms();
            move(i % 2 ? 60 : 440, 300);
            while (now_ms() - t0 < 200) {
                XImage* row = XGetImage(dpy, w, 0, 372, 500, 1, AllPlanes, ZPixmap);
                int changed = memcmp(row->data, before->data, (size_t)row->bytes_per_line) != 0;
                XDestroyImage(row);
                if (changed) {
                    ms[got++] = now_ms() - t0;
                    break;
                }
            }
            XDestroyImage(before);
            sleep_ms(150);
        }
        if (!got) return 1;
        qsort(ms, (size_t)got, sizeof *ms, cmp);
        printf("%.1f\n", ms[got / 2]);
    } else if (strcmp(argv[1], "frames") == 0 && argc == 3) {
        frames(w, atof(argv[2]));
    } else if (strcmp(argv[1], "flood") == 0 && argc == 4) {
        int n = atoi(argv[2]);
        KeyCode key = XKeysymToKeycode(dpy, XStringToKeysym(argv[3]));
        if (!key) return 2;
        double t0 = now_ms();
        for (int i = 0; i < n; ++i) XTestFakeMotionEvent(dpy, -1, origin_x + 40 + i % 420, origin_y + 300, CurrentTime);
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
        XTestFakeKeyEvent(dpy, key, False, CurrentTime);
        XSync(dpy, False);
        printf("%.1f\n", now_ms() - t0);
    } else if (strcmp(argv[1], "close") == 0 && argc == 2) {
        close_window(w);
    } else if (strcmp(argv[1], "wait") != 0) {
        return 2;
    }
    XCloseDisplay(dpy);
    return 0;
}
