/*
 * Shows one family history as two rows: the disease name, and the relatives who had it. The
 * relatives text is built by a helper from the record's member flags, once, when the view is made.
 */
#include "ui/FamilyHistory/display/displayfamilyhistorywid.h"

#include <QGridLayout>
#include <QLabel>
#include <QString>

#include "records/familyhistory.h"
#include "ui/displaywindow.h"

namespace
{

// In this fixed order, one relative a line; "Sister" comes last and has no
// line feed of its own.
QString relativesText(const FamilyHistory& history)
{
    // Without a sister the text keeps its last line feed, so brother and mother give
    // "Brother\nMother\n". With no relative flagged it stays empty.
    QString text;
    if (history.hasBrother())
        text += QStringLiteral("Brother\n");
    if (history.hasFather())
        text += QStringLiteral("Father\n");
    if (history.hasGrandfather())
        text += QStringLiteral("Grandfather\n");
    if (history.hasGrandmother())
        text += QStringLiteral("Grandmother\n");
    if (history.hasMother())
        text += QStringLiteral("Mother\n");
    if (history.hasSister())
        text += QStringLiteral("Sister");
    return text;
}

} // namespace

DisplayFamilyHistoryWid::DisplayFamilyHistoryWid(FamilyHistory* history, QWidget* parent)
    : QWidget(parent), history(history)
{
    grid = DisplayWindow::scrollingGrid(this);

    nameCaption = new QLabel(tr("Name of Disease:"));
    nameValue = DisplayWindow::valueLabel(history->name());
    membersCaption = new QLabel(tr("Members:"));
    // This label holds several lines when more than one relative is flagged.
    membersValue = DisplayWindow::valueLabel(relativesText(*history));

    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(nameValue, 0, 1);
    grid->addWidget(membersCaption, 1, 0);
    grid->addWidget(membersValue, 1, 1);
}
