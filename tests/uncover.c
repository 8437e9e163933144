/* Covers the right of the game's window (x 300..499 of the menu) with a
 * window of our own, uncovers it, and reads the game's window back from the
 * server: the left of EASY, never covered, must stay on the screen, and the
 * uncovered part must show the menu again.
 * With the game's PID, it also holds the game still while uncovering until
 * a menu frame is due, so that the repaint and the frame come together: the
 * uncovered part must show that frame, not lose it to the repaint.
 * A scaled field is named by its scale and its corner in the window; there
 * the uncovered border must show its frame again too.
 * Usage: uncover WINDOW_ID [PID [SCALE LEFT TOP]]; exits 0 when all hold, 1
 * when not, 2 on failure to run. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { EasyLeft = 175, EasyTop = 100, EasyRight = 325, EasyBottom = 140, CoverLeft = 300, Rounds = 4 };

static Display* d;
static Window game;
static int scale = 1, fieldLeft = 0, fieldTop = 0;
static int frameSeen; /* pixels of the frame's colour in the last rectangle read */

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

/* How many pixels of the window's rectangle are black, and how many of the cover's red. */
static int countWindow(int x0, int y0, int x1, int y1, int* red) {
    XImage* im = XGetImage(d, game, x0, y0, (unsigned)(x1 - x0), (unsigned)(y1 - y0), AllPlanes, ZPixmap);
    int black = 0;
    *red = 0;
    frameSeen = 0;
    if (!im) {
        puts("uncover: cannot read the game's window back");
        exit(2);
    }
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x) {
            unsigned long p = XGetPixel(im, x, y) & 0xFFFFFF;
            if (p == 0) ++black;
            if (p == 0xFF0000) ++*red;
            if (p == 0x3C343A) ++frameSeen;
        }
    XDestroyImage(im);
    return black;
}

/* A digest of a rectangle of the field, to tell one frame from the next. */
static unsigned long checksum(int x0, int y0, int x1, int y1) {
    XImage* im = XGetImage(d, game, fieldLeft + x0 * scale, fieldTop + y0 * scale, (unsigned)((x1 - x0) * scale),
                           (unsigned)((y1 - y0) * scale), AllPlanes, ZPixmap);
    unsigned long h = 5381;
    if (!im) {
        puts("uncover: cannot read the game's window back");
        exit(2);
    }
    for (int y = 0; y < (y1 - y0) * scale; ++y)
        for (int x = 0; x < (x1 - x0) * scale; ++x) h = h * 33u ^ (XGetPixel(im, x, y) & 0xFFFFFF);
    XDestroyImage(im);
    return h;
}

/* EASY's black pixels left and right of the cover's edge, read at once. */
static void halves(int* left, int* right) {
    const int w = (EasyRight - EasyLeft) * scale, h = (EasyBottom - EasyTop) * scale;
    XImage* im = XGetImage(d, game, fieldLeft + EasyLeft * scale, fieldTop + EasyTop * scale, (unsigned)w, (unsigned)h,
                           AllPlanes, ZPixmap);
    if (!im) {
        puts("uncover: cannot read the game's window back");
        exit(2);
    }
    *left = *right = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((XGetPixel(im, x, y) & 0xFFFFFF) == 0) ++*(x < (CoverLeft - EasyLeft) * scale ? left : right);
    XDestroyImage(im);
}

/* The same for a rectangle of the field. */
static int count(int x0, int y0, int x1, int y1, int* red) {
    return countWindow(fieldLeft + x0 * scale, fieldTop + y0 * scale, fieldLeft + x1 * scale, fieldTop + y1 * scale,
                       red);
}

/* EASY's frames brighten and fade, black at the dimmest: returns just as the
 * left part grows brighter, when the next frame is not black either, so
 * black there within a frame's time is a repaint's. */
