/*
 * Tests of the root-directory dialog, each in a fresh TestHome whose configuration file is either
 * absent or written beforehand through ShellFixture. A ModalScript queues steps that act on the
 * modal windows as they open, usually pressing Browse and then picking a directory. runChoosing
 * runs the dialog and checks that the script met nothing unexpected. Each test then checks the
 * dialog's result, the field's text and the configuration file's bytes and mode. Data-driven cases
 * cover how readRootPath parses the file and how encodeRootPath and decodeRootPath round-trip a
 * path, and the last test covers the fatal message box.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "configdialog.h"
#include "fatalmessage.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "modalscript.h"
#include "shellfixture.h"
#include "testhome.h"

// The root-directory dialog, its write probe and the configuration file that
// names the data root.
class TestConfigDialog : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsEmptyField();
    void fieldShowsStoredRoot();
    void choiceIsStoredWithFinalSlash_data();
    void choiceIsStoredWithFinalSlash();
    void probeLeavesUsersFilesAlone();
    void unwritableChoiceIsRefused();
    void failedSaveKeepsStoredRoot();
    void cancelledPickerIsNoChoice_data();
    void cancelledPickerIsNoChoice();
    void readRootPath_data();
    void readRootPath();
    void encodingRoundTrips_data();
    void encodingRoundTrips();
    void fatalMessage();

private:
    static int runChoosing(ConfigDialog& dialog, ModalScript& script);
};

// Runs the dialog's own event loop, so the queued script steps act while exec() blocks, then
// returns exec()'s result.
int TestConfigDialog::runChoosing(ConfigDialog& dialog, ModalScript& script)
{
    const int result = dialog.exec();
    // QVERIFY2 returns with no value on failure, which an int function cannot do, so it sits in a
    // lambda. A failure is still recorded, and the result still goes back to the caller.
    [&] { QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; "))); }();
    return result;
}

void TestConfigDialog::firstStartShowsEmptyField()
{
    TestHome home;
    ConfigDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configure root directory"));
    QVERIFY(dialog.isModal());
    auto* field = dialog.findChild<QLineEdit*>();
    QVERIFY(field);
    QVERIFY(field->text().isEmpty());
    QVERIFY(field->isReadOnly());
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Browse."));
}

void TestConfigDialog::fieldShowsStoredRoot()
{
    TestHome home;
    // The text after the root, past a blank, is ignored: the field shows only the path up to that
    // blank.
    QVERIFY(ShellFixture::writeConfigFile(home.dataRoot() + " and more"));
    ConfigDialog dialog;
    QCOMPARE(dialog.findChild<QLineEdit*>()->text(), home.dataRoot());
}

void TestConfigDialog::choiceIsStoredWithFinalSlash_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("plain") << "plain" << false;
    QTest::newRow("blank inside") << "my records" << true;
}

void TestConfigDialog::choiceIsStoredWithFinalSlash()
{
    QFETCH(QString, folder);
    QFETCH(bool, quoted);
    TestHome home;
    const QString dir = home.path(folder);
    QVERIFY(QDir().mkpath(dir));

    ModalScript script;
    script.then(ModalScript::browse()).then(ModalScript::pickDirectory(dir));
    ConfigDialog dialog;
    QCOMPARE(runChoosing(dialog, script), int(QDialog::Accepted));

    // The picked directory comes back with a final slash added, and that form is what the field,
    // the file and readRootPath all hold.
    const QString expectedRoot = dir + "/";
    QCOMPARE(dialog.findChild<QLineEdit*>()->text(), expectedRoot);
    const QByteArray bytes = TestFiles::read(ConfigDialog::configFilePath());
    // A path without blanks is the file's whole content; one with blanks is
    // quoted so that it reads back whole.
    if (quoted)
        QCOMPARE(bytes, "\"" + expectedRoot.toUtf8() + "\"");
    else
        QCOMPARE(bytes, expectedRoot.toUtf8());
    QCOMPARE(ConfigDialog::readRootPath(ConfigDialog::configFilePath()), expectedRoot);
    // Owner read and write only.
    QCOMPARE(TestFiles::mode(ConfigDialog::configFilePath()), 0600);
    // The write probe in the chosen folder leaves no entry behind, hidden ones included.
    QVERIFY(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void TestConfigDialog::probeLeavesUsersFilesAlone()
{
    TestHome home;
    const QString dir = home.path("root");
    QVERIFY(TestFiles::write(dir + "/tester", "my notes"));

    ModalScript script;
    script.then(ModalScript::browse()).then(ModalScript::pickDirectory(dir));
    ConfigDialog dialog;
    QCOMPARE(runChoosing(dialog, script), int(QDialog::Accepted));
    QCOMPARE(TestFiles::read(dir + "/tester"), QByteArray("my notes"));
    // A file the user already had in the folder keeps its bytes, and the probe adds no file beside
    // it.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"tester"});
}

void TestConfigDialog::unwritableChoiceIsRefused()
{
    TestHome home;
    // Not even root can make a file in /sys.
    ModalScript script;
    // The picker accepts /sys. The dialog then refuses it: the result is Rejected, the field still
    // shows "/sys/" and no configuration file is created.
    script.then(ModalScript::browse()).then(ModalScript::pickDirectory("/sys"));
    ConfigDialog dialog;
    QCOMPARE(runChoosing(dialog, script), int(QDialog::Rejected));
    QCOMPARE(dialog.findChild<QLineEdit*>()->text(), QStringLiteral("/sys/"));
    QVERIFY(!QFile::exists(ConfigDialog::configFilePath()));
}

void TestConfigDialog::failedSaveKeepsStoredRoot()
{
    TestHome home;
    const QByteArray old = "/old/root/";
    QVERIFY(TestFiles::write(ConfigDialog::configFilePath(), old));
    const QString dir = home.path("a-new-data-root");
    QVERIFY(QDir().mkpath(dir));

    ModalScript script;
    script.then(ModalScript::browse()).then(ModalScript::pickDirectory(dir));
    ConfigDialog dialog;
    int result = 0;
    {
        // The probe writes no byte; the new path is longer than the limit.
        FileSizeLimit limit(4);
        // The size limit holds only inside these braces, so the checks below read the file without
        // it. The probe writes nothing, but the new path is longer than 4 bytes, so storing it
        // fails and the old file keeps "/old/root/".
        result = runChoosing(dialog, script);
    }
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(TestFiles::read(ConfigDialog::configFilePath()), old);
}

void TestConfigDialog::cancelledPickerIsNoChoice_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("first start") << false;
    QTest::newRow("root stored before") << true;
}

// Cancelling the picker chooses nothing: the field keeps its text, nothing
// is probed or stored, and the dialog waits for another try.
void TestConfigDialog::cancelledPickerIsNoChoice()
{
    QFETCH(bool, stored);
    TestHome home;
    // With a root stored, the field starts with it, so the cancel must leave that stored text in
    // place.
    if (stored)
        QVERIFY(ShellFixture::writeConfigFile(home.dataRoot()));
    const QByteArray configBefore = TestFiles::read(ConfigDialog::configFilePath());
    const QString fieldBefore = stored ? home.dataRoot() : QString();
    const QString chosen = home.path("chosen later");
    QVERIFY(QDir().mkpath(chosen));
    // Files named "tester*" at "/" before the run, to show that the cancelled choice probed
    // nothing there.
    const QStringList before = QDir("/").entryList({"tester*"}, QDir::Files | QDir::Hidden);

    QString fieldAfterCancel = "not read";
    bool openAfterCancel = false;
    QByteArray configAfterCancel;
    ModalScript script;
    // The steps follow the windows in the order they open. The first step gets the dialog and
    // presses Browse, reject() cancels the picker opened inside that click, and after the checks a
    // second press opens a picker that pickDirectory answers.
    script
        .then([&](QWidget* w) {
            auto* dialog = qobject_cast<ConfigDialog*>(w);
            QPushButton* browse = dialog->findChild<QPushButton*>();
            // The first picker is cancelled inside this click.
            browse->click();
            fieldAfterCancel = dialog->findChild<QLineEdit*>()->text();
            openAfterCancel = dialog->isVisible();
            configAfterCancel = TestFiles::read(ConfigDialog::configFilePath());
            // A second press happens only if the cancel left the dialog open; otherwise the last
            // step has no picker to act on.
            if (openAfterCancel)
                browse->click();
        })
        .then(ModalScript::reject())
        .then(ModalScript::pickDirectory(chosen));
    ConfigDialog dialog;
    QCOMPARE(dialog.findChild<QLineEdit*>()->text(), fieldBefore);
    const int result = runChoosing(dialog, script);

    QCOMPARE(fieldAfterCancel, fieldBefore);
    QVERIFY(openAfterCancel);
    QCOMPARE(configAfterCancel, configBefore);
    QCOMPARE(QDir("/").entryList({"tester*"}, QDir::Files | QDir::Hidden), before);
    // The next choice is taken as usual.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.findChild<QLineEdit*>()->text(), chosen + "/");
    QCOMPARE(ConfigDialog::readRootPath(ConfigDialog::configFilePath()), chosen + "/");
}

void TestConfigDialog::readRootPath_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("root");
    // Parsing rules shown by these rows: leading blanks and tabs are skipped, and an unquoted path
    // ends at the first blank or line end. A quoted path may hold blanks and backslash escapes. An
    // unclosed quote, an empty file or blanks alone give a null string.
    QTest::newRow("path alone") << QByteArray("/data/root/") << "/data/root/";
    QTest::newRow("text after the path") << QByteArray("/data/root/ left over\nlines") << "/data/root/";
    QTest::newRow("line end") << QByteArray("/data/root/\n") << "/data/root/";
    QTest::newRow("leading blanks") << QByteArray("  \t/data/root/") << "/data/root/";
    QTest::newRow("no final slash") << QByteArray("/data/root") << "/data/root";
    QTest::newRow("quoted with blanks") << QByteArray("\"/my data/root/\" extra") << "/my data/root/";
    // The file holds /a, a blank, \"b\", a blank and \\c/ inside quotes, which decodes to /a "b"
    // \c/.
    QTest::newRow("escapes") << QByteArray("\"/a \\\"b\\\" \\\\c/\"") << "/a \"b\" \\c/";
    QTest::newRow("unclosed quote") << QByteArray("\"/my data/") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("blanks only") << QByteArray(" \n ") << QString();
}

void TestConfigDialog::readRootPath()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, root);
    TestHome home;
    QVERIFY(TestFiles::write(ConfigDialog::configFilePath(), content));
    QCOMPARE(ConfigDialog::readRootPath(ConfigDialog::configFilePath()), root);
}

void TestConfigDialog::encodingRoundTrips_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "/data/root/" << true;
    // Non-ASCII text is written as plain UTF-8 with no quotes; only blanks such as a space or tab
    // make the encoder quote.
    QTest::newRow("non-ASCII") << QString::fromUtf8("/donn\xc3\xa9""es/") << true;
    QTest::newRow("blank") << "/my data/" << false;
    QTest::newRow("tab") << "/my\tdata/" << false;
    QTest::newRow("quote and backslash with blank") << "/a \"b\\/" << false;
}

void TestConfigDialog::encodingRoundTrips()
{
    QFETCH(QString, root);
    QFETCH(bool, plain);
    const QByteArray text = ConfigDialog::encodeRootPath(root);
    if (plain)
        QCOMPARE(text, root.toUtf8());
    else
        QVERIFY(text.startsWith('"') && text.endsWith('"'));
    // Whatever form the encoder chose, decoding it gives back the same root.
    QCOMPARE(ConfigDialog::decodeRootPath(QString::fromUtf8(text)), root);
}

void TestConfigDialog::fatalMessage()
{
    FatalMessage message;
    QVERIFY(message.isModal());
    QVERIFY(message.windowTitle().isEmpty());
    auto* label = message.findChild<QLabel*>();
    QVERIFY(label);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->text(), QStringLiteral("You MUST specify a VALID root directory for the application to function. "
                                           "Restart application and specify a VALID root directory. Exiting now"));
    auto* exit = message.findChild<QPushButton*>();
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    // The timer fires only once exec() runs its event loop, so the Exit button is clicked inside
    // the dialog and exec() returns; Accepted shows that Exit accepts it.
    QTimer::singleShot(0, exit, &QPushButton::click);
    QCOMPARE(message.exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TestConfigDialog)
#include "tst_configdialog.moc"
