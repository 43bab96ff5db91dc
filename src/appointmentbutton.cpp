/*
 * Makes a list button for one appointment. The constructor reads the appointment file at the given
 * path into a record it owns. It shows the record's name, cut to a set length, and its date in two
 * plain-text labels. A click emits the path given at construction. The destructor frees the file
 * object and then the record.
 */
#include "appointmentbutton.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>

#include "records/appointment.h"
#include "records/xappointment.h"
#include "search-engine/textcut.h"

namespace
{
// Titles longer than this are cut and end in "...".
constexpr int titleLength = 20;
} // namespace

AppointmentButton::AppointmentButton(const QString& path, QWidget* parent) : QPushButton(parent), path(path)
{
    layout = new QHBoxLayout(this);

    appointment = new Appointment;
    appointmentFile = new XAppointment(appointment, path);
    appointmentFile->read();

    date = appointment->date();
    // The title keeps at most titleLength characters of the name.
    title = TextCut::first(appointment->name(), titleLength);
    // "..." is added only when cutting changed the name, so a short name is shown as it is.
    if (title != appointment->name())
        title += tr("...");

    dateLabel = new QLabel(date.toString(Qt::TextDate));
    dateLabel->setAlignment(Qt::AlignRight);
    titleLabel = new QLabel(title);
    titleLabel->setAlignment(Qt::AlignLeft);
    // A doctor's name is shown as typed, never taken for markup.
    dateLabel->setTextFormat(Qt::PlainText);
    titleLabel->setTextFormat(Qt::PlainText);

    const QFont font(tr("Nokia"), 28);
    titleLabel->setFont(font);
    dateLabel->setFont(font);

    layout->addWidget(titleLabel);
    layout->addWidget(dateLabel);

    connect(this, &QPushButton::clicked, this, &AppointmentButton::appointClicked);
}

AppointmentButton::~AppointmentButton()
{
    // The file object is deleted before the record it was given.
    delete appointmentFile;
    delete appointment;
}

QSize AppointmentButton::sizeHint() const
{
    // A fixed hint, whatever the length of the title or date.
    return QSize(740, 70);
}

void AppointmentButton::appointClicked()
{
    // Sends the path kept from construction; the file is not read again.
    emit AppointItemClicked(path);
}
