// Counts the frames drawn on an X screen over a number of seconds, for scripts/cpu_compare.sh:
// every program draws its frame as one burst of requests, and the Damage extension reports each
// change to the root window and the windows inside it. A change that comes at least GAP_MS
// milliseconds after the one before starts a new frame.
//
//   frame_count SECONDS [GAP_MS]      prints "FRAMES SECONDS_MEASURED"
//
// Uses $DISPLAY. Exits 2 on bad arguments, 1 when the display or the extension is missing.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: frame_count SECONDS [GAP_MS]\n");
        return 2;
    }
    const double seconds = atof(argv[1]);
    const double gap = (argc == 3 ? atof(argv[2]) : 4.0) / 1000.0;
    if (!(seconds > 0) || !(gap >= 0)) {
        fprintf(stderr, "frame_count: bad arguments\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "frame_count: no X display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "frame_count: the X server has no Damage extension\n");
        return 1;
    }
    const Damage damage =
        XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    XSync(display, False);
    const double start = now_seconds(), end = start + seconds;
    double last = -1.0;
    long frames = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify) continue;
            // Taken away, so that the next change is reported again.
            XDamageSubtract(display, damage, None, None);
            const double t = now_seconds();
            if (t < end && (last < 0 || t - last >= gap)) ++frames;
            last = t;
        }
        const double left = end - now_seconds();
        if (left <= 0) break;
        XFlush(display);
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(left * 1000.0) + 1);
    }
    printf("%ld %.3f\n", frames, now_seconds() - start);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
