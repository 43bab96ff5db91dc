#ifndef DOVID_SHELLFIXTURE_H
#define DOVID_SHELLFIXTURE_H

#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Prepared homes and data roots for the shell's tests, written through the
// store's own classes so that each test starts from a known state.
namespace ShellFixture
{
// Writes the configuration file of the current home, holding exactly `text`.
bool writeConfigFile(const QString& text);
// A user as the new-user dialog leaves one: folder, "config.xml" entry,
// empty index, password entry. `root` ends in "/".
void addUser(const QString& root, const QString& name, const QString& password);
// An item file with `title` as its title, filed in the user's index under
// each of `keys`. Returns the item file's path.
QString addItem(const QString& root, const QString& user, int kind, const QString& fileName, const QString& title,
                const QStringList& keys, QDate date = QDate(2026, 3, 4), const QString& disease = QString());
// An appointment with `doctor` on `date`, listed in the user's
// "appoint_list" as the program's add form lists it. Returns its path.
QString addUpcoming(const QString& root, const QString& user, const QString& fileName, const QString& doctor,
                    QDate date);
QString passwordFile();
// Leaves in the user folder `folder` (ending in "/") the state of a program
// killed while it saved a new symptom `fileName` described as `title` and
// filed under `key`: its new files whole beside their targets, its record of
// the renames written, and no rename made. True when the program was killed
// there.
bool killSaveBeforeRenames(const QString& folder, const QString& fileName, const QString& title, const QString& key);
// Every file and folder below `folder` with its mode, size, times and bytes,
// one line each, sorted.
QStringList snapshot(const QString& folder);
// The environment for a child process of a test: this one's, with the leak
// checker told about what libraries keep until the process ends.
QProcessEnvironment childEnvironment();
} // namespace ShellFixture

#endif
