#include "ui/displaywindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/windowattributes.h"
#include "records/appointment.h"
#include "records/xappointment.h"
#include "ui/Appointment/display/displayappointmentwid.h"
#include "ui/valuelabel.h"

namespace
{

// The scrolling page of a view. QScrollArea's own size hint keeps to a small
// box of a few dozen lines whatever the screen; this one asks for the page's
// whole height at its preferred width, up to the height its screen has room
// for, and never for less width than the page needs, since it does not
// scroll sideways.
class ScrollingPage : public QScrollArea
{
public:
    explicit ScrollingPage(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    QSize sizeHint() const override
    {
        QWidget* page = widget();
        if (!page)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        const QSize preferred = page->sizeHint();
        const int height = page->hasHeightForWidth() ? page->heightForWidth(preferred.width()) : preferred.height();
        QSize hint(preferred.width() + frame, height + frame);
        const int room = DisplayWindow::availableRoom(window()).height();
        if (hint.height() > room)
            hint = QSize(hint.width() + verticalScrollBar()->sizeHint().width(), room);
        return hint;
    }

    QSize minimumSizeHint() const override
    {
        QWidget* page = widget();
        if (!page)
            return QScrollArea::minimumSizeHint();
        return QSize(page->minimumSizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(),
                     QScrollArea::minimumSizeHint().height());
    }
};

} // namespace

namespace DisplayWindow
{

QSize availableRoom(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize room = screen->availableGeometry().size();
    if (const QWidget* opener = window->parentWidget()) {
        const QWidget* framed = opener->window();
        room -= framed->frameGeometry().size() - framed->geometry().size();
    }
    return room;
}

QGridLayout* scrollingGrid(QWidget* view)
{
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new ScrollingPage(view);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    scroller->setWidget(page);
    outer->addWidget(scroller);
    return grid;
}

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
