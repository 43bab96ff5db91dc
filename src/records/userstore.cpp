#include "records/userstore.h"

#include "passman.h"
#include "records/batchrecord.h"
#include "records/config.h"
#include "records/filebatch.h"
#include "records/filelock.h"
#include "records/savefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace
{

// Deleting a user removes the data root followed by the name with everything
// in it, so the name must stay one plain entry of the data root.
bool isPlainUserFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Whether an entry, a dangling link too, stands at `path`.
bool anyEntryAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool mayEmptyFolder(const QString& folder)
{
    // The process's own rights, as the removal would meet them.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
}

// Whether every entry below `folder` can be removed: each folder in it (a
// link to one is an entry like any other) can be listed and changed.
// Asked before anything changes, since a user whose folder went only in
// part would keep a record with holes in it.
bool removableWhole(const QString& folder)
{
    if (!mayEmptyFolder(folder))
        return false;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink() && !mayEmptyFolder(it.filePath()))
            return false;
    }
    return true;
}

bool sameFileName(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Long enough for any change another program makes to the password file.
constexpr std::chrono::seconds kUsersPasswordLockWait(10);

} // namespace

UserStore::UserStore(const QString& root) : m_root(QDir::cleanPath(root)) {}

QString UserStore::configPath() const
{
    return m_root + QStringLiteral("/config.xml");
}

UserStore::Addition UserStore::addUser(const QString& typedName, const QString& password, QString* stored)
{
    m_lockTrouble.clear();
    if (typedName.isEmpty() || password.isEmpty())
        return Addition::Incomplete;
    QString name = typedName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    *stored = name;
    // The name becomes an element of "config.xml", which must stay readable.
    if (!Config::isValidUserName(name) || !isPlainUserFolderName(name))
        return Addition::UnusableName;

    const QString passwordPath = PassMan::defaultPath();
    // Opened first, so that a root without "config.xml" gets its first one
    // together with its first user, or not at all.
    FileBatch batch(m_root, {passwordPath});
    Config config(m_root + QLatin1Char('/'));
    // An existing user keeps their folder, index and password untouched.
    if (config.userList().contains(name))
        return Addition::Listed;

    const QString folder = m_root + QLatin1Char('/') + name;
    // The new folder is made whole under a hidden name, which no user list
    // shows and the next start removes when the batch never ran.
    QString hidden;
    if (!anyEntryAt(folder)) {
        hidden = FileBatch::hiddenFolderPath(m_root, name, FileBatch::HiddenFolder::New);
        if (!QDir().mkdir(hidden, ownerOnlyFolder))
            return Addition::FolderNotMade;
    } else if (!QFileInfo(folder).isDir()) {
        return Addition::FolderNotMade;
    }
    auto dropHidden = qScopeGuard([&hidden] {
        if (!hidden.isEmpty() && QFileInfo(hidden).isDir() && !QFileInfo(hidden).isSymLink())
            QDir(hidden).removeRecursively();
    });

    // The password file is shared by the users of every data root of this
    // home folder, keyed by name alone: an entry under this name is the
    // password of a user of another root, which a new user must never
    // replace. It stays locked until the batch is done, so that no other
    // program takes the name meanwhile.
    PassMan pass(passwordPath);
    pass.load();
    if (!pass.lockTrouble().isEmpty()) {
        m_lockTrouble = pass.lockTrouble();
        return Addition::PasswordLocked;
    }
    if (pass.contains(name))
        return Addition::NameTakenElsewhere;

    config.addUser(name);
    if (!config.userList().contains(name))
        return Addition::ConfigNotChanged;

    // A folder that was there already may hold an index of earlier items,
    // which stays as it is.
    const QString index = folder + QStringLiteral("/index");
    bool madeIndex = false;
    if (!hidden.isEmpty()) {
        // Nothing but this program knows the hidden folder yet.
        if (!saveWholeFile(hidden + QStringLiteral("/index"), QByteArray()))
            return Addition::IndexNotMade;
    } else if (!anyEntryAt(index)) {
        // A record of the data root names only the root's own files, so the
        // index of a folder that is there already is made before the batch,
        // and taken back when the batch does not go through. (A kill in
        // between leaves the empty index in a folder that no user lists.)
        if (!saveWholeFile(index, QByteArray()))
            return Addition::IndexNotMade;
        madeIndex = true;
    }
    auto dropIndex = qScopeGuard([&] {
        if (madeIndex)
            QFile::remove(index);
    });

    pass.addUser(name, password);
    if (!pass.save())
        return Addition::PasswordNotStored;
    if (!hidden.isEmpty())
        batch.moveFolder(hidden, folder);
    if (!batch.commit()) {
        const QString failed = batch.failed();
        if (sameFileName(failed, configPath()))
            return Addition::ConfigNotChanged;
        if (sameFileName(failed, passwordPath))
            return Addition::PasswordNotStored;
        if (sameFileName(failed, index))
            return Addition::IndexNotMade;
        return Addition::FolderNotMade;
    }
    dropHidden.dismiss();
    dropIndex.dismiss();
    return Addition::Added;
}

