// A stored file that is there but cannot be opened (no read permission, no
// file handle left) reads as empty, as a missing one does. Its owner may
// still hold everything in it, so the next save must not replace it with
// the little that was added since.

#include "noopenfiles.h"
#include "fileutil.h"
#include "testhome.h"

#include "passman.h"
#include "records/appointmentmap.h"
#include "search-engine/engine.h"

#include <QtTest>

#include <functional>

namespace
{

// Runs a load while no file can be opened.
using Unopenable = std::function<void(const std::function<void()>& load)>;
// Saves a sound file at `path`, loads it through `unopenable`, then adds to
// it and saves with files open again; returns what that save said (true also
// when the first save failed, which fails the test).
using Road = std::function<bool(const QString& path, const Unopenable& unopenable)>;

} // namespace

Q_DECLARE_METATYPE(Road)

class TestUnreadableFiles : public QObject
{
    Q_OBJECT

private slots:
    void neverReplaced_data();
    void neverReplaced();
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

QTEST_GUILESS_MAIN(TestUnreadableFiles)
#include "tst_unreadablefiles.moc"
