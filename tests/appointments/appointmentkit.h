#ifndef DOVID_TEST_APPOINTMENTKIT_H
#define DOVID_TEST_APPOINTMENTKIT_H

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "modalscript.h"
#include "records/appointment.h"

class QLineEdit;

// What the appointment tests share: linked items written into a user folder
// and filed in its index, their back-links read again, and the answers to
// the dialogs that pick and drop links.
namespace AppointmentKit
{

// An item of the index kind `kind` (1 symptom, 3 drug, 4 investigation, 5
// surgery) whose title is `title`, in `folder` (no final "/") as
// `fileName`, filed under the keywords of its title. Returns its path.
QString addItem(const QString& folder, int kind, const QString& fileName, const QString& title,
                QDate date = QDate(2011, 1, 3));
// The appointment paths held in the item file's back-links.
QStringList backLinks(int kind, const QString& path);
// The appointment file read into a fresh record.
std::unique_ptr<Appointment> readAppointment(const QString& path);

// Answers the item-search dialog: chooses the first row whose text starts
// with `rowStart`, sets the dialog's spin boxes to `numbers` in their order
// (a drug's dosage then days, a symptom's hours) and its date edit to
// `date` when valid, then taps "Add Link to selected item".
ModalScript::Step pickLink(const QString& rowStart, const QList<int>& numbers = {}, QDate date = QDate());

// The first widget of type T that belongs to `window` itself, not to one of
// the dialogs it has run.
template <class T> T* field(QWidget* window)
{
    for (T* widget : window->findChildren<T*>()) {
        if (widget->window() == window)
            return widget;
    }
    return nullptr;
}

// Taps the push button of `window` with exactly this text; false when none.
bool tap(QWidget* window, const QString& text);

// The form's doctor's name field: its one text line outside the date, time
// and spin boxes.
QLineEdit* nameLine(QWidget* form);
// The texts of the error windows showing over `parent`, oldest first.
QStringList errorTexts(QWidget* parent);
// Every file of the folder (no final "/") with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder);
// Sets the form's kind row to `kindRow`, taps `button` and answers the
// dialog it opens with `answer`.
void runDialog(QWidget* form, int kindRow, const QString& button, const ModalScript::Step& answer);
// Deletes what was left for deletion, so that closed forms are gone.
void settle();

} // namespace AppointmentKit

#endif
