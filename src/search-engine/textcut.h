#ifndef DOVID_TEXTCUT_H
#define DOVID_TEXTCUT_H

#include <QString>

// Shortening a text for a button or a list row. A character is what the
// reader sees as one: a letter with its accents, an emoji with its skin tone
// or joined parts. A QString counts UTF-16 units, and a cut between the two
// units of an emoji, or between a letter and its accent, would show half a
// character.
namespace TextCut
{

// The first `count` characters of `text`; the whole text when it has no
// more.
QString first(const QString& text, int count);

} // namespace TextCut

#endif
