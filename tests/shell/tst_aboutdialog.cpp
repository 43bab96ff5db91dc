// The about dialog: its page beside the large picture, a link that opens
// nothing, and the picture always at 200x200.

#include "aboutdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextDocument>
#include <QSignalSpy>
#include <QTest>

class TestAboutDialog : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void pageContent();
    void pictureIsSquare();
    void tappedLinkChangesNothing();
};

void TestAboutDialog::layout()
{
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About deDOZUR"));
    QVERIFY(!dialog.isModal());
    auto* row = qobject_cast<QHBoxLayout*>(dialog.layout());
    QVERIFY(row);
    QCOMPARE(row->count(), 2);
    auto* page = qobject_cast<QTextBrowser*>(row->itemAt(0)->widget());
    auto* picture = qobject_cast<QLabel*>(row->itemAt(1)->widget());
    QVERIFY(page);
    QVERIFY(picture);
    QCOMPARE(row->stretch(0), 0);
    QCOMPARE(row->stretch(1), 0);
    QVERIFY(!page->openLinks());
    QCOMPARE(picture->minimumHeight(), 300);
    QCOMPARE(picture->maximumHeight(), 300);
}

void TestAboutDialog::pageContent()
{
    AboutDialog dialog;
    QTextBrowser* page = dialog.findChild<QTextBrowser*>();
    QCOMPARE(page->documentTitle(), QStringLiteral("About My Dovid"));
    const QString text = page->toPlainText();
    // The kinds of content in their order: heading, what it is, its aim, the
    // authors, the organisation, the contact.
    const QStringList inOrder{"About My Dovid", "personal health-care record", "aim", "Authors", "Quill Foxes",
                              "Comments and queries", "dovid@quillfoxes.example"};
    qsizetype at = -1;
    for (const QString& part : inOrder) {
        const qsizetype found = text.indexOf(part, at + 1);
        QVERIFY2(found > at, qPrintable(part));
        at = found;
    }
    QVERIFY(page->toHtml().contains("mailto:dovid@quillfoxes.example"));
}

void TestAboutDialog::pictureIsSquare()
{
    // The stored picture is not square, so only scaling that ignores the
    // aspect ratio gives 200x200.
    const QImage stored(QStringLiteral(":/icons/bigicon.jpg"));
    QVERIFY(!stored.isNull());
    QVERIFY(stored.width() != stored.height());

    AboutDialog dialog;
    QLabel* picture = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            picture = label;
    }
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(200, 200));
    // Nearest-pixel scaling: the picture's corner colour is the stored one's.
    QCOMPARE(picture->pixmap().toImage().pixelColor(0, 0), stored.pixelColor(0, 0));
}

void TestAboutDialog::tappedLinkChangesNothing()
{
    AboutDialog dialog;
    dialog.resize(800, 480);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTextBrowser* page = dialog.findChild<QTextBrowser*>();
    const QString before = page->toHtml();

    QTextCursor link = page->document()->find(QStringLiteral("dovid@quillfoxes.example"));
    QVERIFY(!link.isNull());
    link.setPosition(link.selectionStart() + 3);
    page->ensureCursorVisible();
    page->setTextCursor(link);
    page->ensureCursorVisible();
    const QPoint spot = page->cursorRect(link).center();
    QSignalSpy clicked(page, &QTextBrowser::anchorClicked);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, spot);

    // The tap reached the link, and the page stayed as it was.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toUrl(), QUrl("mailto:dovid@quillfoxes.example"));
    QCOMPARE(page->source(), QUrl());
    QCOMPARE(page->toHtml(), before);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
