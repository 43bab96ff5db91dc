/*
 * Builds a read-only view of one vaccine: caption and value labels on a scrolling grid, filled
 * once from the record in the constructor, so later changes to the record are not shown.
 */
#include "ui/Vaccine/display/displayvaccinewid.h"

#include <QGridLayout>
#include <QLabel>

#include "records/vaccine.h"
#include "ui/displaywindow.h"

DisplayVaccineWid::DisplayVaccineWid(Vaccine* vaccine, QWidget* parent) : QWidget(parent), vaccine(vaccine)
{
    grid = DisplayWindow::scrollingGrid(this);

    nameCaption = new QLabel(tr("Name of Vaccine:"));
    nameValue = DisplayWindow::valueLabel(vaccine->name());
    validityCaption = new QLabel(tr("Validity"));
    // Validity is shown as the raw month count in base 10, with no unit; for example, 12 shows as
    // "12".
    validityValue = DisplayWindow::valueLabel(QString::number(vaccine->validity(), 10));
    dateCaption = new QLabel(tr("Date:"));
    dateValue = DisplayWindow::valueLabel(vaccine->date().toString(Qt::TextDate));

    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(nameValue, 0, 1);
    grid->addWidget(validityCaption, 1, 0);
    grid->addWidget(validityValue, 1, 1);
    grid->addWidget(dateCaption, 2, 0);
    grid->addWidget(dateValue, 2, 1);
}