UserStore::Deletion UserStore::removeUser(const QString& name)
{
    m_lockTrouble.clear();
    // Nothing goes unless the user's entry can go too.
    {
        const Config config(m_root + QLatin1Char('/'));
        if (!config.isReadable())
            return Deletion::ConfigUnreadable;
        if (!config.userList().contains(name))
            return Deletion::NotListed;
        if (!config.isChangeable())
            return Deletion::ConfigNotChangeable;
    }
    const QString passwordPath = PassMan::defaultPath();
    // Locked from here until the batch is done.
    PassMan pass(passwordPath);
    pass.load();
    if (!pass.lockTrouble().isEmpty()) {
        m_lockTrouble = pass.lockTrouble();
        return Deletion::PasswordLocked;
    }

    // Only a folder directly inside the data root may go, whatever the name
    // in "config.xml" says. A folder that is a link goes as a link: its
    // target is no part of the data root.
    const QString folder = m_root + QLatin1Char('/') + name;
    const bool hasFolder = isPlainUserFolderName(name) && anyEntryAt(folder);
    if (hasFolder && !QFileInfo(folder).isSymLink() && QFileInfo(folder).isDir() && !removableWhole(folder))
        return Deletion::FolderNotRemovable;

    FileBatch batch(m_root, {passwordPath});
    if (!Config(m_root + QLatin1Char('/')).removeUser(name))
        return Deletion::ConfigNotChangeable;
    pass.removeUser(name);
    if (!pass.save())
        return Deletion::PasswordNotChanged;
    if (hasFolder)
        batch.moveFolder(folder, FileBatch::hiddenFolderPath(m_root, name, FileBatch::HiddenFolder::Gone));
    if (!batch.commit()) {
        const QString failed = batch.failed();
        if (sameFileName(failed, configPath()))
            return Deletion::ConfigNotChangeable;
        if (sameFileName(failed, passwordPath))
            return Deletion::PasswordNotChanged;
        return Deletion::FolderNotRemovable;
    }
    return Deletion::Deleted;
}

bool UserStore::recover() const
{
    // A record of a change of users may change the password file, which
    // programs on other data roots change too: it is carried out under
    // their lock.
    std::unique_ptr<FileLock> lock;
    const QString passwordPath = PassMan::defaultPath();
    if (anyEntryAt(BatchRecord::pathIn(m_root))) {
        QDir().mkpath(QFileInfo(passwordPath).absolutePath());
        lock = std::make_unique<FileLock>(passwordPath + QStringLiteral(".lock"), kUsersPasswordLockWait,
                                          FileLock::OnRelease::KeepFile);
        if (!lock->isHeld())
            return false;
    }
    return FileBatch::recover(m_root, QString(), {passwordPath});
}
