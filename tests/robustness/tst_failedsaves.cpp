// Every save path made to fail part-way: nothing fits, one byte fits, half
// the new file fits, all but its last byte fits. Each time the old file must
// still be there byte for byte, no other file may be left beside it, the
// caller must see the failure where it is told of it, and the same save must give
// exactly the bytes of an undisturbed save once there is room again.

#include "failingrename.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "markuppath.h"
#include "testhome.h"

#include "../records/samples.h"

#include "passman.h"
#include "records/appointmentmap.h"
#include "records/config.h"
#include "records/drug.h"
#include "records/idgen.h"
#include "records/linkeditem.h"
#include "records/symptom.h"
#include "records/xdrug.h"
#include "records/xsymptom.h"
#include "search-engine/diseaselinking.h"
#include "search-engine/engine.h"
#include "search-engine/indexfiling.h"
#include "search-engine/xdisease.h"
#include "records/appointment.h"
#include "ui/Appointment/edit/editappointmentwid.h"
#include "ui/Drug/edit/editdrugwid.h"
#include "ui/deletewid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QErrorMessage>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

// One save path: the file it replaces, how to set up the old state in a
// fresh folder, the save itself, and what must hold after a failed save.
struct SavePath {
    QString file;
    std::function<void()> save;
    std::function<void()> checkFailed = [] {};
    // Files that may appear beside it, but only as whole copies of the old file.
    QStringList copies = {};
    // Whether a folder in place of the file stops the save; false where the
    // save leaves a file it cannot read alone and goes on without it, so
    // that other files may change.
    bool stopsAtFolder = true;
};

using Factory = std::function<SavePath(const QString& folder)>;

QByteArray configWith(const QString& root, const QString& symptomCounter, const QStringList& users)
{
    QByteArray xml = "<config>\n <id>\n  <symptom>" + symptomCounter.toUtf8() +
                     "</symptom>\n  <appointment>0</appointment>\n  <allergen>0</allergen>\n  <drug>0</drug>\n"
                     "  <investigation>0</investigation>\n  <surgery>0</surgery>\n  <vaccine>0</vaccine>\n"
                     "  <familyhistory>0</familyhistory>\n </id>\n <users>\n";
    for (const QString& user : users)
        xml += "  <" + user.toUtf8() + ">" + (root + user).toUtf8() + "/</" + user.toUtf8() + ">\n";
    return xml + " </users>\n</config>\n";
}

QByteArray indexBytes()
{
    // The index of the format's own example: flu for /u/sym1.xml, 3 January
    // 2011, no disease.
    return TestFiles::hex("00000001 00000006 0066006C0075 0025780D"
                          "00000016 002F0075002F00730079006D0031002E0078006D006C 01 00000000");
}

QByteArray drugXml(const QByteArray& name)
{
    return "<drug>\n <date>Sun Mar 9 2025</date>\n <name>" + name +
           "</name>\n <duration>14</duration>\n <linkedto>\n  <link>/u/app1.xml</link>\n </linkedto>\n</drug>\n";
}

// An index that the edit or deletion of `entry` makes a little smaller or
// larger, but never small enough for the limits of the item file.
void fileLargeIndex(const QString& folder, const IndexItem& entry)
{
    Engine engine(folder);
    engine.addItem(QStringLiteral("aspirin"), entry);
    for (int i = 0; i < 100; ++i)
        engine.addItem(QStringLiteral("filler"),
                       IndexItem(QDate(2011, 1, 3), folder + QStringLiteral("sym%1.xml").arg(i), 1, {}));
    engine.save();
}

// An open edit form of the drug "Aspirin", its name changed; a failed save
// leaves the form open with its input, and the drug as it was in the file
// and in the index.
SavePath editedDrug(const QString& folder, const QString& file)
{
    const QString item = folder + QStringLiteral("dru1.xml");
    TestFiles::write(item, drugXml("Aspirin"));
    const IndexItem entry(QDate(2025, 3, 9), item, 3, QString());
    fileLargeIndex(folder, entry);
    auto form = std::make_shared<EditDrugWid>(folder, entry);
    form->show();
    form->findChild<QLineEdit*>()->setText(QStringLiteral("Paracetamol"));
    const QByteArray index = TestFiles::read(folder + QStringLiteral("index"));
    return SavePath{file, [form] { form->performSave(); },
                    [form, item, folder, index] {
                        QVERIFY(form->isVisible());
                        QCOMPARE(TestFiles::read(item), drugXml("Aspirin"));
                        QCOMPARE(TestFiles::read(folder + QStringLiteral("index")), index);
                    }};
}

