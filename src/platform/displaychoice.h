#ifndef DOVID_DISPLAYCHOICE_H
#define DOVID_DISPLAYCHOICE_H

// Where the program's windows are shown. The viewfinder draws into an X
// window: under a Wayland session Qt would pick its Wayland platform and the
// camera window would show nothing, so the program goes to the session's X
// server (XWayland) unless the user chose Qt's platform.
class DisplayChoice {
public:
    // Before the application object: QT_QPA_PLATFORM becomes "xcb" where
    // DISPLAY names an X display and QT_QPA_PLATFORM is unset or empty.
    static void preferX11();

private:
    DisplayChoice() = delete;
};

#endif
