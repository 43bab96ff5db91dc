#include "ui/displaywindow.h"

#include <QLabel>
#include <QWidget>

#include "platform/windowattributes.h"
#include "records/appointment.h"
#include "records/xappointment.h"
#include "ui/Appointment/display/displayappointmentwid.h"
#include "ui/valuelabel.h"

namespace DisplayWindow
{

void open(QWidget* window)
{
    WindowAttributes::setStacked(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(window->windowFlags() | Qt::Window);
    window->show();
}

void openAppointment(const QString& path, QWidget* opener)
{
    Appointment* appointment = readRecord<Appointment, XAppointment>(path, opener);
    open(new DisplayAppointmentWid(false, appointment, opener));
}

QLabel* valueLabel(const QString& text)
{
    return new ValueLabel(text);
}

} // namespace DisplayWindow
