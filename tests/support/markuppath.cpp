/*
 * Builds a folder whose path holds HTML markup naming a real picture, and checks a QTextDocument
 * for images, so that a test can tell whether a message quoting that path was rendered as HTML.
 */
#include "markuppath.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace
{

QString picture(const QString& parent)
{
    return parent + QStringLiteral("/report.png");
}

} // namespace

namespace MarkupPath
{

QString make(const QString& parent)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(Qt::red));
    if (!image.save(picture(parent), "PNG"))
        return QString();
    // Two blanks: HTML would show them as one.
    const QString folder =
        parent + QStringLiteral("/r  <img src=\"") + picture(parent) + QStringLiteral("\"><b>bold</b>/");
    return QDir().mkpath(folder) ? folder : QString();
}

bool showsImage(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Any image fragment counts, so rendered markup shows up through the picture it names.
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

} // namespace MarkupPath
