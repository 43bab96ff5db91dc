#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "fileutil.h"
#include "testhome.h"
#include "ui/Investigation/display/displayreportsdialog.h"
#include "ui/displaywindow.h"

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
    void largePictureFitsTheScreen_data();
    void largePictureFitsTheScreen();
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

void TestDisplayReportsDialog::largePictureFitsTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("shown");

    // The screens that main() sets up. Where 640x480 and the window's margins
    // fit, the picture has that size; on the phone's screen, 800x480, the
    // window keeps within the screen and the picture keeps its 4:3 shape.
    QTest::newRow("desktop 1024x768") << "desktop" << QSize(640, 480);
    QTest::newRow("phone 800x480") << "phone" << QSize();
}

void TestDisplayReportsDialog::largePictureFitsTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(QSize, shown);

    QScreen* on = nullptr;
    for (QScreen* each : QGuiApplication::screens()) {
        if (each->name() == screen)
            on = each;
    }
    QVERIFY2(on, qPrintable(screen));
    const QRect room = on->availableGeometry();

    TestHome home;
    const QString path = home.path("1765000000000.jpg");
    QVERIFY(quarters(2592, 1944).save(path, "JPG", 95));

    // Opened over a view on that screen, as the investigation view opens it.
    QWidget opener;
    opener.setScreen(on);
    opener.move(room.topLeft());
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
    auto* window = new DisplayReportsDialog(path, &opener);
    DisplayWindow::open(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QVERIFY2(window->width() <= room.width() && window->height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(window->width())
                            .arg(window->height())
                            .arg(room.width())
                            .arg(room.height())));
    QLabel* label = pictureLabel(*window);
    QVERIFY(label);
    if (shown.isValid()) {
        QCOMPARE(label->size(), shown);
    } else {
        QVERIFY(label->width() < 640);
        QVERIFY(qAbs(label->width() * 3 - label->height() * 4) <= 4);
    }
    QCOMPARE(label->pixmap().size(), label->size());
    // The whole picture, squeezed, not a part of it cut out.
    const QImage image = label->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    QVERIFY(near(image.pixel(4, 4), Qt::red, 40));
    QVERIFY(near(image.pixel(w - 5, 4), Qt::green, 40));
    QVERIFY(near(image.pixel(4, h - 5), Qt::blue, 40));
    QVERIFY(near(image.pixel(w - 5, h - 5), Qt::yellow, 40));
    window->close();
}

// Two screens side by side: a desktop's and the phone's, held in landscape.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString screens = folder.filePath("screens.json");
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1024, "height": 768},
                                     {"name": "phone", "x": 1024, "y": 0, "width": 800, "height": 480}]})")
            <= 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDisplayReportsDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_displayreportsdialog.moc"
