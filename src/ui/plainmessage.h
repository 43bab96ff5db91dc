#ifndef DOVID_PLAINMESSAGE_H
#define DOVID_PLAINMESSAGE_H

#include <QMessageBox>
#include <QString>

class QWidget;

// Messages that quote paths and names as they are. A path or a name may hold
// what looks like markup (a data root called r<img src="...">oot, say):
// taken for HTML it would show as something else, and an image in it would
// have its file opened.
namespace PlainMessage
{

// `text` as HTML that shows each of its characters as it is, blanks and line
// ends included: for QErrorMessage, which takes every message for HTML.
QString html(const QString& text);

// QMessageBox::warning(), with `text` never taken for markup: a message box
// takes a text for HTML when its first line looks like it.
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace PlainMessage

#endif
