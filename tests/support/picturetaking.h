#ifndef DOVID_PICTURETAKING_H
#define DOVID_PICTURETAKING_H

#include <QByteArray>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include "fileutil.h"
#include "stillcam/stillcam.h"

// Report pictures taken for the investigation forms, for the tests that
// link the forms. Header only: the support library itself has no widgets.
namespace PictureTaking
{

// The start of a JPEG file: what a form keeps is the file, not its look.
inline QByteArray jpeg()
{
    return QByteArray::fromHex("ffd8ffe000104a46494600");
}

// Takes a picture for `form` (an investigation add or edit form) as the
// camera window does: taps the form's button whose text begins with
// "Capture", and the camera window it opened writes jpeg() at the path the
// form then holds as its report, says it is done and goes. The path; empty
// when a step failed. A later picture is always named after a later moment.
template <class Form>
QString take(Form* form)
{
    QPushButton* capture = nullptr;
    for (QPushButton* button : form->template findChildren<QPushButton*>()) {
        if (button->text().startsWith(QLatin1String("Capture")))
            capture = button;
    }
    if (!capture)
        return QString();
    QTest::qWait(2);
    QTest::mouseClick(capture, Qt::LeftButton);
    const QList<StillCam*> cameras = form->template findChildren<StillCam*>();
    QPointer<StillCam> camera = cameras.isEmpty() ? nullptr : cameras.constLast();
    if (!camera)
        return QString();
    camera->completed();
    if (!QTest::qWaitFor([&] { return camera.isNull(); }))
        return QString();
    const QString path = form->reportPath();
    if (path.isEmpty() || !TestFiles::write(path, jpeg()))
        return QString();
    return path;
}

} // namespace PictureTaking

#endif