// An appointment as its format describes it, prescribing the drug at `drug`.
QByteArray prescribing(const QByteArray& doctor, const QString& drug)
{
    return "<appointment>\n <name>" + doctor + "</name>\n <date>Mon Jul 15 2024</date>\n <time>10:30:00</time>\n"
           " <symptomcomplained/>\n <drugprescribed>\n  <drug dosage=\"2\" duration=\"7\">" + drug.toUtf8() +
           "</drug>\n </drugprescribed>\n <surgeryadvised/>\n <investigationadvised/>\n</appointment>\n";
}

// The drug "Aspirin" linked by the appointments "app0.xml" and "app1.xml"
// (rewritten in this order; the second far larger than the first), and its
// deletion; a failed deletion leaves the drug, both appointments and the
// index as they were.
SavePath deletedDrug(const QString& folder, const QString& file)
{
    const QString item = folder + QStringLiteral("dru1.xml");
    const QString first = folder + QStringLiteral("app0.xml"), second = folder + QStringLiteral("app1.xml");
    const QByteArray drug = "<drug>\n <date>Sun Mar 9 2025</date>\n <name>Aspirin</name>\n <duration>14</duration>\n"
                            " <linkedto>\n  <link>" + first.toUtf8() + "</link>\n  <link>" + second.toUtf8() +
                            "</link>\n </linkedto>\n</drug>\n";
    const QByteArray small = prescribing("Dr Smith", item);
    const QByteArray large = prescribing("Dr " + QByteArray(2000, 'x'), item);
    TestFiles::write(item, drug);
    TestFiles::write(first, small);
    TestFiles::write(second, large);
    const IndexItem entry(QDate(2025, 3, 9), item, 3, QString());
    fileLargeIndex(folder, entry);
    const QByteArray index = TestFiles::read(folder + QStringLiteral("index"));
    auto deleted = std::make_shared<bool>(false);
    return SavePath{file, [folder, entry, deleted] { *deleted = DeleteWid(folder.chopped(1), entry).deleted(); },
                    [folder, item, first, second, drug, small, large, index, deleted] {
                        QVERIFY(!*deleted);
                        QCOMPARE(TestFiles::read(item), drug);
                        QCOMPARE(TestFiles::read(first), small);
                        QCOMPARE(TestFiles::read(second), large);
                        QCOMPARE(TestFiles::read(folder + QStringLiteral("index")), index);
                    }};
}

// A disease link of the symptom at sym1.xml, which saves "disease.xml" and
// the index together; `file`, one of the two, is made far larger than the
// other, so that a size limit below its new size stops it alone. Whichever
// cannot be written, neither file changes.
SavePath diseaseLink(const QString& folder, const QString& file)
{
    const IndexItem entry(QDate(2011, 1, 3), folder + QStringLiteral("sym1.xml"), 1, QString());
    QByteArray diseases = TestFiles::read(TestFiles::dataPath("diseases/heart-attack.xml"));
    if (file == folder + QStringLiteral("index")) {
        fileLargeIndex(folder, entry);
    } else {
        IndexFiling::file(folder, entry, QStringLiteral("aspirin"));
        diseases = "<diseases>\n <heart_attack>\n";
        for (int i = 0; i < 100; ++i)
            diseases += "  <file>/u/dru" + QByteArray::number(i) + ".xml</file>\n";
        diseases += " </heart_attack>\n</diseases>\n";
    }
    TestFiles::write(folder + QStringLiteral("disease.xml"), diseases);
    const QByteArray index = TestFiles::read(folder + QStringLiteral("index"));
    auto saved = std::make_shared<bool>(true);
    return SavePath{file,
                    [folder, entry, saved] {
                        *saved = DiseaseLinking::link(folder, entry, QStringLiteral("heart attack")).result ==
                                 DiseaseLinking::Result::Linked;
                    },
                    [folder, diseases, index, saved] {
                        QVERIFY(!*saved);
                        QCOMPARE(TestFiles::read(folder + QStringLiteral("disease.xml")), diseases);
                        QCOMPARE(TestFiles::read(folder + QStringLiteral("index")), index);
                    }};
}

