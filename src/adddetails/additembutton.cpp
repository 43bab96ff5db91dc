/*
 * Builds one tile of the add hub: a push button with its own vertical layout holding an icon label
 * above a name label. The tile's index picks both the name and the icon from two parallel lists.
 * An index outside those lists leaves both labels empty.
 */
#include "adddetails/additembutton.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

AddItemButton::AddItemButton(int index, QWidget* parent) : QPushButton(parent)
{
    // The tiles share the hub's grid evenly, however large the window is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The two lists are parallel: entry i of names and entry i of icons belong to the same kind,
    // so the lists must be kept in step and in the hub's order.
    names << QStringLiteral("Appointment") << QStringLiteral("Symptom") << QStringLiteral("Investigation")
          << QStringLiteral("Surgery") << QStringLiteral("Drug") << QStringLiteral("Allergen")
          << QStringLiteral("Vaccine") << QStringLiteral("Family History");
    icons << QStringLiteral(":/icons/appointment.jpg") << QStringLiteral(":/icons/symptom.xpm")
          << QStringLiteral(":/icons/investigation.xpm") << QStringLiteral(":/icons/surgery.xpm")
          << QStringLiteral(":/icons/drug.xpm") << QStringLiteral(":/icons/allergen.xpm")
          << QStringLiteral(":/icons/vaccine.xpm") << QStringLiteral(":/icons/family.xpm");

    column = new QVBoxLayout;
    setLayout(column);

    iconLabel = new QLabel;
    nameLabel = new QLabel;
    // An out-of-range index still builds a working button, just with no picture and no text.
    if (index >= 0 && index < names.size()) {
        // Every icon gets the same square, whatever its own size and proportions.
        const QImage image(icons.at(index));
        // An icon that cannot be read gives a null image, and the label then shows no picture.
        iconLabel->setPixmap(QPixmap::fromImage(image).scaled(150, 150, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        nameLabel->setText(names.at(index));
    }
    column->addWidget(iconLabel);
    column->addWidget(nameLabel);
}
