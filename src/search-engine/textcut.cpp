/*
 * Cuts a text after a given count of grapheme clusters, walking their boundaries with
 * QTextBoundaryFinder.
 */
#include "search-engine/textcut.h"

#include <QTextBoundaryFinder>

namespace TextCut
{

QString first(const QString& text, int count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (characters.toNextBoundary() != -1) {
        // For "abc" and count 2, the second boundary sits at position 2, giving "ab".
        if (++taken == count)
            return text.left(characters.position());
    }
    return text;
}

} // namespace TextCut
