// Asks a window to close the way a window manager does (WM_DELETE_WINDOW), so the application
// goes through its own closing path. Usage: fermer_fenetre <window id>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
        return 2;
    }
    Display* ecran = XOpenDisplay(nullptr);
    if (!ecran) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const Window fenetre = std::strtoul(argv[1], nullptr, 0);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = fenetre;
    e.xclient.message_type = XInternAtom(ecran, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(ecran, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const Status ok = XSendEvent(ecran, fenetre, False, NoEventMask, &e);
    XSync(ecran, False);
    XCloseDisplay(ecran);
    return ok ? 0 : 1;
}
