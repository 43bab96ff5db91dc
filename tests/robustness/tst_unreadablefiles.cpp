// A stored file that is there but cannot be opened (no read permission, no
// file handle left) reads as empty, as a missing one does. Its owner may
// still hold everything in it, so the next save must not replace it with
// the little that was added since, nor by a default document.

#include "noopenfiles.h"
#include "noreadbypass.h"
#include "fileutil.h"
#include "testhome.h"

#include "passman.h"
#include "records/appointmentmap.h"
#include "records/config.h"
#include "records/idgen.h"
#include "search-engine/engine.h"
#include "search-engine/xdisease.h"

#include <QTest>

#include <functional>

namespace
{

// Runs a load while no file can be opened.
using Unopenable = std::function<void(const std::function<void()>& load)>;
// Saves a sound file at `path`, loads it through `unopenable`, then adds to
// it and saves with files open again; returns what that save said (true also
// when the first save failed, which fails the test).
using Road = std::function<bool(const QString& path, const Unopenable& unopenable)>;
// Uses a store whose file `path` is there but cannot be read.
using Use = std::function<void(const QString& path)>;

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Use)

class TestUnreadableFiles : public QObject
{
    Q_OBJECT

private slots:
    void neverReplaced_data();
    void neverReplaced();
    // The stores that create their file when it is missing.
    void notCreatedOver_data();
    void notCreatedOver();
};

void TestUnreadableFiles::neverReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Road>("road");

    QTest::newRow("index") << "index" << Road([](const QString& path, const Unopenable& unopenable) {
        {
            Engine engine(QFileInfo(path).absolutePath() + "/");
            engine.addItem("flu", IndexItem(QDate(2011, 1, 1), "/r/u/sym1.xml", 1, QString()));
            if (!engine.save())
                return true;
        }
        Engine engine(QFileInfo(path).absolutePath() + "/");
        unopenable([&] { engine.load(); });
        engine.addItem("cough", IndexItem(QDate(2011, 1, 2), "/r/u/sym2.xml", 1, QString()));
        return engine.save();
    });
    QTest::newRow("appointment map") << "appoint_list" << Road([](const QString& path, const Unopenable& unopenable) {
        {
            AppointmentMap map(path);
            map.insert(QDate(2011, 1, 1), "/r/u/app1.xml");
            if (!map.save())
                return true;
        }
        AppointmentMap map(path);
        unopenable([&] { map.load(); });
        map.insert(QDate(2011, 1, 2), "/r/u/app2.xml");
        return map.save();
    });
    QTest::newRow("password file") << ".nurvopass" << Road([](const QString& path, const Unopenable& unopenable) {
        {
            PassMan passwords(path);
            passwords.addUser("bob", "secret");
            if (!passwords.save())
                return true;
        }
        PassMan passwords(path);
        unopenable([&] { passwords.load(); });
        passwords.addUser("carol", "x");
        return passwords.save();
    });
}

void TestUnreadableFiles::neverReplaced()
{
    QFETCH(QString, name);
    QFETCH(Road, road);
    TestHome home;
    const QString path = home.path(name);

    QByteArray before;
    const bool saved = road(path, [&](const std::function<void()>& load) {
        before = TestFiles::read(path);
        NoOpenFiles noFiles;
        load();
    });

    QVERIFY(!before.isEmpty());
    QVERIFY(!saved);
    QCOMPARE(TestFiles::read(path), before);
}

void TestUnreadableFiles::notCreatedOver_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Use>("use");

    // Paths in the data root, which holds "config.xml" listing user alice
    // with a drug counter of 3, and her folder "alice" with a disease list.
    QTest::newRow("config.xml, users and counters") << "config.xml" << Use([](const QString& path) {
        const QString root = QFileInfo(path).absolutePath() + "/";
        Config config(root);
        QString bob = "bob";
        config.addUser(bob);
        config.setId("drug", "1");
        QCOMPARE(config.userList(), QStringList());
    });
    QTest::newRow("config.xml, new item path") << "config.xml" << Use([](const QString& path) {
        IdGen ids(QFileInfo(path).absolutePath() + "/alice");
        ids.generate(IdGen::Drug);
    });
    QTest::newRow("disease.xml") << "alice/disease.xml" << Use([](const QString& path) {
        XDisease list(QFileInfo(path).absolutePath() + "/");
        QCOMPARE(list.diseases(), QStringList());
        QCOMPARE(list.addFile("cold", "/r/u/sym2.xml"), XDisease::Unreadable);
    });
}

void TestUnreadableFiles::notCreatedOver()
{
    QFETCH(QString, name);
    QFETCH(Use, use);
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(QDir().mkpath(root + "alice"));
    {
        Config config(root);
        QString alice = "alice";
        config.addUser(alice);
        config.setId("drug", "3");
        XDisease list(root + "alice/");
        QCOMPARE(list.addFile("flu", "/r/u/sym1.xml"), XDisease::Added);
    }
    const QString path = root + name;
    const QByteArray before = TestFiles::read(path);
    QVERIFY(before.contains("alice") || before.contains("flu"));

    // Writable, not readable: what a mode does to any account but root.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    {
        NoReadBypass modesHold;
        QVERIFY(modesHold.isValid());
        QFile probe(path);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        use(path);
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(TestFiles::read(path), before);
}

QTEST_GUILESS_MAIN(TestUnreadableFiles)
#include "tst_unreadablefiles.moc"
