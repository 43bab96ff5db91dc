#ifndef DOVID_PASSMAN_H
#define DOVID_PASSMAN_H

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

// The password file: one salted hash per user name. A PassMan is made for one
// operation; it holds the file's contents only between its load and the end of
// that operation, so callers load first and save after a change.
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
    // beside it as ".damaged" (or ".damaged.N") by the next save.
    void load();
    // False when the file could not be written whole, the bytes of a damaged
    // file could not be kept, or the last load could not open the file; the
    // old file then stays.
    bool save();
    void addUser(QString user, QString password);
    bool removeUser(QString user);
    bool checkPassword(QString user, QString password);

private:
    QString path;
    QMap<QString, QByteArray> map;
    // What the last load could not read, kept until a save has put it aside.
    QByteArray damaged;
    // The last load found a file that it could not open.
    bool unreadable = false;
};

#endif
