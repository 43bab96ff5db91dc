#ifndef DOVID_PASSMAN_H
#define DOVID_PASSMAN_H

#include "records/filelock.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

// The password file: one salted hash per user name. A PassMan is made for one
// operation; it holds the file's contents only between its load and the end of
// that operation, so callers load first and save after a change.
//
// The file is one for every data root of the home folder, so programs on
// other roots change it too: from its load to its save (or its end) a PassMan
// holds an flock on the file's lock file, NAME.lock beside it, and the change
// of one program is never saved over by another that read the file before.
class PassMan : public QObject
{
    Q_OBJECT

public:
    explicit PassMan(QString path, QObject* parent = nullptr);

    // "<home>/.config/.nurvopass", the one password file of the device.
    static QString defaultPath();
    // The stored form of a password's hash for a user: 40 lower-case hex digits.
    static QByteArray hash(const QString& user, const QString& password);

    // A file that cannot be read gives no users; its bytes are then put
    // beside it as ".damaged" (or ".damaged.N") by the next save. Takes the
    // lock first, waiting a while for another program's change to end.
    void load();
    // False when the file could not be written whole, the bytes of a damaged
    // file could not be kept, the last load could not open the file, or the
    // lock could not be taken; the old file then stays. Gives the lock back,
    // except when a FileBatch is open: the batch then takes the bytes, and
    // the lock stays with this object until it is destroyed, which the
    // caller does only once the batch is committed or dropped.
    bool save();
    // Why the file cannot be changed now, as a sentence that names the lock
    // file ("The lock file ... cannot be taken: it is a symbolic link."):
    // the last load or save could not take the lock. Empty otherwise.
    QString lockTrouble() const { return trouble; }
    // Whether the file has an entry for `user`.
    bool contains(const QString& user) const;
    void addUser(QString user, QString password);
    bool removeUser(QString user);
    bool checkPassword(QString user, QString password);

private:
    bool takeLock();

    QString path;
    QMap<QString, QByteArray> map;
    // What the last load could not read, kept until a save has put it aside.
    QByteArray damaged;
    // The last load found a file that it could not open.
    bool unreadable = false;
    // Held from the load to the save; the load read without it when it could
    // not be taken, and such a reading is never saved.
    std::unique_ptr<FileLock> lock;
    bool readUnlocked = false;
    QString trouble;
};

#endif