QMap<QString, Factory> factories()
{
    QMap<QString, Factory> all;

    for (const QString& kind : Samples::kinds()) {
        all.insert(kind + QStringLiteral(" file"), [kind](const QString& folder) {
            const QString file = folder + QStringLiteral("item.xml");
            TestFiles::write(file, "<old>\n <kept>yes</kept>\n</old>\n");
            return SavePath{file, [kind, file] { Samples::writeSample(kind, file); }};
        });
    }

    all.insert(QStringLiteral("config setId"), [](const QString& root) {
        TestFiles::write(root + "config.xml", configWith(root, "41", {"Ann"}));
        return SavePath{root + "config.xml", [root] { Config(root).setId("symptom", "123456"); },
                        [root] { QCOMPARE(Config(root).getId("symptom"), QStringLiteral("41")); }};
    });
    all.insert(QStringLiteral("config addUser"), [](const QString& root) {
        TestFiles::write(root + "config.xml", configWith(root, "41", {"Ann"}));
        return SavePath{root + "config.xml",
                        [root] {
                            QString name = QStringLiteral("Someone With A Long Name");
                            Config(root).addUser(name);
                        },
                        [root] { QCOMPARE(Config(root).userList(), QStringList{"Ann"}); }};
    });
    all.insert(QStringLiteral("config removeUser"), [](const QString& root) {
        TestFiles::write(root + "config.xml", configWith(root, "41", {"Ann", "Bob"}));
        return SavePath{root + "config.xml", [root] { Config(root).removeUser("Ann"); },
                        [root] { QCOMPARE(Config(root).userList(), (QStringList{"Ann", "Bob"})); }};
    });
    all.insert(QStringLiteral("config default document"), [](const QString& root) {
        // No config.xml yet: a failed first write must not leave half a file
        // that every later Config would then take as the real one.
        return SavePath{root + "config.xml", [root] { Config config(root); },
                        [root] { QVERIFY(!QFileInfo::exists(root + "config.xml")); }};
    });
    all.insert(QStringLiteral("new item path"), [](const QString& root) {
        TestFiles::write(root + "config.xml", configWith(root, "41", {"Ann"}));
        QDir().mkpath(root + "Ann");
        auto path = std::make_shared<QString>();
        return SavePath{root + "config.xml",
                        [root, path] {
                            {
                                IdGen ids(root + "Ann");
                                *path = ids.generate(IdGen::Symptom);
                            }
                            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        },
                        [root, path] {
                            // A number whose counter could not be stored is not handed out.
                            QCOMPARE(*path, QString());
                            QCOMPARE(Config(root).getId("symptom"), QStringLiteral("41"));
                        }};
    });

    all.insert(QStringLiteral("index"), [](const QString& folder) {
        TestFiles::write(folder + "index", indexBytes());
        auto engine = std::make_shared<Engine>(folder);
        engine->load();
        for (int i = 0; i < 20; ++i)
            engine->addItem(QStringLiteral("word%1").arg(i), IndexItem(QDate(2011, 1, 3), folder + "sym2.xml", 1, {}));
        return SavePath{folder + "index", [engine] { engine->save(); },
                        [engine] {
                            // The unsaved index stays in memory for the next try.
                            QCOMPARE(engine->exactSearch("flu").size(), 1);
                            QCOMPARE(engine->partialSearch("word").size(), 20);
                        }};
    });
    all.insert(QStringLiteral("damaged index"), [](const QString& folder) {
        // The damaged bytes are put aside before the file is replaced; when
        // either write fails the damaged file must still be the only copy.
        TestFiles::write(folder + "index", QByteArray::fromHex("00000005") + QByteArray(60, 'x'));
        auto engine = std::make_shared<Engine>(folder);
        engine->load();
        engine->addItem(QStringLiteral("flu"), IndexItem(QDate(2011, 1, 3), folder + "sym1.xml", 1, {}));
        return SavePath{folder + "index", [engine] { engine->save(); }, [] {}, {QStringLiteral("index.damaged")}};
    });

    all.insert(QStringLiteral("disease list created"), [](const QString& folder) {
        // A half-written first list would read as damaged, and damaged lists
        // are never written again.
        return SavePath{folder + "disease.xml", [folder] { XDisease list(folder); },
                        [folder] { QVERIFY(!QFileInfo::exists(folder + "disease.xml")); }};
    });
    for (const QString& disease : {QStringLiteral("flu"), QStringLiteral("heart attack")}) {
        const QString row = disease == "flu" ? "disease.xml new disease" : "disease.xml second link";
        all.insert(row, [disease](const QString& folder) {
            TestFiles::write(folder + "disease.xml", TestFiles::read(TestFiles::dataPath("diseases/heart-attack.xml")));
            auto result = std::make_shared<XDisease::Result>(XDisease::Added);
            return SavePath{folder + "disease.xml",
                            [folder, disease, result] { *result = XDisease(folder).addFile(disease, "/u/dru2.xml"); },
                            [folder, result] {
                                // Reported, so that the item is not filed under a
                                // disease the list does not hold.
                                QCOMPARE(*result, XDisease::NotSaved);
                                QCOMPARE(XDisease(folder).diseases(), QStringList{"heart_attack"});
                            }};
        });
    }
    // The saves of an appointment: the back-links in the items it links,
    // its index entry, and the pair in "appoint_list".
    all.insert(QStringLiteral("back-link added"), [](const QString& folder) {
        const QString file = folder + "sym1.xml";
        Symptom symptom;
        symptom.setDescription("Headache");
        symptom.addLink(folder + "app1.xml");
        XSymptom(&symptom, file).write();
        return SavePath{file, [folder, file] { LinkedItem::addBackLink(1, file, folder + "app2.xml"); },
                        [folder, file] {
                            Symptom read;
                            QVERIFY(XSymptom(&read, file).read());
                            QCOMPARE(read.links(), QStringList{folder + "app1.xml"});
                        }};
    });
    all.insert(QStringLiteral("back-link removed"), [](const QString& folder) {
        const QString file = folder + "dru1.xml";
        Drug drug;
        drug.setName("Aspirin");
        drug.addLink(folder + "app1.xml");
        drug.addLink(folder + "app2.xml");
        XDrug(&drug, file).write();
        return SavePath{file, [folder, file] { LinkedItem::removeBackLink(3, file, folder + "app1.xml"); },
                        [folder, file] {
                            Drug read;
                            QVERIFY(XDrug(&read, file).read());
                            QCOMPARE(read.links().size(), 2);
                        }};
    });
    all.insert(QStringLiteral("appointment index entry"), [](const QString& folder) {
        TestFiles::write(folder + "index", indexBytes());
        auto saved = std::make_shared<bool>(true);
        return SavePath{folder + "index",
                        [folder, saved] {
                            *saved = IndexFiling::file(folder, IndexItem(QDate(2011, 1, 1), folder + "app1.xml", 0, {}),
                                                       QStringLiteral("Grace Hopper"));
                        },
                        [saved] { QVERIFY(!*saved); }};
    });
    all.insert(QStringLiteral("appointment index moved"), [](const QString& folder) {
        const IndexItem old(QDate(2011, 1, 1), folder + "app1.xml", 0, QStringLiteral("Flu"));
        IndexFiling::file(folder, old, QStringLiteral("Grace Hopper"));
        auto saved = std::make_shared<bool>(true);
        return SavePath{folder + "index",
                        [folder, old, saved] {
                            *saved = IndexFiling::refile(folder, old, QStringLiteral("Grace Hopper"),
                                                         IndexItem(QDate(2012, 2, 2), old.location(), 0, old.disease()),
                                                         QStringLiteral("Ada Lovelace"));
                        },
                        [saved] { QVERIFY(!*saved); }};
    });
    all.insert(QStringLiteral("appointment map"), [](const QString& folder) {
        const QString file = folder + "appoint_list";
        TestFiles::write(file, TestFiles::read(TestFiles::dataPath("appointments/several-dates.appoint_list")));
        auto map = std::make_shared<AppointmentMap>(file);
        map->load();
        map->insert(QDate(2011, 1, 1), folder + "app5.xml");
        auto saved = std::make_shared<bool>(true);
        return SavePath{file, [map, saved] { *saved = map->save(); },
                        [map, saved] {
                            QVERIFY(!*saved);
                            // The pair waits in memory for the next try.
                            QCOMPARE(map->map().size(), 5);
                        }};
    });
    all.insert(QStringLiteral("damaged appointment map"), [](const QString& folder) {
        const QString file = folder + "appoint_list";
        TestFiles::write(file, TestFiles::hex("00000003 0025780B 00000022 002F0064"));
        auto map = std::make_shared<AppointmentMap>(file);
        map->load();
        map->insert(QDate(2011, 1, 1), folder + "app5.xml");
        return SavePath{file, [map] { map->save(); }, [] {}, {QStringLiteral("appoint_list.damaged")}};
    });

    all.insert(QStringLiteral("password file"), [](const QString& folder) {
        const QString file = folder + ".nurvopass";
        TestFiles::write(file, TestFiles::read(TestFiles::dataPath("users/bob-alice.nurvopass")));
        auto passwords = std::make_shared<PassMan>(file);
        passwords->load();
        passwords->addUser("carol", "x");
        auto saved = std::make_shared<bool>(false);
        return SavePath{file, [passwords, saved] { *saved = passwords->save(); },
                        [passwords, saved] {
                            QVERIFY(!*saved);
                            QVERIFY(passwords->checkPassword("carol", "x"));
                        }};
    });
    all.insert(QStringLiteral("password change"), [](const QString& folder) {
        const QString file = folder + ".nurvopass";
        TestFiles::write(file, TestFiles::read(TestFiles::dataPath("users/bob-alice.nurvopass")));
        // The lock file beside it is there from the first use on.
        PassMan(file).load();
        return SavePath{file,
                        [file] {
                            PassMan passwords(file);
                            passwords.load();
                            passwords.removeUser("bob");
                            passwords.addUser("bob", "new password");
                            passwords.save();
                        },
                        [file] {
                            PassMan passwords(file);
                            passwords.load();
                            QVERIFY(!passwords.checkPassword("bob", "new password"));
                        }};
    });

    // Editing an item rewrites its file, then the index; deleting one saves
    // the index, then removes the file.
    all.insert(QStringLiteral("edited item file"), [](const QString& folder) {
        return editedDrug(folder, folder + QStringLiteral("dru1.xml"));
    });
    all.insert(QStringLiteral("edited item index"), [](const QString& folder) {
        return editedDrug(folder, folder + QStringLiteral("index"));
    });
    // A deletion rewrites the appointments that link the item, saves the
    // index, then removes the file; whichever write fails, every file is put
    // back as it was.
    all.insert(QStringLiteral("deleted item index"), [](const QString& folder) {
        return deletedDrug(folder, folder + QStringLiteral("index"));
    });
    all.insert(QStringLiteral("deleted item back-link"), [](const QString& folder) {
        SavePath path = deletedDrug(folder, folder + QStringLiteral("app1.xml"));
        // A linking appointment that cannot be read is left alone, and the
        // deletion goes on without it.
        path.stopsAtFolder = false;
        return path;
    });

    all.insert(QStringLiteral("disease link index"),
               [](const QString& folder) { return diseaseLink(folder, folder + QStringLiteral("index")); });
    all.insert(QStringLiteral("disease link list"),
               [](const QString& folder) { return diseaseLink(folder, folder + QStringLiteral("disease.xml")); });

    // A cut-off map whose first pair is whole: that pair goes into the new
    // file with the new one.
    all.insert(QStringLiteral("cut-off appointment map"), [](const QString& folder) {
        const QString file = folder + "appoint_list";
        TestFiles::write(file, TestFiles::hex("00000002 0025780B 00000004 002F0061 0025780A 00000004 002F"));
        auto map = std::make_shared<AppointmentMap>(file);
        map->load();
        map->insert(QDate(2011, 1, 3), folder + "app5.xml");
        return SavePath{file, [map] { map->save(); },
                        [map] { QCOMPARE(map->map().values(QDate(2011, 1, 1)), QStringList{"/a"}); },
                        {QStringLiteral("appoint_list.damaged")}};
    });
    return all;
}

