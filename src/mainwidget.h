#ifndef DOVID_MAINWIDGET_H
#define DOVID_MAINWIDGET_H

#include <QDate>
#include <QDir>
#include <QList>
#include <QMultiMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "search-engine/indexitem.h"
#include "search-engine/widgets/itembutton.h"

class AppointmentList;
class DataRootLock;
class Engine;
class FilterDialog;
class ItemList;
class NewUserDialog;
class QAction;
class QMenuBar;
class QPaintEvent;
class QScrollArea;
class QVBoxLayout;
class SearchWidget;
class UserListDialog;

// The main window and the controller of the whole program: its constructor
// finds the data root, makes a user current and builds the search bar over a
// scroll area; it runs the searches, answers the hit buttons and the menu,
// and keeps its copy of the current user's index in step with the file that
// the other windows write.
class MainWidget : public QWidget {
    Q_OBJECT

public:
    // May end the process: status 1 without a data root, 2 without a new
    // user, 3 without a chosen user.
    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

public slots:
    void performSearch();
    void displayFilterDialog();
    void displayItemDetails(QString loc, ItemButton::ItemType type);
    void menutriggered(QAction* action);
    void appointtriggered(QString path_arg);
    void editItemDetails(IndexItem item);
    void showLinkDisease(IndexItem item);
    void performLinkDisease();
    void performDelete(IndexItem item, ItemButton* obj);
    void catchuserevent(QString user);
    void performUserDel(QString user);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What tells one state of the index file from another without reading it.
    // Saves replace the file, so its identity changes with every save even
    // when size and time do not.
    struct FileStamp {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp& other) const;
        static FileStamp of(const QString& path);
    };

    QStringList upcomingAppointments();
    // The user-folder path with its final "/".
    QString userFolder() const;
    QString indexPath() const;
    void loadEngine();
    // Reads the index again when its file changed since the engine last read it.
    void refreshEngine();
    bool passwordGate();
    // The password prompt for `user` and its notice; true when accepted.
    bool askPassword(const QString& user);
    void showInScrollArea(QWidget* widget);
    // The current user's appointments of the coming month, read anew.
    void showUpcoming();
    // Reads the panel anew when it is what the scroll area shows.
    void refreshUpcoming();
    // Shows a window of the current user's record over the main window; it
    // goes when it is closed, or when another user becomes current.
    void showUserWindow(QWidget* window);
    // Whether the windows of the current user may go: true when none holds
    // input that is not stored, or when the user agrees to lose it.
    bool mayCloseUserWindows();
    // Closes every window of the current user at once, with the windows they
    // opened, without running the search or reading the panel.
    void closeUserWindows();
    void moveToCurrentUser();
    // After the current user's deletion: no user's name, panel or hits show
    // until another user is current.
    void forgetCurrentUser();
    // Finishes a change of users that a killed program left in the data
    // root; tells the user when it cannot be finished now.
    void recoverUsers();
    // Run the user dialogs on `userDir`; true when a user was created or picked.
    // A new user is logged in: they have just set the password.
    bool askNewUser();
    // True when a user was picked, whose name is then in `picked`. What the
    // choice leads to runs after the list has closed: a window shown while the
    // list is still the modal one would not take the mouse.
    bool askUserList(QString* picked);
    // What came of choosing the current user from the list.
    enum class UserChoice {
        None,    // the list was closed without a choice
        Refused, // a user was picked, but not their password
        Chosen,  // the picked user is current and logged in
    };
    // The list, then the picked user's password; the windows of a previous
    // user go when another becomes current, so whether they may go is asked
    // before. `userDir` stands in the picked user's folder afterwards unless
    // the list was closed.
    UserChoice chooseUser();
    void quit(int status, const QString& title, const QString& text);
    // Whether a listed user of the data root has a folder to move into.
    bool anyUserFolder() const;

    // The windows and dialogs that the main window opens, one function each.
    QWidget* buildAppointmentPanel(const QStringList& paths);
    QWidget* buildDisplayView(const QString& loc, ItemButton::ItemType type);
    QWidget* buildEditWindow(const IndexItem& item);
    bool deleteItem(const IndexItem& item, QString* notice);
    void runLinkDiseaseDialog(const IndexItem& item);
    void runFilterDialog();
    QWidget* buildAddHub();
    void runAboutDialog();

    QVBoxLayout* mainLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QStringList upcomingPaths;
    SearchWidget* searchWidget = nullptr;
    ItemList* itemList = nullptr;
    QList<IndexItem>* hits = nullptr;
    Engine* engine = nullptr;
    FilterDialog* filterDialog = nullptr;
    QString currentUser;
    QDir* userDir = nullptr;
    bool configured = false;
    NewUserDialog* newUserDialog = nullptr;
    UserListDialog* userListDialog = nullptr;
    QMenuBar* menuBar = nullptr;
    QMultiMap<QDate, QString> appointmentMap;
    // The panel while it shows; a search replaces it, an empty one brings it
    // back.
    QPointer<AppointmentList> appointmentList;
    QString chosenDisease;
    IndexItem rememberedItem;
    bool loggedIn = false;
    bool passwordAccepted = false;
    bool searchRan = false;

    // The data root with its final "/", as the configuration file names it.
    QString rootPath;
    // Keeps other programs off the data root while this one runs.
    DataRootLock* rootLock = nullptr;
    // The index file as the engine last read it.
    FileStamp engineStamp;
    // The windows opened on the current user's record.
    QList<QPointer<QWidget>> userWindows;

    friend class TestMainWidget;
};

#endif
