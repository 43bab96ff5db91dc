// Saves of several files killed at every call that changes a file. Each
// operation (a form's save, a deletion, the main window's disease link) runs
// in a child process of this binary that kills itself just before its Nth
// such call, for every N; the record is then opened as at start-up, and the
// data root must hold exactly what it held before the operation or exactly
// what the operation leaves when nothing stops it (config.xml's counters
// aside: a number handed out may stay used), with no file of the program's
// own making left and every file a person keeps there as it was.

#include "fileutil.h"
#include "killpoint.h"
#include "modalscript.h"
#include "picturetaking.h"
#include "shellfixture.h"
#include "testhome.h"

#include "../appointments/appointmentkit.h"

#include "configdialog.h"
#include "mainwidget.h"
#include "newuserdialog.h"
#include "passman.h"
#include "records/appointmentmap.h"
#include "records/config.h"
#include "records/filebatch.h"
#include "records/userstore.h"
#include "search-engine/indexfiling.h"
#include "ui/Appointment/add/addappointmentwid.h"
#include "ui/Appointment/edit/editappointmentwid.h"
#include "ui/Investigation/edit/editinvestigationwid.h"
#include "ui/Symptom/add/addsymptomwid.h"
#include "ui/Symptom/edit/editsymptomwid.h"
#include "ui/deletewid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{

const char kChild[] = "--killed-save";
const char kNewUser[] = "new user";
const char kLinkDisease[] = "symptom linked to a disease from its hit";
const char kPassword[] = "alice's password";
// What the main window keeps in the data root while it runs: a program
// killed leaves it, and the next start takes it over.
const char kRootLock[] = ".lock";

const QDate kFirstVisit(2024, 7, 15);
const QDate kSecondVisit(2024, 8, 20);
const QDate kFiled(2024, 7, 1);

// The items of the user "alice": the symptoms "Headache" (linked by both
// appointments) and "Fever" (linked by none), the drug "Aspirin" (linked by
// the first), the investigation of the left knee with its report picture
// (linked by the second), the appointments with Dr Smithers and Dr
// Jones, and the symptom "Cough", linked only by an appointment that a
// person keeps in a folder of their own beside the user's and named in the
// symptom's back-links by hand.
struct Record {
    explicit Record(const QString& root)
        : root(root), folder(root + QStringLiteral("alice/")), headache(folder + QStringLiteral("sym1.xml")),
          fever(folder + QStringLiteral("sym2.xml")), aspirin(folder + QStringLiteral("dru1.xml")),
          smithers(folder + QStringLiteral("app1.xml")), jones(folder + QStringLiteral("app2.xml")),
          knee(folder + QStringLiteral("inv1.xml")), kneePicture(folder + QStringLiteral("1700000000000.jpg")),
          cough(folder + QStringLiteral("sym3.xml")), kept(root + QStringLiteral("kept/app9.xml"))
    {
    }
    // Both end in "/".
    QString root;
    QString folder;
    QString headache;
    QString fever;
    QString aspirin;
    QString smithers;
    QString jones;
    QString knee;
    QString kneePicture;
    QString cough;
    QString kept;

    IndexItem headacheEntry() const { return IndexItem(kFiled, headache, 1, QStringLiteral("")); }
    IndexItem kneeEntry() const { return IndexItem(kFiled, knee, 4, QStringLiteral("")); }
    IndexItem coughEntry() const { return IndexItem(kFiled, cough, 1, QStringLiteral("")); }
    IndexItem smithersEntry() const { return IndexItem(kFirstVisit, smithers, 0, QString()); }
};

QByteArray date(QDate day)
{
    return day.toString(Qt::TextDate).toUtf8();
}

QByteArray links(const QStringList& paths)
{
    if (paths.isEmpty())
        return " <linkedto/>\n";
    QByteArray xml = " <linkedto>\n";
    for (const QString& path : paths)
        xml += "  <link>" + path.toUtf8() + "</link>\n";
    return xml + " </linkedto>\n";
}

QByteArray symptomXml(const QByteArray& description, const QByteArray& characteristics, const QStringList& linkedBy)
{
    return "<symptom>\n <description>" + description + "</description>\n <characteristics>" + characteristics +
           "</characteristics>\n" + links(linkedBy) + "</symptom>\n";
}

