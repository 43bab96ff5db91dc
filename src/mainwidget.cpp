#include "mainwidget.h"

#include <QAction>
#include <QErrorMessage>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "aboutdialog.h"
#include "adddetails/additemwidget.h"
#include "appointmentbutton.h"
#include "appointmentlist.h"
#include "changepasswid.h"
#include "configdialog.h"
#include "fatalmessage.h"
#include "newuserdialog.h"
#include "passdialog.h"
#include "passdialoginfo.h"
#include "passman.h"
#include "platform/applicationmenu.h"
#include "platform/windowattributes.h"
#include "records/allergen.h"
#include "records/appointment.h"
#include "records/appointmentmap.h"
#include "records/config.h"
#include "records/datarootlock.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/filebatch.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/userstore.h"
#include "records/vaccine.h"
#include "records/xallergen.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xfamilyhistory.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "records/xvaccine.h"
#include "search-engine/diseaselinking.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/filterdialog.h"
#include "search-engine/widgets/itemlist.h"
#include "search-engine/widgets/linkdiseasedialog.h"
#include "search-engine/widgets/searchwidget.h"
#include "ui/Allergen/display/displayallergenwid.h"
#include "ui/Allergen/edit/editallergenwid.h"
#include "ui/Appointment/display/displayappointmentwid.h"
#include "ui/Appointment/edit/editappointmentwid.h"
#include "ui/Drug/display/displaydrugwid.h"
#include "ui/Drug/edit/editdrugwid.h"
#include "ui/FamilyHistory/display/displayfamilyhistorywid.h"
#include "ui/FamilyHistory/edit/editfamilyhistorywid.h"
#include "ui/Investigation/display/displayinvestigationwid.h"
#include "ui/Investigation/edit/editinvestigationwid.h"
#include "ui/ItemSave/forminput.h"
#include "ui/ItemSave/itemsave.h"
#include "ui/Surgery/display/displaysurgerywid.h"
#include "ui/Surgery/edit/editsurgerywid.h"
#include "ui/Symptom/display/displaysymptomwid.h"
#include "ui/Symptom/edit/editsymptomwid.h"
#include "ui/Vaccine/display/displayvaccinewid.h"
#include "ui/Vaccine/edit/editvaccinewid.h"
#include "ui/deletewid.h"
#include "ui/displaywindow.h"
#include "ui/plainmessage.h"
#include "userlistdialog.h"

namespace
{

const char* const titlePrefix = "My DOVID -- ";

// The text that an item's hit button shows, read from the item's file.
template <typename Record, typename File, typename Getter> QString readTitle(const QString& path, Getter title)
{
    Record record;
    File file(&record, path);
    file.read();
    return (record.*title)();
}

QString hitTitle(const IndexItem& entry, int* investigationType)
{
    const QString path = entry.location();
    switch (entry.type()) {
    case ItemButton::AppointmentItem:
        return readTitle<Appointment, XAppointment>(path, &Appointment::name);
    case ItemButton::SymptomItem:
        return readTitle<Symptom, XSymptom>(path, &Symptom::description);
    case ItemButton::AllergenItem:
        return readTitle<Allergen, XAllergen>(path, &Allergen::name);
    case ItemButton::DrugItem:
        return readTitle<Drug, XDrug>(path, &Drug::name);
    case ItemButton::InvestigationItem: {
        Investigation record;
        XInvestigation file(&record, path);
        file.read();
        *investigationType = record.type();
        return record.details();
    }
    case ItemButton::SurgeryItem:
        return readTitle<Surgery, XSurgery>(path, &Surgery::details);
    case ItemButton::FamilyHistoryItem:
        return readTitle<FamilyHistory, XFamilyHistory>(path, &FamilyHistory::name);
    default:
        return readTitle<Vaccine, XVaccine>(path, &Vaccine::name);
    }
}

// Two entries are one hit when IndexItem calls them equal; a null and an
// empty disease compare equal, so both give the same key.
QString hitKey(const IndexItem& entry)
{
    return QString::number(entry.date().toJulianDay()) + QLatin1Char('\n') + QString::number(entry.type()) +
           QLatin1Char('\n') + entry.location() + QLatin1Char('\n') + entry.disease();
}

// Entries found once keep their order; an entry found more than once is
// listed once, after them, in the order in which its first occurrence came.
QList<IndexItem> mergeHits(const QList<IndexItem>& found)
{
    QHash<QString, int> count;
    for (const IndexItem& entry : found)
        ++count[hitKey(entry)];

    QList<IndexItem> merged;
    QList<IndexItem> repeated;
    QHash<QString, bool> taken;
    for (const IndexItem& entry : found) {
        const QString key = hitKey(entry);
        if (count.value(key) == 1) {
            merged.append(entry);
        } else if (!taken.value(key)) {
            taken.insert(key, true);
            repeated.append(entry);
        }
    }
    return merged + repeated;
}

void runNotice(bool success)
{
    PassDialogInfo info(success);
    info.exec();
}

} // namespace

