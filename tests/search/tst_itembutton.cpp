#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include "search-engine/indexitem.h"
#include "search-engine/widgets/itembutton.h"
#include "search-engine/widgets/itemlist.h"
#include "search-engine/widgets/itemwidget.h"
#include "search-engine/widgets/rwid.h"
#include "search-engine/widgets/typedatewid.h"

namespace
{

const QString folder = QStringLiteral("/u/ann/");
const int noSubtitle = 20;

// The labels of a hit, told apart by what the button puts in them.
struct HitLabels {
    QLabel* title = nullptr;
    QLabel* disease = nullptr;
    QLabel* date = nullptr;
    QLabel* icon = nullptr;
};

HitLabels labelsOf(QWidget& button)
{
    HitLabels labels;
    labels.title = button.findChild<RWid*>()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    auto* typeDate = button.findChild<TypeDateWid*>();
    const QList<QLabel*> bottom = typeDate->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : bottom) {
        if (label->textFormat() == Qt::RichText)
            labels.disease = label;
        else
            labels.date = label;
    }
    labels.icon = button.findChild<ItemWidget*>()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels;
}

// A widget that counts the context-menu events its children let through.
class ContextMenuCounter : public QWidget
{
public:
    int count = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++count;
        event->accept();
    }
};

} // namespace

// A hit button, the picture it draws and the list that relays its signals.
class TestItemButton : public QObject
{
    Q_OBJECT

private slots:
    void menuEntries_data();
    void menuEntries();
    void menuChoiceEmitsOneSignal_data();
    void menuChoiceEmitsOneSignal();
    void contextMenuEventPassesOn();
    void tapOpensTheItem();
    void diseaseAndSubtitleMarkup_data();
    void diseaseAndSubtitleMarkup();
    void subtitleFromInvestigationIndex_data();
    void subtitleFromInvestigationIndex();
    void titleIsCutAndDotted_data();
    void titleIsCutAndDotted();
    void dateInTextFormAlignedRight();
    void kindIcons_data();
    void kindIcons();
    void sizes();
    void listRelaysButtonSignals();
    void emptyList();

private:
    static ItemButton* makeButton(const IndexItem& entry, const QString& title = QStringLiteral("Headache"),
                                  int investigationIndex = noSubtitle, QWidget* parent = nullptr);
};

ItemButton* TestItemButton::makeButton(const IndexItem& entry, const QString& title, int investigationIndex,
                                       QWidget* parent)
{
    IndexItem copy = entry;
    return new ItemButton(folder, nullptr, &copy, QStringLiteral("head"), ItemButton::ItemType(entry.type()), title,
                          investigationIndex, entry.date(), entry.disease(), parent);
}

void TestItemButton::menuEntries_data()
{
    QTest::addColumn<QString>("disease");
    QTest::addColumn<QStringList>("entries");
    const QStringList withLink{"Edit", "Delete", "Link disease..."};
    QTest::newRow("empty disease") << QString("") << withLink;
    QTest::newRow("null disease") << QString() << withLink;
    QTest::newRow("linked disease") << QString("Migraine") << QStringList{"Edit", "Delete"};
    QTest::newRow("blank is a disease") << QString(" ") << QStringList{"Edit", "Delete"};
}

void TestItemButton::menuEntries()
{
    QFETCH(QString, disease);
    QFETCH(QStringList, entries);

    QScopedPointer<ItemButton> button(
        makeButton(IndexItem(QDate(2026, 12, 17), folder + "sym3.xml", ItemButton::SymptomItem, disease)));
    auto* menu = button->findChild<QMenu*>();
    QVERIFY(menu);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, entries);
}

void TestItemButton::menuChoiceEmitsOneSignal_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("edits");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<int>("diseases");
    QTest::newRow("Edit") << 0 << 1 << 0 << 0;
    QTest::newRow("Delete") << 1 << 0 << 1 << 0;
    QTest::newRow("Link disease...") << 2 << 0 << 0 << 1;
}

