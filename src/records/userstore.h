#ifndef DOVID_USERSTORE_H
#define DOVID_USERSTORE_H

#include <QString>

// The making and the deletion of the users of one data root. A user is a
// folder in the root, an element of "config.xml" and an entry of the
// password file, which every data root of the home folder shares. Each
// change of users puts all three in place in one FileBatch whose record
// lies in the root, so that a program killed part-way leaves the whole old
// state or, once recover() has run, the whole new one:
// - a new user's folder is made with its empty index under a hidden name
//   (".NAME.dovid-new-XXXXXXXX") and renamed into place by the batch;
// - a deleted user's folder is renamed to a hidden name
//   (".NAME.dovid-gone-XXXXXXXX") by the batch and removed once it is done.
// The password file stays locked from its reading to the batch's end.
class UserStore
{
public:
    // `root` is the data root's path, with or without its final "/".
    explicit UserStore(const QString& root);

    // What addUser() did, or the first check that stopped it (in the order
    // in which they are made). Nothing is changed unless it is Added.
    enum class Addition {
        Added,
        // The name or the password is empty.
        Incomplete,
        // The name cannot be an element of "config.xml" or a folder name.
        UnusableName,
        // "config.xml" lists the name already.
        Listed,
        FolderNotMade,
        // The password file's lock cannot be taken: lockTrouble() says why.
        PasswordLocked,
        // The password file has an entry of that name (a user of another
        // data root).
        NameTakenElsewhere,
        ConfigNotChanged,
        IndexNotMade,
        PasswordNotStored,
    };
    // Makes the user `typedName` (each blank turned into "_", the stored
    // form, which `stored` receives) with `password`. A folder of that name
    // that is there already, with no user listed, is kept with its index;
    // one without an index gets an empty one.
    Addition addUser(const QString& typedName, const QString& password, QString* stored);

    // What removeUser() did, or the first check that stopped it. Nothing is
    // changed unless it is Deleted.
    enum class Deletion {
        Deleted,
        ConfigUnreadable,
        NotListed,
        ConfigNotChangeable,
        // The password file's lock cannot be taken: lockTrouble() says why.
        PasswordLocked,
        // Something in the user's folder could not be removed.
        FolderNotRemovable,
        PasswordNotChanged,
    };
    // Deletes the user `name` (the stored form, as Config::userList() gives
    // it): their folder with all it holds (a folder that is a symbolic link:
    // the link alone), their element of "config.xml" and their password.
    Deletion removeUser(const QString& name);

    // Why the password file's lock could not be taken, after PasswordLocked.
    QString lockTrouble() const { return m_lockTrouble; }

    // Finishes a change of users (or a save of "config.xml") that a killed
    // program left part-way in the root, and removes what such changes
    // left there. False when a record was found but could not be carried
    // out now; it then stays for the next start.
    bool recover() const;

private:
    QString configPath() const;

    // Without the final "/".
    QString m_root;
    QString m_lockTrouble;
};

#endif
