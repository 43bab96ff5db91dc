#ifndef DOVID_APPLICATIONMENU_H
#define DOVID_APPLICATIONMENU_H

class QMenuBar;

// The phone shows the menu bar as an application menu that pops up from the
// window's title and is put away before another window takes over. A desktop
// menu bar stays in the window for good, so putting the menu away closes
// whatever menu of the bar is open and leaves the bar itself in place: hiding
// the bar would leave the window without its menu until the program ends.
class ApplicationMenu {
public:
    static void putAway(QMenuBar* menuBar);

private:
    ApplicationMenu() = delete;
};

#endif
