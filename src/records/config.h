#ifndef DOVID_CONFIG_H
#define DOVID_CONFIG_H

#include <QDomDocument>
#include <functional>
#include <QObject>
#include <QString>
#include <QStringList>

// The data root's "config.xml": the id counter of every item kind, shared by
// all users of the root, and the list of users. Nothing is cached: every call
// reads the file anew and every change rewrites it whole before returning, so
// any number of these may work on one root at the same time.
class Config : public QObject
{
    Q_OBJECT

public:
    // `root` is the data root path ending in "/". A root without "config.xml"
    // gets the default document: every counter "0", no users.
    explicit Config(const QString& root, QObject* parent = nullptr);

    // The stored user names, in file order; empty when the file is unusable.
    QStringList userList() const;
    // Whether "config.xml" can be read and parsed, so that an empty
    // userList() really means that no user is listed.
    bool isReadable() const;
    // Whether a change can be saved: the file is readable, may be written,
    // and its folder takes the new copy that replaces it.
    bool isChangeable() const;
    // The text of the counter `tag`; empty when missing or the file is unusable.
    QString getId(const QString& tag) const;
    void setId(const QString& tag, const QString& value);
    // getId(), setId() and a getId() that checks the change, from one reading
    // of the file: `next` turns the counter's text (never empty) into the new
    // one, or into an empty text to leave the file alone. The new text when
    // the file holds it afterwards, else empty.
    QString advanceId(const QString& tag, const std::function<QString(const QString&)>& next);
    // Lists the user, turning every blank of `name` into "_" so that the
    // caller holds the stored form. A name that is no valid element name even
    // then is not written, and `name` is left as it was.
    void addUser(QString& name);
    // `name` is the stored form, as userList() gives it. True when the file
    // no longer lists the user.
    bool removeUser(const QString& name);

    // Whether addUser() will take `name`: once its blanks are "_", it must be
    // a well-formed XML element name.
    static bool isValidUserName(const QString& name);

private:
    QString filePath() const;
    // The file as a document; false when it cannot be read or parsed.
    bool load(QDomDocument& doc) const;
    bool save(const QDomDocument& doc) const;

    QString m_root;
};

#endif