QByteArray appointmentXml(const QByteArray& doctor, QDate day, const QByteArray& symptoms, const QByteArray& drugs,
                          const QByteArray& investigations = {})
{
    auto section = [](const char* tag, const QByteArray& body) -> QByteArray {
        if (body.isEmpty())
            return " <" + QByteArray(tag) + "/>\n";
        return " <" + QByteArray(tag) + ">\n" + body + " </" + QByteArray(tag) + ">\n";
    };
    return "<appointment>\n <name>" + doctor + "</name>\n <date>" + date(day) + "</date>\n <time>10:30:00</time>\n" +
           section("symptomcomplained", symptoms) + section("drugprescribed", drugs) + section("surgeryadvised", {}) +
           section("investigationadvised", investigations) + "</appointment>\n";
}

// The files a person keeps beside the program's: a backup of the index, a
// note, and an editor's lock of config.xml.
QMap<QString, QByteArray> personsFiles()
{
    return {{QStringLiteral("alice/index~"), QByteArray("an old index, kept by hand\n")},
            {QStringLiteral("alice/notes.txt"), QByteArray("Ask about the headaches.\n")},
            {QStringLiteral("alice/.#config.xml"), QByteArray("alice@home.4242:1700000000")},
            {QStringLiteral(".#config.xml"), QByteArray("alice@home.4242:1700000000")}};
}

// Writes the record into an empty data root.
void makeRecord(const Record& r)
{
    QVERIFY(QDir().mkpath(r.folder));
    {
        Config config(r.root);
        QString name = QStringLiteral("alice");
        config.addUser(name);
        QCOMPARE(config.userList(), QStringList{"alice"});
    }
    const QByteArray headacheLink =
        "  <symptom date=\"" + date(kFirstVisit) + "\" duration=\"5\">" + r.headache.toUtf8() + "</symptom>\n";
    QVERIFY(TestFiles::write(r.headache, symptomXml("Headache", "Throbbing temples", {r.smithers, r.jones})));
    QVERIFY(TestFiles::write(r.fever, symptomXml("Fever", "High temperature", {})));
    QVERIFY(TestFiles::write(r.aspirin, "<drug>\n <date>" + date(kFiled) +
                                            "</date>\n <name>Aspirin</name>\n <duration>14</duration>\n" +
                                            links({r.smithers}) + "</drug>\n"));
    QVERIFY(TestFiles::write(
        r.smithers, appointmentXml("Dr Smithers", kFirstVisit, headacheLink,
                                   "  <drug dosage=\"2\" duration=\"7\">" + r.aspirin.toUtf8() + "</drug>\n")));
    QVERIFY(TestFiles::write(r.jones, appointmentXml("Dr Jones", kSecondVisit, headacheLink, {},
                                                     "  <link>" + r.knee.toUtf8() + "</link>\n")));
    QVERIFY(TestFiles::write(r.kneePicture, PictureTaking::jpeg()));
    QVERIFY(TestFiles::write(r.cough, symptomXml("Cough", "Dry, at night", {r.kept})));
    QVERIFY(TestFiles::write(r.kept, appointmentXml("Dr Okafor", kSecondVisit,
                                                    "  <symptom date=\"" + date(kSecondVisit) + "\" duration=\"3\">" +
                                                        r.cough.toUtf8() + "</symptom>\n",
                                                    {})));
    QVERIFY(TestFiles::write(r.knee, "<investigation>\n <date>" + date(kFiled) +
                                         "</date>\n <time>09:05:07</time>\n <type>12</type>\n"
                                         " <details>Left knee</details>\n <report>" +
                                         r.kneePicture.toUtf8() + "</report>\n" + links({r.jones}) +
                                         "</investigation>\n"));
    QVERIFY(IndexFiling::file(r.folder, r.headacheEntry(), QStringLiteral("Throbbing temples")));
    QVERIFY(IndexFiling::file(r.folder, IndexItem(kFiled, r.fever, 1, QStringLiteral("")),
                              QStringLiteral("High temperature")));
    QVERIFY(
        IndexFiling::file(r.folder, IndexItem(kFiled, r.aspirin, 3, QStringLiteral("")), QStringLiteral("Aspirin")));
    QVERIFY(IndexFiling::file(r.folder, r.smithersEntry(), QStringLiteral("Dr Smithers")));
    QVERIFY(IndexFiling::file(r.folder, IndexItem(kSecondVisit, r.jones, 0, QString()), QStringLiteral("Dr Jones")));
    QVERIFY(IndexFiling::file(r.folder, r.kneeEntry(), QStringLiteral("Left knee")));
    QVERIFY(IndexFiling::file(r.folder, r.coughEntry(), QStringLiteral("Dry, at night")));
    QMultiMap<QDate, QString> list;
    list.insert(kFirstVisit, r.smithers);
    list.insert(kSecondVisit, r.jones);
    QVERIFY(TestFiles::write(r.folder + QStringLiteral("appoint_list"), AppointmentMap::toBytes(list)));
    QVERIFY(TestFiles::write(r.folder + QStringLiteral("disease.xml"),
                             TestFiles::read(TestFiles::dataPath("diseases/heart-attack.xml"))));
    const QMap<QString, QByteArray> kept = personsFiles();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        QVERIFY(TestFiles::write(r.root + it.key(), it.value()));
}