bool MainWidget::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && size == other.size && modified == other.modified && changed == other.changed &&
           device == other.device && inode == other.inode;
}

MainWidget::FileStamp MainWidget::FileStamp::of(const QString& path)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    return stamp;
}

MainWidget::MainWidget(QWidget* parent) : QWidget(parent)
{
    const QString configPath = ConfigDialog::configFilePath();
    rootPath = ConfigDialog::readRootPath(configPath);
    // An empty file names no root any more than a missing one does.
    if (rootPath.isEmpty()) {
        ConfigDialog* dialog = new ConfigDialog(this);
        configured = dialog->exec() == QDialog::Accepted;
        if (!configured) {
            FatalMessage* message = new FatalMessage(this);
            message->exec();
            std::exit(1);
        }
        rootPath = ConfigDialog::readRootPath(configPath);
    }
    // Everything below appends file names to the root.
    if (!rootPath.endsWith(QLatin1Char('/')))
        rootPath += QLatin1Char('/');
    userDir = new QDir(rootPath);
    // Taken before any file of the root is read: two programs on one root
    // would each save over what the other had saved.
    rootLock = new DataRootLock(rootPath);
    const QString lockPath = QDir::toNativeSeparators(rootPath + DataRootLock::fileName());
    if (rootLock->heldElsewhere())
        quit(4, QStringLiteral("My Dovid"),
             tr("Another copy of the application is using the data root \"%1\": a running program holds its "
                "lock file \"%2\". Only one at a time may use it, so that neither undoes what the other saves. The "
                "application will now close.")
                 .arg(QDir::toNativeSeparators(rootPath), lockPath));
    // Unlocked, a second copy could run on the root unseen. Only a root
    // where nothing can be saved at all needs no lock.
    if (!rootLock->isHeld() && !rootLock->rootUnwritable())
        quit(4, QStringLiteral("My Dovid"),
             tr("The lock file \"%1\" of the data root cannot be taken: %2. Without it another copy of the "
                "application could use the data root at the same time, and each would undo what the other saves. "
                "Nothing was changed. The application will now close.")
                 .arg(lockPath, rootLock->reason()));

    // A new user or a deletion that a killed program left part-way is
    // finished, or taken back, before the users are read.
    recoverUsers();

    // A "config.xml" that is there but cannot be opened takes the road of a
    // damaged one below: it still holds the users.
    const QFile configXml(rootPath + QStringLiteral("config.xml"));
    const bool haveConfig = configXml.exists();
    if (!haveConfig) {
        if (!askNewUser())
            quit(2, QStringLiteral("My Dovid"),
                 tr("You must create a new user in order to proceed. The application will now close"));
    } else {
        const Config config(userDir->absolutePath() + QLatin1Char('/'));
        // A damaged file lists no user either, but the users are still there:
        // their password hashes must stay, and no new user could be added to
        // the file anyway.
        if (!config.isReadable())
            quit(2, QStringLiteral("My Dovid"),
                 tr("The file \"%1\" cannot be read, so the users of the data root are not known. Every file is "
                    "kept as it is. The application will now close.")
                     .arg(QDir::toNativeSeparators(configXml.fileName())));
        const QStringList users = config.userList();
        // The password file is kept: it holds the passwords of the users of
        // other data roots.
        if (users.isEmpty()) {
            if (!askNewUser())
                quit(2, QStringLiteral("My Dovid"),
                     tr("You must create a new user in order to proceed. The application will now close."));
        } else {
            // A refused password is no choice: the list comes again.
            for (;;) {
                const UserChoice choice = chooseUser();
                if (choice == UserChoice::Chosen)
                    break;
                if (choice == UserChoice::None)
                    quit(3, QStringLiteral("My Dovid"),
                         tr("You must choose a user in order to proceed. The application will close now"));
                userDir->setPath(rootPath);
            }
        }
    }

    menuBar = new QMenuBar(this);
    const QStringList actions{"New User", "Switch User", "Add Details", "Delete User", "Change Password", "About"};
    for (const QString& text : actions)
        menuBar->addAction(text);

    loadEngine();

    hits = new QList<IndexItem>;
    searchWidget = new SearchWidget;
    scrollArea = new QScrollArea;
    // The hits take the width the area shows, less its scroll bar.
    scrollArea->setWidgetResizable(true);

    mainLayout = new QVBoxLayout;
    mainLayout->setMenuBar(menuBar);
    mainLayout->addWidget(searchWidget);
    mainLayout->addWidget(scrollArea);
    showUpcoming();
    searchRan = false;
    setLayout(mainLayout);

    connect(searchWidget, &SearchWidget::searchPressed, this, &MainWidget::performSearch);
    connect(searchWidget, &SearchWidget::filter, this, &MainWidget::displayFilterDialog);
    connect(menuBar, &QMenuBar::triggered, this, &MainWidget::menutriggered);
}

