/* A plain X window for the preview runs: "xwindow W H" makes a white W x H window at (50, 50),
 * prints its decimal id and keeps it until SIGTERM, or destroys it on SIGUSR1 and exits. */
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>

static volatile sig_atomic_t stop_signal = 0;

static void on_signal(int sig) {
    stop_signal = sig;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) return 1;
    int screen = DefaultScreen(dpy);
    Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 50, 50, (unsigned)atoi(argv[1]),
                                   (unsigned)atoi(argv[2]), 0, BlackPixel(dpy, screen),
                                   WhitePixel(dpy, screen));
    XSelectInput(dpy, w, ExposureMask);
    XMapWindow(dpy, w);
    XSync(dpy, False);
    signal(SIGTERM, on_signal);
    signal(SIGUSR1, on_signal);
    printf("%lu\n", (unsigned long)w);
    fflush(stdout);
    while (!stop_signal) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        struct timeval tv = {0, 50000};
        select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &tv);
    }
    if (stop_signal == SIGUSR1) XDestroyWindow(dpy, w);
    XCloseDisplay(dpy);
    return 0;
}