// A save of several files in which `shrunk` gets smaller, and a file that
// it writes after `shrunk` is far larger. At a size limit between the old
// and the new size of `shrunk` its new bytes fit and its old ones do not.
struct SeveralFiles {
    QString shrunk;
    std::function<void()> save;
    // What the user was told of the failed save.
    std::function<QString()> told;
};

using SeveralFactory = std::function<SeveralFiles(const QString& folder)>;

// The texts of the error windows over `form`.
QString errorsOver(QWidget* form)
{
    QStringList texts;
    for (QErrorMessage* message : form->findChildren<QErrorMessage*>())
        texts << message->findChild<QTextEdit*>()->toPlainText();
    return texts.join(QLatin1Char('\n'));
}

QMap<QString, SeveralFactory> severalFiles()
{
    QMap<QString, SeveralFactory> all;
    // The drug's deletion rewrites its second appointment, which loses the
    // drug's link, and then saves the index.
    all.insert(QStringLiteral("deletion"), [](const QString& folder) {
        const QString item = folder + QStringLiteral("dru1.xml");
        const QString appointment = folder + QStringLiteral("app1.xml");
        TestFiles::write(item, drugXml("Aspirin").replace("/u/app1.xml", appointment.toUtf8()));
        TestFiles::write(appointment, prescribing("Dr " + QByteArray(2000, 'x'), item));
        const IndexItem entry(QDate(2025, 3, 9), item, 3, QString());
        fileLargeIndex(folder, entry);
        auto message = std::make_shared<QString>();
        return SeveralFiles{appointment,
                            [folder, entry, message] {
                                DeleteWid deletion(folder.chopped(1), entry);
                                *message = deletion.deleted() ? QString() : deletion.message();
                            },
                            [message] { return *message; }};
    });
    // The drug's edit form gives it a shorter name, then moves its index
    // entry.
    all.insert(QStringLiteral("item edit"), [](const QString& folder) {
        const QString item = folder + QStringLiteral("dru1.xml");
        TestFiles::write(item, drugXml("Acetylsalicylic acid " + QByteArray(2000, 'x')));
        const IndexItem entry(QDate(2025, 3, 9), item, 3, QString());
        fileLargeIndex(folder, entry);
        auto form = std::make_shared<EditDrugWid>(folder, entry);
        form->show();
        form->findChild<QLineEdit*>()->setText(QStringLiteral("Aspirin"));
        return SeveralFiles{item, [form] { form->performSave(); }, [form] { return errorsOver(form.get()); }};
    });
    // The appointment's edit form gives it a shorter doctor's name and a new
    // date: its file, its index entry and its pair in "appoint_list".
    all.insert(QStringLiteral("appointment edit"), [](const QString& folder) {
        const QString drug = folder + QStringLiteral("dru1.xml");
        const QString appointment = folder + QStringLiteral("app1.xml");
        TestFiles::write(drug, drugXml("Aspirin").replace("/u/app1.xml", appointment.toUtf8()));
        TestFiles::write(appointment, prescribing("Dr " + QByteArray(2000, 'x'), drug));
        const IndexItem entry(QDate(2024, 7, 15), appointment, 0, QString());
        fileLargeIndex(folder, entry);
        QMultiMap<QDate, QString> list;
        list.insert(QDate(2024, 7, 15), appointment);
        TestFiles::write(folder + QStringLiteral("appoint_list"), AppointmentMap::toBytes(list));
        auto form = std::make_shared<EditAppointmentWid>(folder, entry);
        form->show();
        form->findChild<QLineEdit*>()->setText(QStringLiteral("Dr Who"));
        form->findChild<QDateEdit*>()->setDate(QDate(2024, 8, 1));
        return SeveralFiles{appointment, [form] { form->performSave(); },
                            [form] { return errorsOver(form.get()); }};
    });
    return all;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The folder's entries, less the copies that the save path may leave; each
// of those must hold `old` whole.
QStringList withoutCopies(const SavePath& attempt, const QString& folder, const QByteArray& old)
{
    QStringList after = entries(folder);
    for (const QString& copy : attempt.copies) {
        if (after.removeOne(copy) && TestFiles::read(folder + copy) != old)
            after.append(copy + QStringLiteral(" (not a whole copy)"));
    }
    return after;
}

} // namespace