// Answers the next modal dialog with `answer` while `button` of `window` is
// tapped; false when the dialog did not come or another one did.
bool answered(QWidget* window, int kindRow, const QString& button, const ModalScript::Step& answer)
{
    ModalScript script;
    script.then(answer);
    AppointmentKit::field<QComboBox>(window)->setCurrentIndex(kindRow);
    return AppointmentKit::tap(window, button) && script.done() && script.unexpected.isEmpty();
}

// Writes `bytes` into the new file `path` as the camera window does, from a
// process of its own: none of it is a call of this process.
bool writeAsCamera(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        int(::syscall(SYS_openat, AT_FDCWD, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd < 0)
        return false;
    const bool written = ::syscall(SYS_write, fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::syscall(SYS_close, fd);
    return written;
}

// The name of the picture that the edit of the knee takes: named after the
// moment, it differs from run to run.
const char kTaken[] = "alice/taken.jpg";

// The operations, as the program's windows run them; each returns whether
// it reported success.
using Operation = std::function<bool(const Record&)>;

QMap<QString, Operation> operations()
{
    QMap<QString, Operation> all;
    all.insert(QStringLiteral("symptom linked by two appointments deleted"),
               [](const Record& r) { return DeleteWid(r.folder.chopped(1), r.headacheEntry()).deleted(); });
    all.insert(QStringLiteral("appointment with links deleted"),
               [](const Record& r) { return DeleteWid(r.folder.chopped(1), r.smithersEntry()).deleted(); });
    all.insert(QStringLiteral("symptom keyword text edited"), [](const Record& r) {
        EditSymptomWid form(r.folder, r.headacheEntry());
        form.show();
        QLineEdit* line = form.findChild<QLineEdit*>();
        if (!line)
            return false;
        line->setText(QStringLiteral("Pressure behind the eyes"));
        form.perform_save();
        return !form.isVisible();
    });
    all.insert(QStringLiteral("appointment date and links edited"), [](const Record& r) {
        QPointer<QWidget> form = new EditAppointmentWid(r.folder, r.smithersEntry());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form->findChild<QDateEdit*>()->setDate(QDate(2024, 9, 2));
        // The headache's link goes, the fever's comes.
        const bool dropped = answered(form, 0, QStringLiteral("View/Delete Links"), [](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>();
            if (list && list->count() > 0)
                list->item(0)->setSelected(true);
            AppointmentKit::tap(dialog, QStringLiteral("Delete selected links"));
            static_cast<QDialog*>(dialog)->accept();
        });
        const bool added =
            answered(form, 0, QStringLiteral("Add Links"), AppointmentKit::pickLink(QStringLiteral("Fever"), {3}));
        if (!dropped || !added || !AppointmentKit::tap(form, QStringLiteral("Save")))
            return false;
        const bool closed = form && !form->isVisible();
        delete form;
        return closed;
    });
    all.insert(QStringLiteral("symptom linked from a folder outside the user's deleted"),
               [](const Record& r) { return DeleteWid(r.folder.chopped(1), r.coughEntry()).deleted(); });
    all.insert(QStringLiteral("investigation with its report picture deleted"),
               [](const Record& r) { return DeleteWid(r.folder.chopped(1), r.kneeEntry()).deleted(); });
    all.insert(QStringLiteral("investigation edited with a new report picture"), [](const Record& r) {
        QPointer<EditInvestigationWid> form = new EditInvestigationWid(r.folder, r.kneeEntry());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QPushButton* capture = nullptr;
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (button->text().startsWith(QLatin1String("Capture")))
                capture = button;
        }
        if (!capture)
            return false;
        QTest::mouseClick(capture, Qt::LeftButton);
        const QList<StillCam*> cameras = form->findChildren<StillCam*>();
        QPointer<StillCam> camera = cameras.isEmpty() ? nullptr : cameras.constLast();
        if (!camera)
            return false;
        camera->completed();
        if (!QTest::qWaitFor([&] { return camera.isNull(); }) || form->reportPath().isEmpty() ||
            !writeAsCamera(form->reportPath(), PictureTaking::jpeg()) ||
            !AppointmentKit::tap(form, QStringLiteral("SAVE")))
            return false;
        const bool closed = form && !form->isVisible();
        delete form;
        return closed;
    });
    all.insert(QStringLiteral("new symptom"), [](const Record& r) {
        AddSymptomWid form(r.folder.chopped(1));
        form.show();
        QLineEdit* line = form.findChild<QLineEdit*>();
        QTextEdit* description = form.findChild<QTextEdit*>();
        if (!line || !description)
            return false;
        line->setText(QStringLiteral("Stiff neck"));
        description->setPlainText(QStringLiteral("Neck ache"));
        form.perform_save();
        return !form.isVisible();
    });
    all.insert(QStringLiteral("new appointment linking a symptom and a drug"), [](const Record& r) {
        QPointer<QWidget> form = new AddAppointmentWid(r.folder.chopped(1));
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        AppointmentKit::nameLine(form)->setText(QStringLiteral("Dr Ramanathan"));
        AppointmentKit::field<QDateTimeEdit>(form)->setDateTime(QDateTime(QDate(2024, 10, 7), QTime(14, 0)));
        const bool linked =
            answered(form, 0, QStringLiteral("Add Link"), AppointmentKit::pickLink(QStringLiteral("Fever"), {2})) &&
            answered(form, 1, QStringLiteral("Add Link"), AppointmentKit::pickLink(QStringLiteral("Aspirin"), {1, 5}));
        if (!linked || !AppointmentKit::tap(form, QStringLiteral("Add")))
            return false;
        const bool closed = form && !form->isVisible();
        delete form;
        return closed;
    });
    // The main window on alice's record, the link-disease dialog choosing
    // the first disease of "disease.xml", heart_attack, for the headache.
    all.insert(QString::fromLatin1(kLinkDisease), [](const Record& r) {
        std::unique_ptr<MainWidget> window;
        {
            ModalScript start;
            start.chooseAndLogIn(QStringLiteral("alice"), QString::fromLatin1(kPassword));
            window = std::make_unique<MainWidget>();
            if (!start.done() || !start.unexpected.isEmpty())
                return false;
        }
        ModalScript script;
        script.then([](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>();
            if (!list || list->count() == 0 || list->item(0)->text() != QLatin1String("heart_attack"))
                return;
            list->setCurrentRow(0);
            ModalScript::clickButton(QStringLiteral("Choose"))(dialog);
        });
        window->showLinkDisease(r.headacheEntry());
        // Any message box would tell of a link that was not made.
        return script.done() && script.unexpected.isEmpty() &&
               script.seen == QStringList{QStringLiteral("LinkDiseaseDialog | ")};
    });
    // A batch of the data root, not of the user folder: used only for what
    // it leaves in the data root.
    all.insert(QString::fromLatin1(kNewUser), [](const Record& r) {
        QDir root(r.root);
        NewUserDialog dialog(&root);
        const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
        if (fields.size() != 2)
            return false;
        fields.at(0)->setText(QStringLiteral("bob"));
        fields.at(1)->setText(QStringLiteral("a password"));
        dialog.config_user();
        return dialog.result() == QDialog::Accepted;
    });
    return all;
}

// The child: runs one operation on the data root, prints every call it
// counted, one a line, and ends with 0 when the operation reported success.
int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Record record(QFile::decodeName(argv[3]));
    const QMap<QString, Operation> all = operations();
    const auto operation = all.find(QString::fromUtf8(argv[2]));
    const bool saved = operation != all.end() && (*operation)(record);
    for (const QString& call : KillPoint::calls())
        std::printf("%s\n", call.toUtf8().constData());
    std::fflush(stdout);
    return saved ? 0 : 1;
}

