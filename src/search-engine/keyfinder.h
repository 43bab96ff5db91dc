#ifndef DOVID_KEYFINDER_H
#define DOVID_KEYFINDER_H

#include <QObject>
#include <QString>
#include <QStringList>

// Turns the one text an item is indexed by into its keywords: the text's
// words, lower-cased, without the stop words of ":/words/noise". Adding and
// editing an item use the same extraction, so an edit removes exactly the
// pairs the earlier save added.
class KeyFinder : public QObject {
    Q_OBJECT

public:
    explicit KeyFinder(const QString& text, QObject* parent = nullptr);

    // Words in text order, duplicates kept. The stop-word list is read anew
    // on every call.
    QStringList keys() const;

private:
    QString m_text;
};

#endif
