/*
 * Builds the test home the shell tests start from: the config file, users with their folder, index
 * and password entry, records of each kind filed under keywords, upcoming appointments, and a
 * sorted snapshot of a folder to compare before and after. Each writer loads the index, password
 * store or appointment map first, changes it and saves it, so earlier entries stay. Separately,
 * killSaveBeforeRenames runs the killed-save program as a child with the adjusted environment,
 * waits for its "renaming" line and kills it.
 */
#include "shellfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <csignal>

#include "fileutil.h"
#include "passman.h"
#include "records/allergen.h"
#include "records/appointment.h"
#include "records/appointmentmap.h"
#include "records/config.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/vaccine.h"
#include "records/xallergen.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xfamilyhistory.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "records/xvaccine.h"
#include "search-engine/engine.h"
#include "testhome.h"

namespace
{

// Sets one text field through a member-function pointer on a default record, then has the file
// class write it to path.
template <typename Record, typename File, typename Setter>
void writeItem(const QString& path, Setter set, const QString& title)
{
    Record record;
    (record.*set)(title);
    File file(&record, path);
    file.write();
}

} // namespace

namespace ShellFixture
{

bool writeConfigFile(const QString& text)
{
    // Any earlier config is truncated; false when the file cannot be opened or fewer bytes are
    // written than the text holds.
    QFile file(QDir::homePath() + QStringLiteral("/.dedozur-config"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

QString passwordFile()
{
    return QDir::homePath() + QStringLiteral("/.config/.nurvopass");
}

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The children's list stands in for any list of the test's own: it holds
    // what the children need of that one too.
    QStringList options = env.value("LSAN_OPTIONS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Any inherited suppressions entry goes, so exactly one remains:
    // "detect_leaks=1:suppressions=a" becomes "detect_leaks=1:suppressions=" plus the child file.
    options.removeIf([](const QString& option) { return option.startsWith(QLatin1String("suppressions=")); });
    options.append(QStringLiteral("suppressions=") + QStringLiteral(DOVID_CHILD_LSAN_SUPPRESSIONS));
    env.insert("LSAN_OPTIONS", options.join(QLatin1Char(':')));
    return env;
}

bool killSaveBeforeRenames(const QString& folder, const QString& fileName, const QString& title, const QString& key)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(childEnvironment());
    child.start(QStringLiteral(DOVID_KILLED_SAVE), {folder, fileName, title, key});
    if (!child.waitForStarted(10000))
        return false;
    const qint64 pid = child.processId();
    bool stopped = false;
    // Each read waits up to 30 s, and the loop ends on the marker or when no more output comes in
    // time.
    while (!stopped && child.waitForReadyRead(30000))
        stopped = child.readAllStandardOutput().contains("renaming\n");
    // A child that already exited on its own, with its 0, 1, 2 or 3, is not killed and finishes as
    // a normal exit.
    if (pid > 0 && child.state() == QProcess::Running)
        ::kill(pid_t(pid), SIGKILL);
    child.waitForFinished(10000);
    // True only when the marker came and the child then died by the signal, which QProcess reports
    // as a crash exit.
    return stopped && pid > 0 && child.exitStatus() == QProcess::CrashExit;
}

void addUser(const QString& root, const QString& name, const QString& password)
{
    QDir().mkpath(root + name);
    // The password file lives in this folder, so it must exist before save.
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.config"));
    Config config(root);
    // The name reaches Config through a local copy; any change Config makes to it stays there.
    QString stored = name;
    config.addUser(stored);
    Engine engine(root + name + QLatin1Char('/'));
    engine.create();
    PassMan passwords(passwordFile());
    // Loading first keeps the users already stored when the file is saved again.
    passwords.load();
    passwords.addUser(name, password);
    passwords.save();
}

QString addItem(const QString& root, const QString& user, int kind, const QString& fileName, const QString& title,
                const QStringList& keys, QDate date, const QString& disease)
{
    const QString folder = root + user + QLatin1Char('/');
    const QString path = folder + fileName;
    // kind picks the record class and is also the index entry's kind below; 0 writes an
    // Appointment named title, 4 an Investigation with title as details, and any value above 6 a
    // Vaccine.
    switch (kind) {
    case 0:
        writeItem<Appointment, XAppointment>(path, &Appointment::setName, title);
        break;
    case 1:
        writeItem<Symptom, XSymptom>(path, &Symptom::setDescription, title);
        break;
    case 2:
        writeItem<Allergen, XAllergen>(path, &Allergen::setName, title);
        break;
    case 3:
        writeItem<Drug, XDrug>(path, &Drug::setName, title);
        break;
    case 4:
        writeItem<Investigation, XInvestigation>(path, &Investigation::setDetails, title);
        break;
    case 5:
        writeItem<Surgery, XSurgery>(path, &Surgery::setDetails, title);
        break;
    case 6:
        writeItem<FamilyHistory, XFamilyHistory>(path, &FamilyHistory::setName, title);
        break;
    default:
        writeItem<Vaccine, XVaccine>(path, &Vaccine::setName, title);
        break;
    }
    Engine engine(folder);
    engine.load();
    // Every key gets an entry with the same date, path, kind and disease; with no keys the index
    // is saved as loaded.
    for (const QString& key : keys)
        engine.addItem(key, IndexItem(date, path, quint8(kind), disease));
    engine.save();
    return path;
}

QString addUpcoming(const QString& root, const QString& user, const QString& fileName, const QString& doctor,
                    QDate date)
{
    const QString folder = root + user + QLatin1Char('/');
    Appointment appointment;
    appointment.setName(doctor);
    appointment.setDate(date);
    XAppointment file(&appointment, folder + fileName);
    file.write();
    // The map file sits in the user's folder; loading first keeps its earlier dates.
    AppointmentMap map(folder + QStringLiteral("appoint_list"));
    map.load();
    map.insert(date, folder + fileName);
    map.save();
    return folder + fileName;
}

QStringList snapshot(const QString& folder)
{
    QStringList lines;
    // Hidden and system entries count too, down through every subfolder.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Each line holds path, mode, size, modification and metadata-change times in ms, then the
        // content in hex, so a three-byte file "abc" ends in "3 ... 616263".
        lines << path +
                     QStringLiteral(" %1 %2 %3 %4 ")
                         .arg(TestFiles::mode(path))
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .arg(info.metadataChangeTime().toMSecsSinceEpoch()) +
                     QString::fromLatin1(TestFiles::read(path).toHex());
    }
    // Sorting makes the list independent of the order the iterator walks the folder.
    lines.sort();
    return lines;
}

} // namespace ShellFixture