MainWidget::~MainWidget()
{
    // The child windows go after this body, and an edit window's destruction
    // would run the search on a window that is half gone.
    const QObjectList children = this->children();
    for (QObject* child : children)
        disconnect(child, nullptr, this, nullptr);
    delete hits;
    delete engine;
    delete userDir;
    delete rootLock;
}

bool MainWidget::askNewUser()
{
    newUserDialog = new NewUserDialog(userDir, this);
    connect(newUserDialog, &NewUserDialog::username, this, &MainWidget::catchuserevent);
    const bool accepted = newUserDialog->exec() == QDialog::Accepted;
    newUserDialog->deleteLater();
    // The new user has just set the password.
    if (accepted)
        loggedIn = true;
    return accepted;
}

bool MainWidget::askUserList(QString* picked)
{
    UserListDialog* list = new UserListDialog(userDir, this);
    userListDialog = list;
    connect(list, &UserListDialog::catchcurruser, this, [picked](const QString& user) { *picked = user; });
    const bool accepted = list->exec() == QDialog::Accepted;
    disconnect(list, nullptr, this, nullptr);
    list->deleteLater();
    return accepted;
}

MainWidget::UserChoice MainWidget::chooseUser()
{
    QString picked;
    if (!askUserList(&picked))
        return UserChoice::None;
    // Every user's record is theirs alone: nothing of it shows before their
    // password is given.
    if (!askPassword(picked))
        return UserChoice::Refused;
    catchuserevent(picked);
    loggedIn = true;
    return UserChoice::Chosen;
}

bool MainWidget::askPassword(const QString& user)
{
    PassDialog* dialog = new PassDialog(user, this);
    passwordAccepted = dialog->exec() == QDialog::Accepted;
    dialog->deleteLater();
    runNotice(passwordAccepted);
    return passwordAccepted;
}

void MainWidget::quit(int status, const QString& title, const QString& text)
{
    // Plain text: a path in the message may hold what looks like markup.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    std::exit(status);
}

QString MainWidget::userFolder() const
{
    return userDir->absolutePath() + QLatin1Char('/');
}

QString MainWidget::indexPath() const
{
    return userFolder() + QStringLiteral("index");
}

