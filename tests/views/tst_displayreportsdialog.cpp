#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "fileutil.h"
#include "testhome.h"
#include "ui/Investigation/display/displayreportsdialog.h"

// The report picture window: any picture fills 640x480, an empty path says
// "NO IMAGE", a path without a readable picture leaves the label blank.
class TestDisplayReportsDialog : public QObject {
    Q_OBJECT

private slots:
    void pictureFills640x480_data();
    void pictureFills640x480();
    void emptyPathSaysNoImage();
    void unreadablePictureIsBlank_data();
    void unreadablePictureIsBlank();
};

namespace {

// Four blocks: red top left, green top right, blue bottom left, yellow
// bottom right. Shown at 640x480 the blocks meet at (320, 240) whatever
// the picture's own size.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, width - w, h, Qt::green);
    painter.fillRect(0, h, w, height - h, Qt::blue);
    painter.fillRect(w, h, width - w, height - h, Qt::yellow);
    return image;
}

bool near(QRgb got, QColor want, int tolerance)
{
    return qAbs(qRed(got) - want.red()) <= tolerance && qAbs(qGreen(got) - want.green()) <= tolerance
        && qAbs(qBlue(got) - want.blue()) <= tolerance;
}

QLabel* pictureLabel(DisplayReportsDialog& window)
{
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    return labels.size() == 1 ? labels.first() : nullptr;
}

} // namespace

void TestDisplayReportsDialog::pictureFills640x480_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("2048x1536 jpeg") << QSize(2048, 1536) << QByteArray("JPG");
    QTest::newRow("2048x1536 png") << QSize(2048, 1536) << QByteArray("PNG");
    QTest::newRow("320x240 jpeg, stretched") << QSize(320, 240) << QByteArray("JPG");
    QTest::newRow("100x400 png, distorted") << QSize(100, 400) << QByteArray("PNG");
    QTest::newRow("640x480 png") << QSize(640, 480) << QByteArray("PNG");
}

void TestDisplayReportsDialog::pictureFills640x480()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);

    TestHome home;
    // The camera names its pictures ".jpg" whatever they hold; the format is
    // found from the file itself.
    const QString path = home.path("1765000000000.jpg");
    QVERIFY(quarters(size.width(), size.height()).save(path, format.constData(), 100));

    DisplayReportsDialog window(path, nullptr);
    QLabel* label = pictureLabel(window);
    QVERIFY(label);
    QCOMPARE(label->size(), QSize(640, 480));
    QVERIFY(label->text().isEmpty());
    QCOMPARE(label->pixmap().size(), QSize(640, 480));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = label->grab().toImage();
    QCOMPARE(shown.size(), QSize(640, 480));
    // JPEG blurs the edges between the blocks a little; stay clear of them.
    const int tolerance = format == "JPG" ? 40 : 0;
    const struct {
        QPoint at;
        QColor color;
    } probes[] = {{{4, 4}, Qt::red},         {{315, 235}, Qt::red},       {{325, 4}, Qt::green},
                  {{635, 235}, Qt::green},  {{4, 245}, Qt::blue},        {{315, 475}, Qt::blue},
                  {{325, 245}, Qt::yellow}, {{635, 475}, Qt::yellow}};
    for (const auto& probe : probes) {
        const QRgb got = shown.pixel(probe.at);
        QVERIFY2(near(got, probe.color, tolerance),
                 qPrintable(QStringLiteral("(%1,%2): %3").arg(probe.at.x()).arg(probe.at.y()).arg(got, 8, 16)));
    }
    if (format == "PNG") {
        // Scaled without smoothing: the blocks meet on the exact middle lines.
        QCOMPARE(shown.pixel(319, 239), QColor(Qt::red).rgb());
        QCOMPARE(shown.pixel(320, 239), QColor(Qt::green).rgb());
        QCOMPARE(shown.pixel(319, 240), QColor(Qt::blue).rgb());
        QCOMPARE(shown.pixel(320, 240), QColor(Qt::yellow).rgb());
    }
}

void TestDisplayReportsDialog::emptyPathSaysNoImage()
{
    for (const QString& path : {QString(), QStringLiteral("")}) {
        DisplayReportsDialog window(path, nullptr);
        QLabel* label = pictureLabel(window);
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("<font size=\"3\">NO IMAGE</font>"));
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->pixmap().isNull());
        QCOMPARE(label->size(), QSize(640, 480));
    }
}

void TestDisplayReportsDialog::unreadablePictureIsBlank_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");

    QTest::newRow("removed file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not a picture") << QByteArray("<investigation/>\n") << true;
    QTest::newRow("cut-off jpeg") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) << true;
}

void TestDisplayReportsDialog::unreadablePictureIsBlank()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);

    TestHome home;
    const QString path = home.path("1765000000000.jpg");
    if (exists)
        QVERIFY(TestFiles::write(path, content));
    DisplayReportsDialog window(path, nullptr);
    QLabel* label = pictureLabel(window);
    QVERIFY(label);
    QVERIFY(label->text().isEmpty());
    QVERIFY(label->pixmap().isNull());
    QCOMPARE(label->size(), QSize(640, 480));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(label->isVisible());
}

QTEST_MAIN(TestDisplayReportsDialog)
#include "tst_displayreportsdialog.moc"
