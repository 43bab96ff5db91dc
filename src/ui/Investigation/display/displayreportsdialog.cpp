#include "ui/Investigation/display/displayreportsdialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "ui/displaywindow.h"

namespace
{

// The picture's size in the window, whatever its own size.
const QSize shownSize(640, 480);

} // namespace

DisplayReportsDialog::DisplayReportsDialog(QString path, QWidget* parent) : QWidget(parent), path(path)
{
    layout = new QHBoxLayout(this);

    // A screen too small for 640x480 and the margins gets the picture as large
    // as it fits, in the same shape.
    QSize size = shownSize;
    const QMargins margins = layout->contentsMargins();
    const QSize room = DisplayWindow::availableRoom(this).shrunkBy(margins);
    if (room.isValid() && (size.width() > room.width() || size.height() > room.height()))
        size.scale(room, Qt::KeepAspectRatio);

    picture = new QLabel;
    picture->setFixedSize(size);
    if (!path.isEmpty()) {
        // No file, or no picture in it, leaves the label blank; scaling a
        // null image would only complain on the terminal.
        const QImage image(path);
        if (!image.isNull())
            picture->setPixmap(QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    } else {
        picture->setTextFormat(Qt::RichText);
        picture->setText(tr("<font size=\"3\">NO IMAGE</font>"));
    }

    layout->addWidget(picture);
}

bool DisplayReportsDialog::hasPicture() const
{
    return !picture->pixmap().isNull();
}
