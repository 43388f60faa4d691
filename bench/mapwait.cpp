// mapwait: starts a program and reports when its first top-level window is mapped and when it
// is first painted.
//
//   mapwait [-t seconds] [-s settle_ms] [-n window_name] [-x command] [-f] -- program [arguments...]
//
// Listens for MapNotify on the root window (SubstructureNotifyMask) before it forks, so no map
// can be missed and the time is exact to the event rather than to a polling tick. The first
// map of a top-level window that is not override-redirect (menus, tooltips are) and, with -n,
// whose WM_NAME is window_name, counts. Painted is the first damage to that window or any window
// inside it after the map (XDamage; every top-level window gets a damage record when it is
// created, so the first paint cannot slip past): what the user first sees drawn. A window with a
// background of its own is filled with it by the server in the map request itself; with -f that
// fill (the damage in the server millisecond of the first damage after the map) is not counted,
// so painted is the program's own first drawing, to a millisecond: when nothing more is drawn
// within settle_ms, everything was drawn in that millisecond and the fill's time counts. Qt leaves its windows without
// a background, so nothing is skipped there and -f must not be given. Built without XDamage (MAPWAIT_XDAMAGE undefined)
// paint_ms is nan. Once the window is painted and settle_ms (default 300) have passed since the map, the shell command
// given with -x runs (with WINDOWID set to the window, for instance to take a screenshot with xwd; its failure fails
// mapwait) and the window is closed the way a window manager's close box does it (WM_DELETE_WINDOW, or SIGTERM if the
// window does not take part in that protocol), and the program's exit is awaited.
//
// Prints one line:  map_ms=<process start to map> paint_ms=<process start to painted>
// maxrss_kb=<peak RSS> cpu_ms=<user + system CPU time of the whole run> exit=<status>, the last
// three from wait4. CPU time is steadier than wall time on a busy machine.
// Exit status: 0 mapped and the program then exited 0; 1 usage or X error; 2 no window (or, with
// XDamage, no paint) within the timeout (default 20 s); 3 the program ended before mapping; 4 it exited non-zero or by
// a signal after being asked to close; 5 the -x command failed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef MAPWAIT_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool nameMatches(Display *dpy, Window w, const char *wanted)
{
    if (!wanted)
        return true;
    XTextProperty prop{};
    bool same = false;
    if (XGetWMName(dpy, w, &prop) && prop.value) {
        same = std::strcmp(reinterpret_cast<const char *>(prop.value), wanted) == 0;
        XFree(prop.value);
    }
    return same;
}

bool takesDeleteWindow(Display *dpy, Window w, Atom deleteWindow)
{
    Atom *protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(dpy, w, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return found;
}

void sendDeleteWindow(Display *dpy, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
}

// Waits up to ms for the child; true when it has ended.
bool reap(pid_t pid, double ms, int &status, rusage &usage)
{
    const double end = nowMs() + ms;
    for (;;) {
        pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return true;
        if (nowMs() >= end)
            return false;
        usleep(2000);
    }
}

// Windows may be gone by the time a request about them arrives.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: mapwait [-t seconds] [-s settle_ms] [-n window_name] [-x command] [-f]"
                         " -- program [arguments...]\n");
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    double timeoutMs = 20000;
    double settleMs = 300;
    const char *wanted = nullptr;
    const char *command = nullptr;
    bool skipFill = false;
    int opt;
    while ((opt = getopt(argc, argv, "+t:s:n:x:f")) != -1) {
        switch (opt) {
        case 't': timeoutMs = std::atof(optarg) * 1000; break;
        case 's': settleMs = std::atof(optarg); break;
        case 'n': wanted = optarg; break;
        case 'x': command = optarg; break;
        case 'f': skipFill = true; break;
        default: return usage();
        }
    }
    if (optind >= argc)
        return usage();

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "mapwait: cannot open display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    const Window root = DefaultRootWindow(dpy);
    const Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetErrorHandler(ignoreErrors);
#ifdef MAPWAIT_XDAMAGE
    int damageEvent = 0, damageError = 0;
    const bool haveDamage = XDamageQueryExtension(dpy, &damageEvent, &damageError);