// Failure injection for every file the program writes.
class TestFailedSaves : public QObject {
    Q_OBJECT

private slots:
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void unreplaceableFileStays_data();
    void unreplaceableFileStays();
    void failedSaveOfSeveralFiles_data();
    void failedSaveOfSeveralFiles();
    void failedReplacementIsPutBack_data();
    void failedReplacementIsPutBack();
    void handMadeCopiesStay_data();
    void handMadeCopiesStay();
};

void TestFailedSaves::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("point");
    const char* const points[] = {"nothing fits", "one byte fits", "half fits", "all but the last byte fit"};
    for (const QString& path : factories().keys()) {
        for (int point = 0; point < 4; ++point)
            QTest::newRow(qPrintable(path + ", " + points[point])) << path << point;
    }
}

void TestFailedSaves::failedSaveKeepsOldFile()
{
    QFETCH(QString, path);
    QFETCH(int, point);
    const Factory factory = factories().value(path);
    TestHome home;
    const QString folder = home.dataRoot();

    // An undisturbed save first, for the size and the bytes of the new file.
    QByteArray wanted;
    {
        QVERIFY(QDir().mkpath(folder));
        SavePath undisturbed = factory(folder);
        undisturbed.save();
        wanted = TestFiles::read(undisturbed.file);
        QVERIFY(!wanted.isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
    }
    const qint64 limits[] = {0, 1, wanted.size() / 2, wanted.size() - 1};

    QVERIFY(QDir().mkpath(folder));
    SavePath attempt = factory(folder);
    const bool existed = QFileInfo::exists(attempt.file);
    const QByteArray old = TestFiles::read(attempt.file);
    const QStringList before = entries(folder);
    {
        FileSizeLimit limit{rlim_t(limits[point])};
        attempt.save();
    }
    QCOMPARE(QFileInfo::exists(attempt.file), existed);
    QCOMPARE(TestFiles::read(attempt.file), old);
    QCOMPARE(withoutCopies(attempt, folder, old), before);
    attempt.checkFailed();
    if (QTest::currentTestFailed())
        return;

    attempt.save();
    QCOMPARE(TestFiles::read(attempt.file), wanted);
}

void TestFailedSaves::unreplaceableFileStays_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& path : factories().keys())
        QTest::newRow(qPrintable(path)) << path;
}