// The data root's files for comparing: config.xml's counters taken out, and
// a report picture taken for the knee named kTaken wherever it stands.
QMap<QString, QByteArray> comparable(const QString& root)
{
    QMap<QString, QByteArray> files = TestFiles::tree(root);
    static const QRegularExpression picture(QStringLiteral("^alice/[0-9]+\\.jpg$"));
    const QString fixed = Record(root).kneePicture.mid(root.size());
    for (const QString& name : files.keys()) {
        if (name == fixed || !picture.match(name).hasMatch())
            continue;
        files.insert(QString::fromLatin1(kTaken), files.take(name));
        for (QByteArray& bytes : files)
            bytes.replace((root + name).toUtf8(), (root + QString::fromLatin1(kTaken)).toUtf8());
    }
    auto config = files.find(QStringLiteral("config.xml"));
    if (config != files.end()) {
        static const QRegularExpression counters(QStringLiteral("<id>.*</id>"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        *config = QString::fromUtf8(*config).replace(counters, QStringLiteral("<id/>")).toUtf8();
    }
    return files;
}

// One home with a data root in it, laid out anew for each run of a child.
// Several are used at once; each has its own undisturbed run, since the
// record's files name their paths whole.
struct Slot {
    QString home;
    // Ends in "/".
    QString root;
    QMap<QString, QByteArray> start;
    QMap<QString, QByteArray> startSettings;
    // The data root before the operation and after it, as comparable() gives
    // them.
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
    std::unique_ptr<QProcess> child;
    int at = 0;

    QString settings() const { return home + QStringLiteral("/.config/"); }
};

bool startChild(Slot& slot, const QString& operation, int killAt)
{
    if (!TestFiles::lay(slot.root, slot.start) || !TestFiles::lay(slot.settings(), slot.startSettings))
        return false;
    slot.at = killAt;
    slot.child = std::make_unique<QProcess>();
    QProcessEnvironment env = KillPoint::environment(ShellFixture::childEnvironment(), slot.root.chopped(1), killAt);
    env.insert(QStringLiteral("HOME"), slot.home);
    // Attributes are written in the order of a hash: the same seed in every
    // child gives every run the same bytes.
    env.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    slot.child->setProcessEnvironment(env);
    slot.child->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChild), operation, slot.root});
    return slot.child->waitForStarted(30000) && slot.child->processId() > 0;
}

