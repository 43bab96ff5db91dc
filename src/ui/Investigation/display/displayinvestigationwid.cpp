#include "ui/Investigation/display/displayinvestigationwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "records/investigation.h"
#include "ui/Investigation/display/displayreportsdialog.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "ui/displaywindow.h"

DisplayInvestigationwid::DisplayInvestigationwid(Investigation* investigation, QWidget* parent)
    : QWidget(parent), investigation(investigation)
{
    grid = DisplayWindow::scrollingGrid(this);
    grid->setVerticalSpacing(10);

    // The date runs straight into the time, as the investigation was always shown.
    timeText = investigation->time().toString(Qt::TextDate);
    dateTimeText = investigation->date().toString(Qt::TextDate) + timeText;
    // Only a damaged file holds a type outside the list; it shows no name.
    const QStringList typeNames = Investigation::typeNames();
    typeText = typeNames.value(investigation->type());
    detailsText = investigation->details();

    appointmentsButton = new QPushButton(tr("Appointments..."));
    reportButton = new QPushButton(tr("Show report.."));
    dateTimeCaption = new QLabel(tr("Date/Time"));
    dateTimeValue = DisplayWindow::valueLabel(dateTimeText);
    typeCaption = new QLabel(tr("Type"));
    typeValue = DisplayWindow::valueLabel(typeText);
    detailsCaption = new QLabel(tr("Details"));
    detailsValue = DisplayWindow::valueLabel(detailsText);
    reportCaption = new QLabel(tr("Report"));
    // The picture is reached through "Show report.." alone.
    reportValue = new QLabel;

    grid->addWidget(dateTimeCaption, 0, 0);
    grid->addWidget(dateTimeValue, 0, 1);
    grid->addWidget(typeCaption, 1, 0);
    grid->addWidget(typeValue, 1, 1);
    grid->addWidget(detailsCaption, 2, 0);
    grid->addWidget(detailsValue, 2, 1);
    grid->addWidget(reportCaption, 3, 0);
    grid->addWidget(reportValue, 3, 1);
    grid->addWidget(appointmentsButton, 4, 0);
    grid->addWidget(reportButton, 4, 1);

    connect(appointmentsButton, &QPushButton::clicked, this, &DisplayInvestigationwid::displaylinks);
    connect(reportButton, &QPushButton::clicked, this, &DisplayInvestigationwid::dipslayImage);
}

void DisplayInvestigationwid::displaylinks()
{
    ShowItemsDialog* dialog = new ShowItemsDialog(0, investigation->links(), &chosenPath, this);
    connect(dialog, &QDialog::accepted, this, &DisplayInvestigationwid::displayAppointment);
    dialog->show();
}

void DisplayInvestigationwid::displayAppointment()
{
    DisplayWindow::openAppointment(chosenPath, this);
}

void DisplayInvestigationwid::dipslayImage()
{
    // Without a path, or when its file is gone or holds no picture, the window
    // would show only a notice or a grey blank: say so instead.
    auto* window = new DisplayReportsDialog(investigation->report(), this);
    if (!window->hasPicture()) {
        delete window;
        QMessageBox::information(this, QStringLiteral("My Dovid"), tr("This investigation has no report picture."),
                                 QMessageBox::Ok);
        return;
    }
    DisplayWindow::open(window);
}