void TestFailedSaves::unreplaceableFileStays()
{
    // A folder stands where the file should be: no save may remove it, put
    // anything in it or leave anything beside it.
    QFETCH(QString, path);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    SavePath attempt = factories().value(path)(folder);
    const QByteArray old = TestFiles::read(attempt.file);
    QFile::remove(attempt.file);
    QVERIFY(TestFiles::write(attempt.file + "/marker", "kept"));
    const QStringList before = entries(folder);

    attempt.save();
    QVERIFY(QFileInfo(attempt.file).isDir());
    QCOMPARE(entries(attempt.file), QStringList{"marker"});
    QCOMPARE(TestFiles::read(attempt.file + "/marker"), QByteArray("kept"));
    if (attempt.stopsAtFolder)
        QCOMPARE(withoutCopies(attempt, folder, old), before);
}

void TestFailedSaves::failedSaveOfSeveralFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& path : severalFiles().keys())
        QTest::newRow(qPrintable(path)) << path;
}

// A failure after a file of the same save was changed: what was changed
// must not need more room to go back than its new bytes took. Either every
// file is as it was, byte for byte, or the user is told which file is not.
void TestFailedSaves::failedSaveOfSeveralFiles()
{
    QFETCH(QString, path);
    const SeveralFactory factory = severalFiles().value(path);
    TestHome home;
    const QString folder = home.dataRoot();

    qint64 oldSize = 0, newSize = 0;
    {
        QVERIFY(QDir().mkpath(folder));
        SeveralFiles undisturbed = factory(folder);
        oldSize = TestFiles::read(undisturbed.shrunk).size();
        undisturbed.save();
        newSize = TestFiles::read(undisturbed.shrunk).size();
        QVERIFY(QDir(folder).removeRecursively());
    }
    QVERIFY2(newSize > 0 && newSize < oldSize, qPrintable(QStringLiteral("%1 -> %2").arg(oldSize).arg(newSize)));

    QVERIFY(QDir().mkpath(folder));
    SeveralFiles attempt = factory(folder);
    QVERIFY(TestFiles::read(folder + QStringLiteral("index")).size() > oldSize);
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);
    {
        FileSizeLimit limit{rlim_t((oldSize + newSize) / 2)};
        attempt.save();
    }
    const QString told = attempt.told();
    QVERIFY(!told.isEmpty());
    const QMap<QString, QByteArray> after = TestFiles::tree(folder);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            QVERIFY2(told.contains(folder + it.key()), qPrintable(it.key() + QStringLiteral(" changed: ") + told));
    }
    QCOMPARE(after.keys(), before.keys());
}