void MainWidget::loadEngine()
{
    // A save of several files that a killed program left part-way is
    // finished before anything of the record is read.
    bool foreign = false;
    if (!FileBatch::recover(userFolder(), rootPath, {}, &foreign)) {
        QErrorMessage* message = new QErrorMessage(this);
        message->setAttribute(Qt::WA_DeleteOnClose);
        const QString text =
            foreign ? tr("The file \"%1\" is not a record of a save that this program wrote, so nothing of it was "
                         "done and it stays as it is. No save of this user's record can be made while it is there: "
                         "move it away to save again.")
                          .arg(QDir::toNativeSeparators(userFolder() + QStringLiteral(".dovid-batch")))
                    : tr("A save in the folder \"%1\" was cut off before it ended, and it could not be finished "
                         "now. Its files stay as they are; the program tries again the next time this user's record "
                         "is opened.")
                          .arg(QDir::toNativeSeparators(userFolder()));
        message->showMessage(PlainMessage::html(text));
    }
    engine = new Engine(userFolder());
    // Taken before reading, so a save that lands during the read is seen at
    // the next paint.
    engineStamp = FileStamp::of(indexPath());
    engine->load();
}

void MainWidget::refreshEngine()
{
    if (!engine)
        return;
    const FileStamp now = FileStamp::of(indexPath());
    if (!(now == engineStamp)) {
        engineStamp = now;
        engine->load();
    }
}

void MainWidget::moveToCurrentUser()
{
    userDir->setPath(rootPath + currentUser);
}

void MainWidget::forgetCurrentUser()
{
    currentUser.clear();
    hits->clear();
    itemList = nullptr;
    delete scrollArea->takeWidget();
    setWindowTitle(QLatin1String(titlePrefix));
}

void MainWidget::recoverUsers()
{
    if (UserStore(rootPath).recover())
        return;
    QErrorMessage* message = new QErrorMessage(this);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->showMessage(tr("A save in the folder \"%1\" was cut off before it ended, and it could not be finished "
                            "now. Its files stay as they are; the program tries again the next time it starts.")
                             .arg(QDir::toNativeSeparators(rootPath)));
}

void MainWidget::catchuserevent(QString user)
{
    // The previous user's windows would go on reading and saving that user's
    // files under the next one.
    if (user != currentUser)
        closeUserWindows();
    currentUser = user;
    if (engine) {
        // Parented, so that the old engine goes with the window at the
        // latest, even where no event loop comes round to delete it.
        engine->setParent(this);
        engine->deleteLater();
        loadEngine();
        // The new user's hits take the place of the previous user's, or,
        // with an empty search bar, the new user's panel.
        performSearch();
    }
    loggedIn = false;
    setWindowTitle(QLatin1String(titlePrefix) + currentUser);
}

void MainWidget::showInScrollArea(QWidget* widget)
{
    delete scrollArea->takeWidget();
    scrollArea->setWidget(widget);
}