// Runs the real context menu through the button's event filter and picks one
// entry with the keyboard, as a user would.
void TestItemButton::menuChoiceEmitsOneSignal()
{
    QFETCH(int, row);
    QFETCH(int, edits);
    QFETCH(int, deletes);
    QFETCH(int, diseases);

    const IndexItem entry(QDate(2026, 12, 17), folder + "dru7.xml", ItemButton::DrugItem, QString());
    QScopedPointer<ItemButton> button(makeButton(entry, QStringLiteral("Aspirin")));
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.data()));

    QSignalSpy edit(button.data(), &ItemButton::triggerEdit);
    QSignalSpy del(button.data(), &ItemButton::triggerDelete);
    QSignalSpy disease(button.data(), &ItemButton::triggerDisease);
    QSignalSpy open(button.data(), &ItemButton::triggerOpen);

    bool answered = false;
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menu->setActiveAction(menu->actions().at(row));
        QTest::keyClick(menu, Qt::Key_Return);
        answered = true;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), button->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(button.data(), &event);
    QVERIFY(answered);

    QCOMPARE(edit.count(), edits);
    QCOMPARE(del.count(), deletes);
    QCOMPARE(disease.count(), diseases);
    QCOMPARE(open.count(), 0);
    const QList<QVariant> arguments = edits ? edit.first() : deletes ? del.first() : disease.first();
    QCOMPARE(arguments.at(0).value<IndexItem>(), entry);
    QCOMPARE(arguments.at(0).value<IndexItem>().location(), entry.location());
    if (deletes)
        QCOMPARE(arguments.at(1).value<ItemButton*>(), button.data());
}

void TestItemButton::contextMenuEventPassesOn()
{
    ContextMenuCounter parent;
    ItemButton* button = makeButton(IndexItem(QDate(2026, 1, 2), folder + "sur1.xml", ItemButton::SurgeryItem, "x"),
                                    QStringLiteral("Appendix"), noSubtitle, &parent);
    parent.resize(800, 120);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QTimer::singleShot(0, this, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &event);
    // The button ignores the event after its filter ran the menu, so the event
    // reaches the parent; a filter that swallowed it would stop it here.
    QCOMPARE(parent.count, 1);
}

void TestItemButton::tapOpensTheItem()
{
    const IndexItem entry(QDate(2026, 3, 4), folder + "inv2.xml", ItemButton::InvestigationItem, QString());
    QScopedPointer<ItemButton> button(makeButton(entry, QStringLiteral("Fasting sugar"), 2));
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.data()));
    QSignalSpy open(button.data(), &ItemButton::triggerOpen);
    QSignalSpy edit(button.data(), &ItemButton::triggerEdit);

    // A tap lands on the drawn picture; it must still work the button.
    QTest::mouseClick(button.data(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));

    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().at(0).toString(), folder + "inv2.xml");
    QCOMPARE(open.first().at(1).value<ItemButton::ItemType>(), ItemButton::InvestigationItem);
    QCOMPARE(edit.count(), 0);
}

void TestItemButton::diseaseAndSubtitleMarkup_data()
{
    QTest::addColumn<QString>("disease");
    QTest::addColumn<int>("investigationIndex");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");
    // Rich text folds the five blanks into one, and a blank that opens a
    // paragraph folds away as well.
    QTest::newRow("nothing") << QString() << noSubtitle << "<font color='red'></font>     <font color='yellow'></font>"
                             << "";
    QTest::newRow("disease only") << "Asthma" << noSubtitle
                                  << "<font color='red'>Asthma</font>     <font color='yellow'></font>"
                                  << "Asthma ";
    QTest::newRow("disease and subtitle")
        << "Diabetes" << 2 << "<font color='red'>Diabetes</font>     <font color='yellow'>Blood Test</font>"
        << "Diabetes Blood Test";
    QTest::newRow("markup characters")
        << "<b>Flu</b> & co" << noSubtitle
        << "<font color='red'>&lt;b&gt;Flu&lt;/b&gt; &amp; co</font>     <font color='yellow'></font>"
        << "<b>Flu</b> & co ";
    QTest::newRow("entity text") << "&amp;" << 7
                                 << "<font color='red'>&amp;amp;</font>     "
                                    "<font color='yellow'>Electro Encephalography (EEG)</font>"
                                 << "&amp; Electro Encephalography (EEG)";
}