// What is wrong with the data root `now` after a kill and the next opening,
// given the slot's states before and after; empty when nothing is.
using Check = std::function<QString(const Slot& slot, const QMap<QString, QByteArray>& now)>;

// Runs `operation` undisturbed, which must report success, and then killed
// before each call it made (and once past the last), each time on a fresh
// copy of the data root and of the home's ".config" (the password file);
// after each kill the user folder "alice" is opened as at start-up and
// `check` looks at what the root holds. Failures go to `failures`, one a
// kill point; returns the number of kill points.
int killAtEveryCall(const QString& home, const QString& operation, const Check& check, QStringList* failures,
                    std::vector<Slot>* used)
{
    std::vector<Slot>& homes = *used;
    homes.resize(size_t(qBound(1, QThread::idealThreadCount() / 2, 4)));
    for (size_t i = 0; i < homes.size(); ++i) {
        Slot& slot = homes[i];
        slot.home = home + QStringLiteral("/slot%1").arg(i);
        slot.root = slot.home + QStringLiteral("/root/");
        makeRecord(Record(slot.root));
        if (QTest::currentTestFailed() || !QDir().mkpath(slot.settings()))
            return 0;
        // For the main window: the home names the data root, and alice has
        // a password to log in with.
        PassMan passwords(slot.settings() + QStringLiteral(".nurvopass"));
        passwords.load();
        passwords.addUser(QStringLiteral("alice"), QString::fromLatin1(kPassword));
        if (!TestFiles::write(slot.home + QStringLiteral("/.dedozur-config"),
                              ConfigDialog::encodeRootPath(slot.root)) ||
            !passwords.save()) {
            *failures << QStringLiteral("the home for the main window could not be made");
            return 0;
        }
        slot.start = TestFiles::tree(slot.root);
        slot.startSettings = TestFiles::tree(slot.settings());
        slot.before = comparable(slot.root);
    }

    QStringList calls;
    for (Slot& slot : homes) {
        if (!startChild(slot, operation, 0)) {
            *failures << QStringLiteral("the child did not start");
            return 0;
        }
    }
    for (Slot& slot : homes) {
        const KillPoint::Run whole = KillPoint::finish(*slot.child);
        if (!whole.finished || whole.status != 0 || whole.calls.isEmpty()) {
            *failures << QStringLiteral("undisturbed, the operation did not report success (status %1, %2 calls):\n%3")
                             .arg(whole.status)
                             .arg(whole.calls.size())
                             .arg(whole.errors);
            return 0;
        }
        if (!calls.isEmpty() && whole.calls.size() != calls.size()) {
            *failures
                << QStringLiteral("undisturbed runs made %1 and %2 calls").arg(calls.size()).arg(whole.calls.size());
            return 0;
        }
        calls = whole.calls;
        slot.after = comparable(slot.root);
    }

    const int points = int(calls.size()) + 1;
    for (int first = 1; first <= points; first += int(homes.size())) {
        const int last = qMin(points, first + int(homes.size()) - 1);
        for (int at = first; at <= last; ++at) {
            if (!startChild(homes[size_t(at - first)], operation, at)) {
                *failures << QStringLiteral("call %1: the child did not start").arg(at);
                return points;
            }
        }
        for (int at = first; at <= last; ++at) {
            Slot& slot = homes[size_t(at - first)];
            const KillPoint::Run run = KillPoint::finish(*slot.child);
            const QString call = at < points ? calls.at(at - 1) : QStringLiteral("none: past the last call");
            // Killed at each call it makes, and past the last one not at all.
            if (!run.finished || run.killed != (at < points) || (!run.killed && run.status != 0)) {
                *failures << QStringLiteral("call %1 (%2): the child %3, status %4:\n%5")
                                 .arg(at)
                                 .arg(call, run.killed ? "was killed" : "was not killed")
                                 .arg(run.status)
                                 .arg(run.errors);
                continue;
            }
            const Record record(slot.root);
            // As at start-up: a change of users first (its password file is
            // the slot's), then the user's record.
            const QByteArray home = qgetenv("HOME");
            qputenv("HOME", slot.home.toLocal8Bit());
            const bool users = UserStore(slot.root).recover();
            qputenv("HOME", home);
            if (!users) {
                *failures << QStringLiteral("call %1 (%2): the data root did not open").arg(at).arg(call);
                continue;
            }
            if (!FileBatch::recover(record.folder.chopped(1), slot.root.chopped(1))) {
                *failures << QStringLiteral("call %1 (%2): the record did not open").arg(at).arg(call);
                continue;
            }
            const QString wrong = check(slot, comparable(slot.root));
            if (!wrong.isEmpty())
                *failures << QStringLiteral("killed before call %1 (%2): %3").arg(at).arg(call, wrong);
        }
    }
    return points;
}