void MainWidget::showUserWindow(QWidget* window)
{
    userWindows.removeIf([](const QPointer<QWidget>& open) { return open.isNull(); });
    userWindows.append(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    WindowAttributes::setStacked(window);
    window->setWindowFlags(window->windowFlags() | Qt::Window);
    window->show();
}

bool MainWidget::mayCloseUserWindows()
{
    bool unsaved = false;
    for (const QPointer<QWidget>& window : std::as_const(userWindows))
        unsaved = unsaved || (window && FormInput::hasUnsaved(window));
    if (!unsaved)
        return true;
    return QMessageBox::question(this, QStringLiteral("My Dovid"),
                                 tr("Discard the unsaved changes of the open windows?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MainWidget::closeUserWindows()
{
    const QList<QPointer<QWidget>> windows = userWindows;
    userWindows.clear();
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        // An edit window runs the search when it goes, and the hub reads the
        // panel: both on the user who is leaving.
        disconnect(window, nullptr, this, nullptr);
        delete window.data();
    }
}

void MainWidget::performSearch()
{
    const QString text = searchWidget->text();
    // An empty search brings back the panel, read anew.
    if (text.isEmpty()) {
        showUpcoming();
        return;
    }
    searchRan = true;
    // The forms save the index through engines of their own: an item added
    // since the last paint must be found too.
    refreshEngine();

    hits->clear();
    hits->append(engine->exactSearch(text));
    hits->append(engine->partialSearch(text));
    *hits = mergeHits(*hits);

    if (hits->isEmpty()) {
        QLabel* label = new QLabel(tr("<font size=\"20\">&nbsp; No Item was found </font>"));
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        itemList = nullptr;
        showInScrollArea(label);
        return;
    }

    const QString folder = userFolder();
    QList<ItemButton*> buttons;
    for (const IndexItem& entry : *hits) {
        int investigationType = Investigation::Other;
        const QString title = hitTitle(entry, &investigationType);
        const auto kind = static_cast<ItemButton::ItemType>(qMin<int>(entry.type(), ItemButton::VaccineItem));
        IndexItem copy(entry);
        buttons.append(new ItemButton(folder, engine, &copy, text, kind, title, investigationType, entry.date(),
                                      entry.disease(), nullptr));
    }

    delete scrollArea->takeWidget();
    itemList = new ItemList(folder, engine, buttons, nullptr);
    scrollArea->setWidget(itemList);

    connect(itemList, &ItemList::triggerOpen, this, &MainWidget::displayItemDetails);
    connect(itemList, &ItemList::triggerEdit, this, &MainWidget::editItemDetails);
    connect(itemList, &ItemList::triggerDisease, this, &MainWidget::showLinkDisease);
    connect(itemList, &ItemList::triggerDelete, this, &MainWidget::performDelete);
}

bool MainWidget::passwordGate()
{
    if (loggedIn)
        return true;
    loggedIn = askPassword(currentUser);
    return loggedIn;
}

void MainWidget::displayItemDetails(QString loc, ItemButton::ItemType type)
{
    if (QWidget* view = buildDisplayView(loc, type))
        showUserWindow(view);
}

void MainWidget::appointtriggered(QString path_arg)
{
    displayItemDetails(path_arg, ItemButton::AppointmentItem);
}

void MainWidget::editItemDetails(IndexItem item)
{
    if (!passwordGate())
        return;
    QWidget* window = buildEditWindow(item);
    if (!window)
        return;
    FormInput::markSaved(window);
    connect(window, &QObject::destroyed, this, &MainWidget::performSearch);
    showUserWindow(window);
}

void MainWidget::performDelete(IndexItem item, ItemButton* obj)
{
    if (!passwordGate())
        return;
    if (QMessageBox::warning(this, QStringLiteral("My DOVID"), tr("Would you like to delete the selected item?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    QString notice;
    const bool deleted = deleteItem(item, &notice);
    QMessageBox box(deleted ? QMessageBox::Information : QMessageBox::Warning, QStringLiteral("My Dovid"), notice,
                    QMessageBox::Ok, this);
    // The notice may name a file: markup in its path shows as it is.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (deleted)
        obj->hide();
}

void MainWidget::showLinkDisease(IndexItem item)
{
    chosenDisease.clear();
    rememberedItem = item;
    runLinkDiseaseDialog(item);
}

// What the user is told of a disease link that was not made.
static QString linkFailure(DiseaseLinking::Result result)
{
    switch (result) {
    case DiseaseLinking::Result::NotIndexed:
        return MainWidget::tr("The item was not found in the keyword index, so it was not linked.");
    case DiseaseLinking::Result::IndexNotSaved:
        return MainWidget::tr("The keyword index could not be saved, so the item was not linked.");
    case DiseaseLinking::Result::ListUnreadable:
        return MainWidget::tr("The disease list could not be read, so the item was not linked.");
    case DiseaseLinking::Result::Linked:
    // The dialog refuses names the list cannot hold before it accepts.
    case DiseaseLinking::Result::InvalidName:
    case DiseaseLinking::Result::ListNotSaved:
        break;
    }
    return MainWidget::tr("The disease list could not be saved, so the item was not linked.");
}

void MainWidget::performLinkDisease()
{
    // "disease.xml" and the index are saved together, each as its file
    // holds it now, so that what other windows saved meanwhile stays; the
    // engine then reads the result.
    const DiseaseLinking::Outcome link = DiseaseLinking::link(userFolder(), rememberedItem, chosenDisease);
    if (link.result != DiseaseLinking::Result::Linked)
        PlainMessage::warning(this, QStringLiteral("My Dovid"),
                              ItemSave::unrestoredText(linkFailure(link.result), link.unrestored), QMessageBox::Ok);
    refreshEngine();
    // The hits carry the entries they were shown with; shown anew, each
    // carries its entry as the index holds it now. Queued: the hit that asked
    // for the link is still inside its menu, and the search replaces it.
    QMetaObject::invokeMethod(this, &MainWidget::performSearch, Qt::QueuedConnection);
}

void MainWidget::displayFilterDialog()
{
    runFilterDialog();
    performSearch();
}

void MainWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Other windows save the index through their own engines; a paint is
    // where the main window catches up with them, but only a changed file is
    // worth reading again.
    if (searchRan)
        refreshEngine();
    setWindowTitle(QLatin1String(titlePrefix) + currentUser);
}

void MainWidget::menutriggered(QAction* action)
{
    const QString text = action->text();
    if (text == QLatin1String("New User")) {
        // The new user becomes current: the open windows must be free to go.
        if (!mayCloseUserWindows())
            return;
        recoverUsers();
        const QString remembered = userDir->absolutePath();
        userDir->setPath(rootPath);
        if (!askNewUser())
            userDir->setPath(remembered);
    } else if (text == QLatin1String("Switch User")) {
        // Asked before the list: once another user is said to be logged in,
        // keeping the current one would be a surprise.
        if (!mayCloseUserWindows())
            return;
        const QString remembered = userDir->absolutePath();
        userDir->setPath(rootPath);
        if (chooseUser() != UserChoice::Chosen)
            userDir->setPath(remembered);
    } else if (text == QLatin1String("Add Details")) {
        ApplicationMenu::putAway(menuBar);
        if (passwordGate()) {
            if (QWidget* hub = buildAddHub()) {
                // What the hub's forms added shows in the panel once it closes.
                connect(hub, &QObject::destroyed, this, &MainWidget::refreshUpcoming);
                showUserWindow(hub);
            }
        }
    } else if (text == QLatin1String("About")) {
        runAboutDialog();
    } else if (text == QLatin1String("Delete User")) {
        recoverUsers();
        userDir->setPath(rootPath);
        QString picked;
        if (askUserList(&picked))
            performUserDel(picked);
        else
            moveToCurrentUser();
    } else if (text == QLatin1String("Change Password")) {
        showUserWindow(new ChangePassWid(currentUser, this));
    }
}

void MainWidget::performUserDel(QString user)
{
    loggedIn = askPassword(user);
    if (!passwordAccepted) {
        moveToCurrentUser();
        return;
    }

    loggedIn = false;
    if (QMessageBox::warning(this, QStringLiteral("My DOVID"), tr("Would you like to delete the selected user?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        moveToCurrentUser();
        return;
    }

    const QString configPath = QDir::toNativeSeparators(rootPath + QStringLiteral("config.xml"));
    // The folder, the entry of "config.xml" and the password go together,
    // or nothing goes.
    using Deletion = UserStore::Deletion;
    UserStore users(rootPath);
    const Deletion done = users.removeUser(user);
    userDir->setPath(rootPath);
    QString why;
    switch (done) {
    case Deletion::Deleted:
        break;
    case Deletion::ConfigUnreadable:
        why = tr("The user \"%1\" was not deleted: the file \"%2\" cannot be read. Nothing was removed.");
        break;
    case Deletion::NotListed:
        why = tr("The user \"%1\" was not deleted: the file \"%2\" does not list this user. Nothing was "
                 "removed.");
        break;
    case Deletion::ConfigNotChangeable:
        why = tr("The user \"%1\" was not deleted: the file \"%2\" cannot be changed. Nothing was removed.");
        break;
    case Deletion::PasswordLocked:
        why = tr("The user \"%1\" was not deleted: the password cannot be removed. %2 Nothing was removed.")
                  .arg(user, users.lockTrouble());
        break;
    case Deletion::FolderNotRemovable:
        why = tr("The folder \"%1\" could not be removed completely, so the user \"%2\" was not deleted: the "
                 "user stays listed and keeps the password. What could not be removed is still in the folder.")
                  .arg(QDir::toNativeSeparators(rootPath + user), user);
        break;
    case Deletion::PasswordNotChanged:
        why = tr("The user \"%1\" was not deleted: the password cannot be removed. %2 Nothing was removed.")
                  .arg(user, tr("The password file \"%1\" could not be changed.")
                                 .arg(QDir::toNativeSeparators(PassMan::defaultPath())));
        break;
    }
    if (!why.isEmpty()) {
        // The paths it names may hold anything.
        PlainMessage::warning(this, QStringLiteral("My DOVID"), why.arg(user, configPath), QMessageBox::Ok);
        moveToCurrentUser();
        return;
    }
    QMessageBox::information(this, QStringLiteral("My DOVID"), tr("User was deleted successfully."), QMessageBox::Ok);

    if (user != currentUser) {
        moveToCurrentUser();
        return;
    }

    // The record is gone: none of its windows may stay, and nothing of it
    // shows behind the dialogs that make the next user current.
    closeUserWindows();
    forgetCurrentUser();

    // The password file also holds the users of other data roots: the
    // deleted user's entry went above, and the others stay.
    if (Config(rootPath).userList().isEmpty()) {
        if (!askNewUser())
            quit(2, QStringLiteral("My DOVID"),
                 tr("You must create a new user in order to proceed. The application will now close"));
        return;
    }

    // There is no current user until one is chosen, so the list cannot be
    // left without a choice. The list refuses users whose folder is missing,
    // so with only such users left a new user is the one way on; their
    // entries and passwords stay.
    for (;;) {
        if (!anyUserFolder()) {
            if (!askNewUser())
                quit(2, QStringLiteral("My DOVID"),
                     tr("You must create a new user in order to proceed. The application will now close"));
            return;
        }
        if (chooseUser() == UserChoice::Chosen)
            return;
        userDir->setPath(rootPath);
    }
}

bool MainWidget::anyUserFolder() const
{
    const QStringList users = Config(rootPath).userList();
    for (const QString& user : users) {
        if (QFileInfo(rootPath + user).isDir())
            return true;
    }
    return false;
}

QStringList MainWidget::upcomingAppointments()
{
    // A map file that breaks off gives no appointments; one that is not
    // there leaves the map as it was, which must not be another user's.
    appointmentMap.clear();
    AppointmentMap::read(userDir->absolutePath() + QStringLiteral("/appoint_list"), &appointmentMap);
    // Today and the 30 days after it.
    QStringList paths = AppointmentMap::upcoming(appointmentMap, QDate::currentDate(), 31);
    // The map keeps the pair of an appointment deleted since; it has nothing
    // to show, and its button would open an empty appointment.
    paths.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
    return paths;
}

void MainWidget::showUpcoming()
{
    upcomingPaths = upcomingAppointments();
    itemList = nullptr;
    showInScrollArea(buildAppointmentPanel(upcomingPaths));
}

void MainWidget::refreshUpcoming()
{
    if (appointmentList && scrollArea->widget() == appointmentList)
        showUpcoming();
}

QWidget* MainWidget::buildAppointmentPanel(const QStringList& paths)
{
    QList<AppointmentButton*> buttons;
    for (const QString& path : paths) {
        AppointmentButton* button = new AppointmentButton(path);
        connect(button, &AppointmentButton::AppointItemClicked, this, &MainWidget::appointtriggered);
        buttons.append(button);
    }
    appointmentList = new AppointmentList(buttons);
    return appointmentList;
}

namespace
{

// The view takes the record it shows with it when it goes, so opening and
// closing views leaves nothing behind.
template <typename Record, typename File, typename View, typename... Flag>
QWidget* viewOf(const QString& loc, QWidget* parent, Flag... flag)
{
    Record* record = DisplayWindow::readRecord<Record, File>(loc, nullptr);
    View* view = new View(flag..., record, parent);
    record->setParent(view);
    return view;
}

} // namespace

// A tapped hit and an upcoming appointment open here; a kind outside the
// eight opens nothing.
QWidget* MainWidget::buildDisplayView(const QString& loc, ItemButton::ItemType type)
{
    switch (type) {
    case ItemButton::AppointmentItem:
        return viewOf<Appointment, XAppointment, DisplayAppointmentWid>(loc, this, true);
    case ItemButton::SymptomItem:
        return viewOf<Symptom, XSymptom, DisplaySymptomWid>(loc, this);
    case ItemButton::AllergenItem:
        return viewOf<Allergen, XAllergen, DisplayAllergenWid>(loc, this);
    case ItemButton::DrugItem:
        return viewOf<Drug, XDrug, DisplayDrugWid>(loc, this);
    case ItemButton::InvestigationItem:
        return viewOf<Investigation, XInvestigation, DisplayInvestigationwid>(loc, this);
    case ItemButton::SurgeryItem:
        return viewOf<Surgery, XSurgery, DisplaySurgeryWid>(loc, this);
    case ItemButton::FamilyHistoryItem:
        return viewOf<FamilyHistory, XFamilyHistory, DisplayFamilyHistoryWid>(loc, this);
    case ItemButton::VaccineItem:
        return viewOf<Vaccine, XVaccine, DisplayVaccineWid>(loc, this);
    }
    return nullptr;
}

// The edit windows of the eight kinds.
QWidget* MainWidget::buildEditWindow(const IndexItem& item)
{
    const QString folder = userFolder();
    switch (item.type()) {
    case ItemButton::AppointmentItem:
        return new EditAppointmentWid(folder, item, this);
    case ItemButton::SymptomItem:
        return new EditSymptomWid(folder, item, this);
    case ItemButton::AllergenItem:
        return new EditAllergenWid(folder, item, this);
    case ItemButton::DrugItem:
        return new EditDrugWid(folder, item, this);
    case ItemButton::InvestigationItem:
        return new EditInvestigationWid(folder, item, this);
    case ItemButton::SurgeryItem:
        return new EditSurgeryWid(folder, item, this);
    case ItemButton::FamilyHistoryItem:
        return new EditFamilyHistoryWid(folder, item, this);
    case ItemButton::VaccineItem:
        return new EditVaccineWid(folder, item, this);
    default:
        return nullptr;
    }
}

// The deletion of an item with its links and index entries; true when the
// item is gone. `notice` says what to tell the user, either way.
bool MainWidget::deleteItem(const IndexItem& item, QString* notice)
{
    DeleteWid deletion(userDir->absolutePath(), item);
    *notice = deletion.message();
    return deletion.deleted();
}

// The dialog writes into chosenDisease, and its accepted() reaches
// performLinkDisease(); it deletes itself when it closes.
void MainWidget::runLinkDiseaseDialog(const IndexItem& item)
{
    LinkDiseaseDialog* dialog = new LinkDiseaseDialog(userFolder(), &chosenDisease, item.location(), this);
    connect(dialog, &QDialog::accepted, this, &MainWidget::performLinkDisease);
    dialog->exec();
}

void MainWidget::runFilterDialog()
{
    filterDialog = new FilterDialog(engine, engine->filter(), this);
    filterDialog->exec();
    delete filterDialog;
    filterDialog = nullptr;
}

QWidget* MainWidget::buildAddHub()
{
    return new AddItemWidget(userDir, this);
}

// Each "About" builds a new dialog; closed, it stays a hidden child of the
// window.
void MainWidget::runAboutDialog()
{
    AboutDialog* dialog = new AboutDialog(this);
    dialog->exec();
}
