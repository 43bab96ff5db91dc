#include "search-engine/keyfinder.h"

#include <QFile>
#include <QTextStream>

KeyFinder::KeyFinder(const QString& text, QObject* parent) : QObject(parent), m_text(text) {}

QStringList KeyFinder::keys() const
{
    // The list is one line of comma-joined words without white space, so one
    // word read from the stream is the whole list. An unreadable list leaves
    // the token empty and every word of the text a keyword.
    QString token;
    QFile noise(QStringLiteral(":/words/noise"));
    if (noise.open(QIODevice::ReadOnly)) {
        QTextStream stream(&noise);
        stream >> token;
    }
    const QStringList stopWords = token.split(QLatin1Char(','), Qt::SkipEmptyParts);

    // Only the blank separates words: punctuation, tabs and line breaks stay
    // part of the word they touch.
    QStringList words = m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (QString& word : words)
        word = word.toLower();
    // Stop words are compared after lower-casing, so the capitalised titles
    // of the list never match.
    for (const QString& stop : stopWords)
        words.removeAll(stop);
    return words;
}