// The failures, every one written out in full (a test's message is cut
// short), and a line that sums them up.
QString report(const QStringList& failures, int points)
{
    for (const QString& failure : failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return QStringLiteral("%1 of %2 kill points leave the data root wrong (each told above)")
        .arg(failures.size())
        .arg(points);
}

} // namespace

class TestKilledSaves : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEveryCall_data();
    void killedAtEveryCall();
    void killedUserAdditionLeavesNoCopy();
};

void TestKilledSaves::killedAtEveryCall_data()
{
    QTest::addColumn<QString>("operation");
    // A file of the data root that the operation removes, and one that it
    // leaves there in the end; empty for none.
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QString>("made");
    // Files that the operation must change, when naming them says more than
    // that the data root changed.
    QTest::addColumn<QStringList>("changed");
    const QMap<QString, QStringList> changes = {
        {QString::fromLatin1(kLinkDisease), {QStringLiteral("alice/disease.xml"), QStringLiteral("alice/index")}}};
    const QMap<QString, QPair<QString, QString>> effects = {
        {QStringLiteral("investigation with its report picture deleted"),
         {QStringLiteral("alice/1700000000000.jpg"), QString()}},
        {QStringLiteral("investigation edited with a new report picture"),
         {QStringLiteral("alice/1700000000000.jpg"), QString::fromLatin1(kTaken)}}};
    for (const QString& name : operations().keys()) {
        if (name != QLatin1String(kNewUser))
            QTest::newRow(qPrintable(name))
                << name << effects.value(name).first << effects.value(name).second << changes.value(name);
    }
}

