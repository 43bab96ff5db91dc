/*
 * Test helpers for appointments: they write a record of one kind to its file and file it in the
 * folder's index, read back back-links and saved appointments, and drive the form and its dialogs.
 * The two templates pair a record type with its file class, and addItem and backLinks map each
 * index kind to the same pair. Dialog answers are closures given to ModalScript, which runs them
 * on the dialog that a tap opens.
 */
#include "appointmentkit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QErrorMessage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include "fileutil.h"

#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "search-engine/indexfiling.h"

namespace AppointmentKit
{

namespace
{

template <class Record, class ItemFile>
void write(const QString& path, void (Record::*set)(const QString&), const QString& title, QDate date)
{
    Record record;
    (record.*set)(title);
    // Symptoms are written without a date; the other record kinds take the given date.
    if constexpr (!std::is_same_v<Record, Symptom>)
        record.setDate(date);
    ItemFile file(&record, path);
    file.write();
}

template <class Record, class ItemFile> QStringList linksOf(const QString& path)
{
    Record record;
    ItemFile file(&record, path);
    // A file that cannot be read gives a marker list, so a comparison with the expected paths
    // fails visibly instead of passing on an empty list.
    if (!file.read())
        return {QStringLiteral("<unreadable>")};
    return record.links();
}

} // namespace

QString addItem(const QString& folder, int kind, const QString& fileName, const QString& title, QDate date)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    switch (kind) {
    case 1:
        write<Symptom, XSymptom>(path, &Symptom::setDescription, title, date);
        break;
    case 3:
        write<Drug, XDrug>(path, &Drug::setName, title, date);
        break;
    case 4:
        write<Investigation, XInvestigation>(path, &Investigation::setDetails, title, date);
        break;
    // Any kind other than 1, 3 or 4 writes a surgery, so kind 5 ends up here.
    default:
        write<Surgery, XSurgery>(path, &Surgery::setDetails, title, date);
        break;
    }
    // The index entry carries the date, the path and the kind. The folder is passed with a
    // trailing slash added.
    IndexFiling::file(folder + QLatin1Char('/'), IndexItem(date, path, quint8(kind), QStringLiteral("")), title);
    return path;
}

QStringList backLinks(int kind, const QString& path)
{
    switch (kind) {
    case 1:
        return linksOf<Symptom, XSymptom>(path);
    case 3:
        return linksOf<Drug, XDrug>(path);
    case 4:
        return linksOf<Investigation, XInvestigation>(path);
    default:
        return linksOf<Surgery, XSurgery>(path);
    }
}

std::unique_ptr<Appointment> readAppointment(const QString& path)
{
    auto record = std::make_unique<Appointment>();
    XAppointment file(record.get(), path);
    file.read();
    return record;
}

ModalScript::Step pickLink(const QString& rowStart, const QList<int>& numbers, QDate date)
{
    return [rowStart, numbers, date](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        // When there is no list or no row matches, the current row stays as it was and the dialog
        // is still tapped.
        for (int row = 0; list && row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(rowStart)) {
                list->setCurrentRow(row);
                break;
            }
        }
        const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
        // Numbers beyond the spin boxes found are ignored. For example, {2, 7} sets the first two
        // boxes in child order.
        for (int i = 0; i < numbers.size() && i < boxes.size(); ++i)
            boxes[i]->setValue(numbers[i]);
        if (auto* edit = dialog->findChild<QDateEdit*>(); edit && date.isValid())
            edit->setDate(date);
        tap(dialog, QStringLiteral("Add Link to selected item"));
    };
}

QLineEdit* nameLine(QWidget* form)
{
    for (QLineEdit* line : form->findChildren<QLineEdit*>()) {
        // Skips line edits inside spin, date and time boxes, whose parent is a QAbstractSpinBox,
        // and those of dialogs the form has opened.
        if (line->window() == form && !qobject_cast<QAbstractSpinBox*>(line->parent()))
            return line;
    }
    return nullptr;
}

QStringList errorTexts(QWidget* parent)
{
    QStringList texts;
    // Only visible QErrorMessage windows that are direct children count. Each text is read from
    // the message's inner text edit.
    for (QErrorMessage* message : parent->findChildren<QErrorMessage*>(Qt::FindDirectChildrenOnly)) {
        if (message->isVisible())
            texts << message->findChild<QTextEdit*>()->toPlainText();
    }
    return texts;
}

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Files are keyed by name, so two snapshots compare file for file.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files.insert(name, TestFiles::read(folder + QLatin1Char('/') + name));
    return files;
}

void runDialog(QWidget* form, int kindRow, const QString& button, const ModalScript::Step& answer)
{
    // The answer is queued before the tap, because the dialog opens inside the click. done and
    // unexpected then show that exactly this answer ran.
    ModalScript script;
    script.then(answer);
    field<QComboBox>(form)->setCurrentIndex(kindRow);
    QVERIFY(tap(form, button));
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
}

void settle()
{
    // Forms closed with WA_DeleteOnClose are only scheduled for deletion. Sending the posted
    // DeferredDelete events now deletes them, so QPointers to them read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool tap(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // The window check skips buttons that belong to dialogs the window has opened. The first
        // match is clicked and the search stops.
        if (button->text() == text && button->window() == window) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

} // namespace AppointmentKit
