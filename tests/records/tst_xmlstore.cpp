/*
 * Writes a small XML file, loads it with XmlStore, appends a text node to its "t" element, saves
 * it and, if the save reports success, loads it again. Each data row gives the file, the added
 * text, whether the save must succeed, the attribute names expected back and the text expected
 * back. A tab is allowed in XML text and is kept, while a vertical tab (0xB) is not allowed and is
 * dropped from the text.
 */
#include <QTest>

#include "fileutil.h"
#include "records/xmlstore.h"
#include "testhome.h"

// Saving a document whose text holds characters that XML cannot: what is
// written must read back, or nothing is written.
class TestXmlStore : public QObject
{
    Q_OBJECT

private slots:
    void savedFileReadsBack_data();
    void savedFileReadsBack();
};

void TestXmlStore::savedFileReadsBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QString>("text");

    // The reader takes controls inside attribute names, and nowhere else.
    const QByteArray twoNames("<a b=\"1\" b\x0b=\"2\">\n <t/>\n</a>\n");
    const QString tab = QStringLiteral("x\ty");
    // Built with QChar because 0xB is a control character that XML 1.0 forbids, unlike the tab in
    // the row above.
    const QString vt = QStringLiteral("x") + QChar(0xB) + QStringLiteral("y");
    QTest::newRow("nothing to drop") << QByteArray("<a b=\"1\">\n <t/>\n</a>\n") << tab << true
                                     << QStringList{"b"} << tab;
    QTest::newRow("dropped from a text") << QByteArray("<a b=\"1\">\n <t/>\n</a>\n") << vt << true
                                         << QStringList{"b"} << "xy";
    // Dropped from the names, they would make one name of two.
    QTest::newRow("names kept as read") << twoNames << tab << true
                                        << QStringList{"b", QStringLiteral("b") + QChar(0xB)} << tab;
    // The attribute lists and text in this row are never compared, because the test returns right
    // after checking the untouched file.
    QTest::newRow("neither way reads back") << twoNames << vt << false << QStringList() << QString();
}

void TestXmlStore::savedFileReadsBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, added);
    QFETCH(bool, saved);
    QFETCH(QStringList, attributes);
    QFETCH(QString, text);

    TestHome home;
    const QString path = home.path("item.xml");
    QVERIFY(TestFiles::write(path, file));
    QDomDocument doc;
    // For the twoNames rows this load must succeed even though an attribute name holds 0xB.
    QVERIFY(XmlStore::load(path, doc));
    QDomElement t = doc.documentElement().firstChildElement("t");
    t.appendChild(doc.createTextNode(added));

    QCOMPARE(XmlStore::save(path, doc), saved);
    // A failed save must leave the bytes written at the start, so it cannot have put half a file
    // in place.
    if (!saved) {
        QCOMPARE(TestFiles::read(path), file);
        return;
    }
    QDomDocument back;
    QVERIFY(XmlStore::load(path, back));
    const QDomNamedNodeMap map = back.documentElement().attributes();
    QStringList names;
    for (int i = 0; i < map.count(); ++i)
        names.append(map.item(i).nodeName());
    // Sorted so the check does not depend on the map's attribute order; the expected lists are
    // already sorted, since "b" sorts before "b" followed by 0xB.
    names.sort();
    QCOMPARE(names, attributes);
    // The file's "t" was empty, so its text is only what was appended, as it came back through the
    // save.
    QCOMPARE(back.documentElement().firstChildElement("t").text(), text);
}

QTEST_GUILESS_MAIN(TestXmlStore)
#include "tst_xmlstore.moc"
