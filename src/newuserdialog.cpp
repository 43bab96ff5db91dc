#include "newuserdialog.h"

#include "passman.h"
#include "records/config.h"
#include "records/savefile.h"
#include "search-engine/engine.h"
#include "ui/plainmessage.h"

#include <QErrorMessage>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Deleting a user removes the data root followed by the name with everything
// in it, so the name must stay one plain entry of the data root.
bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

NewUserDialog::NewUserDialog(QDir* dir, QWidget* parent) : QDialog(parent), dir(dir)
{
    setModal(true);
    setWindowTitle(tr("Add New User"));
    nameLabel = new QLabel(tr("Name"));
    passLabel = new QLabel(tr("Password"));
    nameField = new QLineEdit;
    passField = new QLineEdit;
    passField->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    addButton = new QPushButton(tr("Add User"));
    mainLayout = new QGridLayout(this);
    mainLayout->addWidget(nameLabel, 0, 0);
    mainLayout->addWidget(nameField, 0, 1);
    mainLayout->addWidget(passLabel, 1, 0);
    mainLayout->addWidget(passField, 1, 1);
    mainLayout->addWidget(addButton, 2, 0);
    mainLayout->addWidget(new QLabel, 2, 1);
    connect(addButton, &QPushButton::clicked, this, &NewUserDialog::config_user);
}

void NewUserDialog::config_user()
{
    if (nameField->text().isEmpty() || passField->text().isEmpty()) {
        tell(tr("You should enter the username and password."));
        return;
    }
    QString name = nameField->text();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // The name becomes an element of "config.xml", which must stay readable.
    if (!Config::isValidUserName(name) || !isPlainFolderName(name)) {
        // What an element name allows once blanks are "_" (letters and digits
        // of any script; the parser reads one ":" as a prefix's end).
        tell(tr("This name cannot be used. A user name begins with a letter, \"_\" or a blank, and then holds only "
                "letters, digits, blanks, \"_\", \"-\", \".\" and at most one \":\", which a letter or \"_\" "
                "must follow."));
        return;
    }

    const QString rootPath = dir->absolutePath();
    const QString root = rootPath + QLatin1Char('/');
    Config* config = new Config(root);
    // An existing user keeps their folder, index and password untouched.
    if (config->userList().contains(name)) {
        config->deleteLater();
        tell(tr("There is already a user called \"%1\".").arg(name));
        return;
    }

    const QString folder = root + name;
    const bool madeFolder = !QFileInfo::exists(folder);
    if ((madeFolder && !QDir(rootPath).mkdir(name, ownerOnlyFolder)) || !dir->cd(name)) {
        config->deleteLater();
        tell(tr("The folder of the new user could not be made."));
        return;
    }

    const QString indexPath = folder + QStringLiteral("/index");
    bool madeIndex = false;
    // Whatever failed below, a half-made user is taken back so that the name
    // can be tried again; the lent folder object returns to the data root.
    const auto undo = [&](const QString& message) {
        config->removeUser(name);
        config->deleteLater();
        if (madeIndex)
            QFile::remove(indexPath);
        if (madeFolder)
            QDir(rootPath).rmdir(name);
        dir->setPath(rootPath);
        tell(message);
    };

    // The password file is shared by the users of every data root of this
    // home folder, keyed by name alone: an entry under this name is the
    // password of a user of another root, which a new user must never
    // replace. It stays locked until the new entry is saved, so that no
    // other program takes the name meanwhile.
    PassMan pass(PassMan::defaultPath());
    pass.load();
    if (!pass.lockTrouble().isEmpty()) {
        undo(tr("The password of the new user cannot be stored, so no user was made. %1").arg(pass.lockTrouble()));
        return;
    }
    if (pass.contains(name)) {
        undo(tr("There is already a user called \"%1\" on this computer. Please choose another name.").arg(name));
        return;
    }

    config->addUser(name);
    if (!config->userList().contains(name)) {
        undo(tr("The new user could not be added to \"config.xml\"."));
        return;
    }

    // A folder that was there already may hold an index of earlier items,
    // which stays as it is.
    if (!QFileInfo::exists(indexPath)) {
        Engine* engine = new Engine(folder + QLatin1Char('/'));
        engine->create();
        engine->deleteLater();
        madeIndex = QFileInfo(indexPath).isFile();
        if (!madeIndex) {
            undo(tr("The index of the new user could not be made."));
            return;
        }
    }

    pass.addUser(name, passField->text());
    const bool saved = pass.save();
    if (!saved) {
        undo(tr("The password of the new user could not be stored."));
        return;
    }
    config->deleteLater();

    emit username(name);
    accept();
}

void NewUserDialog::tell(const QString& message)
{
    QErrorMessage* box = new QErrorMessage(this);
    box->showMessage(PlainMessage::html(message));
}
