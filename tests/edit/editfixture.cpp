/*
 * Test helpers for editing and deleting items. They make the user folder "alice/", write item
 * files, add index pairs through Engine, build the edit form for a kind number, press its buttons,
 * and render index pairs as strings to compare. fileUnder goes through Engine. pairsAt reads the
 * index file itself with readIndexFile, so a test sees exactly what was saved.
 */
#include "editfixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "../adddetails/formprobe.h"
#include "../adddetails/indexfile.h"
#include "fileutil.h"
#include "search-engine/engine.h"
#include "ui/Allergen/edit/editallergenwid.h"
#include "ui/Appointment/edit/editappointmentwid.h"
#include "ui/Drug/edit/editdrugwid.h"
#include "ui/FamilyHistory/edit/editfamilyhistorywid.h"
#include "ui/Investigation/edit/editinvestigationwid.h"
#include "ui/Surgery/edit/editsurgerywid.h"
#include "ui/Symptom/edit/editsymptomwid.h"
#include "ui/Vaccine/edit/editvaccinewid.h"

namespace EditFixture
{

QString makeFolder(const QString& dataRoot)
{
    const QString folder = dataRoot + QStringLiteral("alice/");
    QDir().mkpath(folder);
    return folder;
}

QString writeItem(const QString& folder, const QString& name, const QByteArray& xml)
{
    const QString path = folder + name;
    TestFiles::write(path, xml);
    return path;
}

// The index is loaded first so that pairs from earlier calls are kept and new ones added beside
// them. If the save fails, QVERIFY marks the test failed but returns only from this helper.
void fileUnder(const QString& folder, const IndexItem& entry, const QStringList& keys)
{
    Engine engine(folder);
    engine.load();
    for (const QString& key : keys)
        engine.addItem(key, entry);
    QVERIFY(engine.save());
}

// Any type outside 0 to 6, such as 7, gives the vaccine form.
QWidget* makeForm(int type, const QString& folder, const IndexItem& entry)
{
    switch (type) {
    case 0:
        return new EditAppointmentWid(folder, entry);
    case 1:
        return new EditSymptomWid(folder, entry);
    case 2:
        return new EditAllergenWid(folder, entry);
    case 3:
        return new EditDrugWid(folder, entry);
    case 4:
        return new EditInvestigationWid(folder, entry);
    case 5:
        return new EditSurgeryWid(folder, entry);
    case 6:
        return new EditFamilyHistoryWid(folder, entry);
    default:
        return new EditVaccineWid(folder, entry);
    }
}

namespace
{
// The label is tried as given, then in capitals, so a form that labels the button in upper case is
// still found.
void clickOne(QWidget* form, const QString& text)
{
    QPushButton* button = FormProbe::button(form, text);
    if (!button)
        button = FormProbe::button(form, text.toUpper());
    QVERIFY2(button, qPrintable("no button " + text));
    QTest::mouseClick(button, Qt::LeftButton);
}
} // namespace

void clickSave(QWidget* form)
{
    clickOne(form, QStringLiteral("Save"));
}

void clickReset(QWidget* form)
{
    clickOne(form, QStringLiteral("Reset"));
}

void setKeyText(QWidget* form, int type, const QString& text)
{
    // Investigations and surgeries are filed by their details, the others by
    // their one text line.
    if (type == 4 || type == 5) {
        QTextEdit* edit = form->findChild<QTextEdit*>();
        QVERIFY(edit);
        edit->setPlainText(text);
        return;
    }
    QLineEdit* line = FormProbe::textLine(form);
    QVERIFY(line);
    line->setText(text);
}

QStringList pairsAt(const QString& folder, const QString& location)
{
    bool ok = false;
    const QList<IndexPair> pairs = readIndexFile(folder + QStringLiteral("index"), &ok);
    // A failed read returns one marker entry, so a comparison fails visibly instead of matching an
    // empty list.
    if (!ok)
        return {QStringLiteral("<bad index>")};
    QStringList found;
    for (const IndexPair& p : pairs) {
        if (p.location == location)
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(p.key)
                         .arg(p.julianDay)
                         .arg(p.kind)
                         .arg(p.diseaseNull ? QStringLiteral("<null>") : p.disease);
    }
    // Sorting makes the result independent of the order of pairs in the file, so it can be
    // compared with a list built from pair().
    found.sort();
    return found;
}

QString pair(const QString& key, QDate date, int kind, const QString& disease)
{
    // The format is the one pairsAt produces. For example, pair("one", 2024-07-15, 1, "") gives
    // "one 2460507 1 " with a trailing blank, because an empty disease is not null; only a null
    // QString prints "<null>".
    return QStringLiteral("%1 %2 %3 %4")
        .arg(key)
        .arg(date.toJulianDay())
        .arg(kind)
        .arg(disease.isNull() ? QStringLiteral("<null>") : disease);
}

QByteArray dateText(QDate date)
{
    // Qt::TextDate writes for example "Mon Jul 15 2024", the form the item files hold.
    return date.toString(Qt::TextDate).toUtf8();
}

} // namespace EditFixture