#else
    const bool haveDamage = false;
#endif
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("mapwait: fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[optind], argv + optind);
        std::fprintf(stderr, "mapwait: cannot run %s: %s\n", argv[optind], std::strerror(errno));
        _exit(127);
    }

    int status = 0;
    rusage use{};
    Window window = None;
    double mapped = -1;
    double painted = -1;
#ifdef MAPWAIT_XDAMAGE
    Time fillTime = CurrentTime; // the server's clock at the background fill, when skipped
#else
    (void)skipFill;
#endif
    double filled = -1;
    // Handles the queued events; true once there is nothing more to wait for.
    auto handleEvents = [&] {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
#ifdef MAPWAIT_XDAMAGE
            if (haveDamage && ev.type == CreateNotify && ev.xcreatewindow.parent == root
                && !ev.xcreatewindow.override_redirect) {
                XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(dpy);
            } else if (haveDamage && ev.type == damageEvent + XDamageNotify) {
                const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(ev);
                if (window != None && damage.drawable == window && painted < 0) {
                    if (skipFill && filled < 0) {
                        fillTime = damage.timestamp;
                        filled = nowMs() - start;
                    } else if (!skipFill || damage.timestamp != fillTime)
                        painted = nowMs() - start;
                }
                XDamageSubtract(dpy, damage.damage, None, None);
            }
#endif
            if (window == None && ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect
                && nameMatches(dpy, ev.xmap.window, wanted)) {
                mapped = nowMs() - start;
                window = ev.xmap.window;
            }
        }
        // All drawn within the fill's millisecond: painted then.
        if (filled >= 0 && painted < 0 && nowMs() - start >= mapped + settleMs)
            painted = filled;
        return window != None && (painted >= 0 || !haveDamage);
    };
    while (!handleEvents()) {
        if (window == None && reap(pid, 0, status, use)) {
            std::printf("map_ms=nan paint_ms=nan maxrss_kb=%ld exit=%d\n", use.ru_maxrss,
                        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            std::fprintf(stderr, "mapwait: %s ended before mapping a window\n", argv[optind]);
            return 3;
        }
        const double left = start + timeoutMs - nowMs();
        if (left <= 0) {
            kill(pid, SIGKILL);
            reap(pid, 5000, status, use);
            std::printf("map_ms=%s paint_ms=nan maxrss_kb=%ld exit=timeout\n",
                        window == None ? "nan" : std::to_string(mapped).c_str(), use.ru_maxrss);
            std::fprintf(stderr, "mapwait: %s within %.0f s\n", window == None ? "no window" : "window not painted",
                         timeoutMs / 1000);
            return 2;
        }
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&pfd, 1, int(left < 20 ? left : 20));
    }

    // Let it finish painting, then close it like a window manager would.
    const double settleEnd = start + mapped + settleMs;
    while (nowMs() < settleEnd) {
        handleEvents();
        usleep(5000);
    }
    bool commandFailed = false;
    if (command) {
        setenv("WINDOWID", std::to_string(window).c_str(), 1);
        const int rc = std::system(command);
        commandFailed = rc != 0;
        if (commandFailed)
            std::fprintf(stderr, "mapwait: '%s' failed\n", command);
    }
    if (takesDeleteWindow(dpy, window, deleteWindow))
        sendDeleteWindow(dpy, window);
    else
        kill(pid, SIGTERM);
    if (!reap(pid, 10000, status, use)) {
        kill(pid, SIGKILL);
        reap(pid, 5000, status, use);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const double cpuMs = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3
                         + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    if (painted >= 0)
        std::printf("map_ms=%.2f paint_ms=%.2f", mapped, painted);
    else
        std::printf("map_ms=%.2f paint_ms=nan", mapped);
    std::printf(" maxrss_kb=%ld cpu_ms=%.1f exit=%d\n", use.ru_maxrss, cpuMs, code);
    XCloseDisplay(dpy);
    return code != 0 ? 4 : commandFailed ? 5 : 0;
}