void TestItemButton::diseaseAndSubtitleMarkup()
{
    QFETCH(QString, disease);
    QFETCH(int, investigationIndex);
    QFETCH(QString, markup);
    QFETCH(QString, shown);

    QScopedPointer<ItemButton> button(
        makeButton(IndexItem(QDate(2026, 5, 6), folder + "inv1.xml", ItemButton::InvestigationItem, disease), "HbA1c",
                   investigationIndex));
    QLabel* label = labelsOf(*button).disease;
    QVERIFY(label);
    QCOMPARE(label->text(), markup);

    QTextDocument document;
    document.setHtml(label->text());
    QCOMPARE(document.toPlainText(), shown);
}

void TestItemButton::subtitleFromInvestigationIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("first") << 0 << "Angiography";
    QTest::newRow("EEG") << 7 << "Electro Encephalography (EEG)";
    QTest::newRow("USG") << 18 << "Ultrasonography (USG)";
    QTest::newRow("last named") << 19 << "X-Ray";
    QTest::newRow("Other shows none") << 20 << "";
    QTest::newRow("below the list") << -1 << "";
    QTest::newRow("beyond the list") << 21 << "";
}

void TestItemButton::subtitleFromInvestigationIndex()
{
    QFETCH(int, index);
    QFETCH(QString, subtitle);

    QScopedPointer<ItemButton> button(makeButton(
        IndexItem(QDate(2026, 5, 6), folder + "inv1.xml", ItemButton::InvestigationItem, "D"), "Scan", index));
    QCOMPARE(labelsOf(*button).disease->text(),
             QStringLiteral("<font color='red'>D</font>     <font color='yellow'>%1</font>").arg(subtitle));
}

void TestItemButton::titleIsCutAndDotted_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "...";
    QTest::newRow("short") << "Flu"
                           << "Flu...";
    QTest::newRow("20 characters") << "abcdefghijklmnopqrst"
                                   << "abcdefghijklmnopqrst...";
    QTest::newRow("21 characters") << "abcdefghijklmnopqrstu"
                                   << "abcdefghijklmnopqrst...";
    QTest::newRow("markup stays text") << "<i>A & B</i>"
                                       << "<i>A & B</i>...";
    // Cut by the characters shown, never inside one.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("emoji at the cut") << "abcdefghijklmnopqrs" + emoji + "t"
                                      << "abcdefghijklmnopqrs" + emoji + "...";
}

void TestItemButton::titleIsCutAndDotted()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);

    QScopedPointer<ItemButton> button(
        makeButton(IndexItem(QDate(2026, 5, 6), folder + "vac1.xml", ItemButton::VaccineItem, ""), title));
    QLabel* label = labelsOf(*button).title;
    QVERIFY(label);
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestItemButton::dateInTextFormAlignedRight()
{
    QScopedPointer<ItemButton> button(
        makeButton(IndexItem(QDate(2026, 12, 17), folder + "app1.xml", ItemButton::AppointmentItem, "")));
    QLabel* date = labelsOf(*button).date;
    QVERIFY(date);
    QCOMPARE(date->text(), QStringLiteral("Thu Dec 17 2026"));
    QCOMPARE(date->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    QScopedPointer<ItemButton> undated(
        makeButton(IndexItem(QDate(), folder + "fam1.xml", ItemButton::FamilyHistoryItem, "")));
    QCOMPARE(labelsOf(*undated).date->text(), QString());
}

void TestItemButton::kindIcons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("resource");
    QTest::newRow("appointment") << 0 << ":/icons/appointment.jpg";
    QTest::newRow("symptom") << 1 << ":/icons/symptom.xpm";
    QTest::newRow("allergen") << 2 << ":/icons/allergen.xpm";
    QTest::newRow("drug") << 3 << ":/icons/drug.xpm";
    QTest::newRow("investigation") << 4 << ":/icons/investigation.xpm";
    QTest::newRow("surgery") << 5 << ":/icons/surgery.xpm";
    QTest::newRow("family history") << 6 << ":/icons/family.xpm";
    QTest::newRow("vaccine") << 7 << ":/icons/vaccine.xpm";
    QTest::newRow("unknown kind") << 9 << "";
}

