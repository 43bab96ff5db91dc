#ifndef DOVID_DISPLAYREPORTSDIALOG_H
#define DOVID_DISPLAYREPORTSDIALOG_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The window of an investigation's report picture, stretched to 640x480 (on a
// smaller screen, to the largest size of that shape that fits it), or the
// notice "NO IMAGE" for an investigation without a picture path. A path that
// names no readable picture leaves the label blank.
class DisplayReportsDialog : public QWidget
{
    Q_OBJECT

public:
    DisplayReportsDialog(QString path, QWidget* parent = nullptr);

    // Whether a picture was read from the path, so the window shows more than
    // a notice or a blank.
    bool hasPicture() const;

private:
    QString path;
    QLabel* picture;
    QHBoxLayout* layout;
};

#endif