void TestKilledSaves::killedAtEveryCall()
{
    QFETCH(QString, operation);
    QFETCH(QString, gone);
    QFETCH(QString, made);
    QFETCH(QStringList, changed);
    TestHome home;
    QVERIFY(home.isValid());
    QStringList failures;
    std::vector<Slot> homes;
    const int points = killAtEveryCall(
        QFileInfo(home.home()).canonicalFilePath(), operation,
        [operation](const Slot& slot, const QMap<QString, QByteArray>& found) {
            // A save killed before its record was written leaves a copy
            // beside each file it had begun, and the opening of the user
            // folder cannot know of a folder outside it: there the copy
            // waits for the next save of its file, which removes it.
            static const QRegularExpression outsideCopy(
                QStringLiteral("^kept/\\.app9\\.xml\\.dovid-save-[0-9a-f]{8}$"));
            QMap<QString, QByteArray> now = found;
            now.removeIf([](const auto& file) { return outsideCopy.match(file.key()).hasMatch(); });
            if (operation == QLatin1String(kLinkDisease))
                now.remove(QString::fromLatin1(kRootLock));
            if (now == slot.before || now == slot.after)
                return QString();
            // A picture the camera wrote before the save began is the
            // form's, there before the save as after it.
            QMap<QString, QByteArray> withoutTaken = now;
            const QByteArray taken = withoutTaken.take(QString::fromLatin1(kTaken));
            if (!taken.isNull() && taken == slot.after.value(kTaken) && withoutTaken == slot.before)
                return QString();
            return "against the state before:\n" + TestFiles::differences(now, slot.before) +
                   "\nagainst the state after:\n" + TestFiles::differences(now, slot.after);
        },
        &failures, &homes);
    QVERIFY2(failures.isEmpty(), qPrintable(report(failures, points)));
    QVERIFY(!homes.empty());
    QVERIFY2(homes.front().after != homes.front().before, "the operation changed nothing");
    if (!gone.isEmpty())
        QVERIFY(homes.front().before.contains(gone) && !homes.front().after.contains(gone));
    if (!made.isEmpty())
        QCOMPARE(homes.front().after.value(made), PictureTaking::jpeg());
    for (const QString& file : changed) {
        QVERIFY2(homes.front().before.contains(file) && homes.front().after.contains(file) &&
                     homes.front().after.value(file) != homes.front().before.value(file),
                 qPrintable(file));
    }
    const QMap<QString, QByteArray> kept = personsFiles();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        QCOMPARE(homes.front().after.value(it.key()), it.value());
}

// A new user's addition writes config.xml in the data root, in one batch
// with the folder and index it makes; wherever it is killed, the next
// opening leaves config.xml as it was or as the addition made it, and no
// copy of it, nor any other file in the root.
void TestKilledSaves::killedUserAdditionLeavesNoCopy()
{
    TestHome home;
    QVERIFY(home.isValid());
    QStringList failures;
    std::vector<Slot> homes;
    const int points = killAtEveryCall(
        QFileInfo(home.home()).canonicalFilePath(), QString::fromLatin1(kNewUser),
        [](const Slot& slot, const QMap<QString, QByteArray>& now) {
            const QString config = QStringLiteral("config.xml");
            if (now.value(config) != slot.before.value(config) && now.value(config) != slot.after.value(config))
                return QStringLiteral("config.xml is neither the old one nor the new one");
            // The new user's folder aside, the root is as it was.
            QMap<QString, QByteArray> outside = now;
            outside.removeIf([](const auto& file) { return file.key().startsWith(QLatin1String("bob/")); });
            outside.insert(config, slot.before.value(config));
            return outside == slot.before ? QString()
                                          : "in the data root:\n" + TestFiles::differences(outside, slot.before);
        },
        &failures, &homes);
    QVERIFY2(failures.isEmpty(), qPrintable(report(failures, points)));
    QVERIFY(!homes.empty());
    QVERIFY(homes.front().after.value("config.xml") != homes.front().before.value("config.xml"));
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], kChild) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestKilledSaves test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedsaves.moc"