void TestFailedSaves::failedReplacementIsPutBack_data()
{
    // The save, the renames it is allowed onto each file before they fail,
    // and the file that can then not be put back, if any.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("allowed");
    QTest::addColumn<QString>("unrestored");
    // The folder's path reads as markup, which the message must show as it is.
    QTest::addColumn<bool>("markup");
    QTest::newRow("deletion, the index") << "deletion" << QVariantMap{{"index", 0}} << "" << false;
    QTest::newRow("deletion, the index, then the appointment's put-back")
        << "deletion" << QVariantMap{{"index", 0}, {"app1.xml", 1}} << "app1.xml" << false;
    QTest::newRow("item edit, the index, then the item's put-back")
        << "item edit" << QVariantMap{{"index", 0}, {"dru1.xml", 1}} << "dru1.xml" << false;
    QTest::newRow("item edit, the index, then the item's put-back, in a folder that reads as markup")
        << "item edit" << QVariantMap{{"index", 0}, {"dru1.xml", 1}} << "dru1.xml" << true;
    QTest::newRow("appointment edit, the list")
        << "appointment edit" << QVariantMap{{"appoint_list", 0}} << "" << false;
}

// Every new file is written, and a rename fails part-way through putting
// them in place: the files replaced already go back; one that cannot is
// named to the user, and its old content is kept beside it.
void TestFailedSaves::failedReplacementIsPutBack()
{
    QFETCH(QString, path);
    QFETCH(QVariantMap, allowed);
    QFETCH(QString, unrestored);
    QFETCH(bool, markup);
    TestHome home;
    const QString folder = markup ? MarkupPath::make(home.home()) : home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    SeveralFiles attempt = severalFiles().value(path)(folder);
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);
    QMap<QString, int> renames;
    for (auto it = allowed.cbegin(); it != allowed.cend(); ++it)
        renames.insert(it.key(), it.value().toInt());
    {
        FailingRename failing(renames);
        attempt.save();
    }
    const QString told = attempt.told();
    QVERIFY(!told.isEmpty());
    QMap<QString, QByteArray> after = TestFiles::tree(folder);
    if (!unrestored.isEmpty()) {
        const QString kept = unrestored + QStringLiteral(".dovid-old");
        QVERIFY2(told.contains(folder + unrestored), qPrintable(told));
        QVERIFY2(told.contains(folder + kept), qPrintable(told));
        QCOMPARE(after.take(kept), before.value(unrestored));
        QVERIFY(after.value(unrestored) != before.value(unrestored));
        after.insert(unrestored, before.value(unrestored));
    }
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