void TestItemButton::kindIcons()
{
    QFETCH(int, kind);
    QFETCH(QString, resource);

    QScopedPointer<ItemButton> button(makeButton(IndexItem(QDate(2026, 1, 1), folder + "x.xml", quint8(kind), "")));
    const QPixmap shown = labelsOf(*button).icon->pixmap();
    if (resource.isEmpty()) {
        QVERIFY(shown.isNull());
        return;
    }
    const QImage original(resource);
    QVERIFY2(!original.isNull(), qPrintable(resource));
    QCOMPARE(shown.size(), QSize(100, 100));
    const QImage expected = QPixmap::fromImage(original)
                                .scaled(100, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32), expected);
}

void TestItemButton::sizes()
{
    QScopedPointer<ItemButton> button(
        makeButton(IndexItem(QDate(2026, 1, 1), folder + "all1.xml", ItemButton::AllergenItem, "")));
    QCOMPARE(button->sizeHint(), QSize(780, 100));
    QVERIFY(button->text().isEmpty());

    auto* picture = button->findChild<ItemWidget*>();
    QVERIFY(picture);
    QCOMPARE(picture->parentWidget(), button.data());
    QCOMPARE(picture->sizeHint(), QSize(790, 100));
    QCOMPARE(picture->geometry(), QRect(0, 0, 790, 100));

    auto* texts = button->findChild<RWid*>();
    QVERIFY(texts);
    QCOMPARE(texts->sizeHint(), QSize(725, 100));
}

void TestItemButton::listRelaysButtonSignals()
{
    const IndexItem first(QDate(2026, 2, 1), folder + "sym1.xml", ItemButton::SymptomItem, "");
    const IndexItem second(QDate(2026, 2, 2), folder + "dru2.xml", ItemButton::DrugItem, QString());
    ItemButton* a = makeButton(first);
    ItemButton* b = makeButton(second, QStringLiteral("Ibuprofen"));
    ItemList list(folder, nullptr, QList<ItemButton*>{a, b});

    auto* layout = qobject_cast<QVBoxLayout*>(list.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(0)->widget(), a);
    QCOMPARE(layout->itemAt(1)->widget(), b);
    QCOMPARE(a->parentWidget(), &list);

    QSignalSpy open(&list, &ItemList::triggerOpen);
    QSignalSpy edit(&list, &ItemList::triggerEdit);
    QSignalSpy disease(&list, &ItemList::triggerDisease);
    QSignalSpy del(&list, &ItemList::triggerDelete);

    b->displayItemDetails();
    QAction editAction(QStringLiteral("Edit"));
    b->performAction(&editAction);
    QAction linkAction(QStringLiteral("Link disease..."));
    a->performAction(&linkAction);
    QAction deleteAction(QStringLiteral("Delete"));
    b->performAction(&deleteAction);
    QAction otherAction(QStringLiteral("Open"));
    a->performAction(&otherAction);

    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().at(0).toString(), second.location());
    QCOMPARE(open.first().at(1).value<ItemButton::ItemType>(), ItemButton::DrugItem);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.first().at(0).value<IndexItem>(), second);
    QCOMPARE(disease.count(), 1);
    QCOMPARE(disease.first().at(0).value<IndexItem>(), first);
    QCOMPARE(del.count(), 1);
    QCOMPARE(del.first().at(0).value<IndexItem>(), second);
    QCOMPARE(del.first().at(1).value<ItemButton*>(), b);
}

void TestItemButton::emptyList()
{
    ItemList list(folder, nullptr);
    QVERIFY(list.layout());
    QCOMPARE(list.layout()->count(), 0);
}

QTEST_MAIN(TestItemButton)
#include "tst_itembutton.moc"
