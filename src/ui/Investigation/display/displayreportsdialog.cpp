#include "ui/Investigation/display/displayreportsdialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

DisplayReportsDialog::DisplayReportsDialog(QString path, QWidget* parent) : QWidget(parent), path(path)
{
    layout = new QHBoxLayout(this);

    picture = new QLabel;
    picture->setFixedSize(640, 480);
    if (!path.isEmpty()) {
        // A null image (no file, or no picture in it) scales to a null one.
        const QImage image(path);
        picture->setPixmap(
            QPixmap::fromImage(image.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    } else {
        picture->setTextFormat(Qt::RichText);
        picture->setText(tr("<font size=\"3\">NO IMAGE</font>"));
    }

    layout->addWidget(picture);
}