void TestFailedSaves::handMadeCopiesStay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("failing");
    for (const QString& path : severalFiles().keys()) {
        QTest::newRow(qPrintable(path + ", saved")) << path << false;
        QTest::newRow(qPrintable(path + ", the index's rename fails")) << path << true;
    }
}

// The old files of a save of several files wait under a second name beside
// them: a file a person keeps under such a name (a copy of their own, or
// one an earlier save left and the user was told of) is never taken for it.
void TestFailedSaves::handMadeCopiesStay()
{
    QFETCH(QString, path);
    QFETCH(bool, failing);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    SeveralFiles attempt = severalFiles().value(path)(folder);
    QMap<QString, QByteArray> copies;
    for (const QString& name : entries(folder)) {
        for (const QString& suffix : {QStringLiteral(".dovid-old"), QStringLiteral(".dovid-old.1")}) {
            const QByteArray bytes = "a copy of " + name.toUtf8() + suffix.toUtf8();
            QVERIFY(TestFiles::write(folder + name + suffix, bytes));
            copies.insert(name + suffix, bytes);
        }
    }
    const QStringList before = entries(folder);
    {
        FailingRename renames(failing ? QMap<QString, int>{{QStringLiteral("index"), 0}} : QMap<QString, int>{});
        attempt.save();
    }
    QCOMPARE(attempt.told().isEmpty(), !failing);
    for (auto it = copies.cbegin(); it != copies.cend(); ++it)
        QCOMPARE(TestFiles::read(folder + it.key()), it.value());
    // Nothing is left beside them; only a deleted item's file may be gone.
    QStringList after = entries(folder);
    if (path == QLatin1String("deletion") && !failing)
        after.append(QStringLiteral("dru1.xml"));
    after.sort();
    QCOMPARE(after, before);
}

QTEST_MAIN(TestFailedSaves)
#include "tst_failedsaves.moc"
