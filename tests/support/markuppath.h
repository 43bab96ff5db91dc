#ifndef DOVID_MARKUPPATH_H
#define DOVID_MARKUPPATH_H

#include <QString>

class QTextDocument;

// A folder whose path reads as HTML, for the messages that quote paths.
namespace MarkupPath
{
// Makes, below the folder `parent`, the folder
//     PARENT/r  <img src="PARENT/report.png"><b>bold</b>/
// (a path of several folders, as its slashes say) and the picture file
// PARENT/report.png that the image names, a real PNG. Returns the folder
// with its final "/"; empty when something could not be made.
QString make(const QString& parent);

// True when `document` shows an image anywhere: markup taken for HTML.
bool showsImage(const QTextDocument& document);
} // namespace MarkupPath

#endif