static void awaitBrighter(void) {
    int red = 0, last = count(EasyLeft, EasyTop, CoverLeft, EasyBottom, &red);
    for (int t = 0; t < 3000; t += 2) {
        pause_ms(2);
        int now = count(EasyLeft, EasyTop, CoverLeft, EasyBottom, &red);
        if (now < last) return; /* fewer black pixels: brighter */
        last = now;
    }
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3 && argc != 6) return 2;
    if (argc == 6) {
        scale = atoi(argv[3]);
        fieldLeft = atoi(argv[4]);
        fieldTop = atoi(argv[5]);
    }
    d = XOpenDisplay(NULL);
    if (!d) return 2;
    game = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, game, &a)) return 2;
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(d, game, DefaultRootWindow(d), 0, 0, &rootX, &rootY, &child);
    const int leftArea = (CoverLeft - EasyLeft) * (EasyBottom - EasyTop) * scale * scale;
    const int rightArea = (EasyRight - CoverLeft) * (EasyBottom - EasyTop) * scale * scale;
    const int coverLeft = fieldLeft + CoverLeft * scale;
    int red = 0;
    /* The menu's first frame on the screen. */
    for (int i = 0; i < 300 && count(EasyLeft, EasyTop, CoverLeft, EasyBottom, &red) == leftArea; ++i) pause_ms(10);
    if (count(EasyLeft, EasyTop, CoverLeft, EasyBottom, &red) == leftArea) {
        puts("uncover: the menu never showed EASY");
        return 2;
    }
    XSetWindowAttributes s;
    s.override_redirect = True;
    s.background_pixel = 0xFF0000;
    int frameBefore = 0;
    countWindow(coverLeft, 0, a.width, a.height, &red);
    frameBefore = frameSeen;
    if (scale > 1 && frameBefore == 0) {
        puts("uncover: no frame round the scaled field");
        return 2;
    }
    Window cover = XCreateWindow(d, DefaultRootWindow(d), rootX + coverLeft, rootY, (unsigned)(a.width - coverLeft),
                                 (unsigned)a.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &s);
    int blanked = 0, notShown = 0;
    for (int round = 0; round < Rounds; ++round) {
        XMapRaised(d, cover);
        XSync(d, False);
        awaitBrighter();
        XUnmapWindow(d, cover);
        XSync(d, False);
        /* A menu frame lasts 128 ms: a whole repaint blanks EASY until the next. */
        for (int t = 0; t < 120; t += 3) {
            if (count(EasyLeft, EasyTop, CoverLeft, EasyBottom, &red) == leftArea) {
                ++blanked;
                break;
            }
            pause_ms(3);
        }
        /* Two frames on, both parts of EASY show the same frame again, and nothing of the cover is left. */
        pause_ms(300);
        int rightBlack = count(CoverLeft, EasyTop, EasyRight, EasyBottom, &red);
        int leftBlack = count(EasyLeft, EasyTop, CoverLeft, EasyBottom, &red);
        int redAnywhere = 0;
        countWindow(coverLeft, 0, a.width, a.height, &redAnywhere);
        if ((rightBlack == rightArea) != (leftBlack == leftArea) || redAnywhere > 0 || frameSeen != frameBefore)
            ++notShown;
    }
    int lost = 0, unjudged = 0;
    const pid_t pid = argc >= 3 ? (pid_t)strtol(argv[2], NULL, 10) : 0;
    for (int round = 0; pid > 0 && round < Rounds; ++round) {
        XMapRaised(d, cover);
        XSync(d, False);
        pause_ms(150);
        awaitBrighter();
        /* Held still, the game wakes to the expose and an overdue frame at once. */
        if (kill(pid, SIGSTOP) != 0) return 2;
        pause_ms(20);
        XUnmapWindow(d, cover);
        XSync(d, False);
        pause_ms(200);
        const unsigned long stillFrame = checksum(EasyLeft, EasyTop, CoverLeft, EasyBottom);
        kill(pid, SIGCONT);
        /* Judge only once the game has drawn its overdue frame (the never
         * covered left changes): a slow wake-up under load is not a loss. */
        int woke = 0;
        for (int t = 0; t < 1000 && !woke; t += 2) {
            pause_ms(2);
            woke = checksum(EasyLeft, EasyTop, CoverLeft, EasyBottom) != stillFrame;
        }
        if (!woke) {
            ++unjudged;
            continue;
        }
        /* From then on, the frame on the left but black where uncovered: the
         * repaint followed the frame and erased it there. Both halves come
         * from one read, so they show the same frame. */
        for (int t = 0; t < 100; t += 3) {
            int leftBlack = 0, rightBlack = 0;
            halves(&leftBlack, &rightBlack);
            if (leftBlack < leftArea && rightBlack == rightArea) {
                ++lost;
                break;
            }
            pause_ms(3);
        }
        pause_ms(300);
    }
    if (pid > 0)
        printf("uncover: %d of %d frames due with a repaint were lost where uncovered (%d never drawn, unjudged)\n",
               lost, Rounds - unjudged, unjudged);
    printf("uncover: %d of %d uncoverings blanked the part of EASY never covered; %d left the uncovered part unshown\n",
           blanked, Rounds, notShown);
    XCloseDisplay(d);
    /* A game that never drew its overdue frame shows nothing to judge by. */
    if (pid > 0 && unjudged == Rounds) {
        puts("uncover: the game never drew a frame after it was let go");
        return 1;
    }
    return blanked == 0 && notShown == 0 && lost == 0 ? 0 : 1;
}
