/*
 * Keeps the folder's keyword index in step with item saves. Each call opens a fresh Engine on the
 * folder, loads the index file, changes its pairs in memory and saves the whole file before
 * returning. Keywords come from KeyFinder over the given text. Nothing is kept between calls, so
 * every change lands on what the file holds at that moment.
 */
#include "search-engine/indexfiling.h"

#include <QStringList>

#include "search-engine/engine.h"
#include "search-engine/keyfinder.h"

namespace IndexFiling
{

namespace
{
// Both old and new key texts go through this, so removals look under the same keys the text was
// first filed under.
QStringList keywords(const QString& text)
{
    KeyFinder finder(text);
    return finder.keys();
}
} // namespace

bool file(const QString& directory, const IndexItem& entry, const QString& keywordText)
{
    Engine engine(directory);
    engine.load();
    for (const QString& key : keywords(keywordText))
        engine.addItem(key, entry);
    // The save is refused when the load found a file it could not open, so a failed load never
    // overwrites the index.
    return engine.save();
}

bool refile(const QString& directory, const IndexItem& oldEntry, const QString& oldKeywordText,
            const IndexItem& newEntry, const QString& newKeywordText)
{
    Engine engine(directory);
    engine.load();
    for (const QString& key : keywords(oldKeywordText))
        engine.removeItem(key, oldEntry);
    for (const QString& key : keywords(newKeywordText))
        engine.addItem(key, newEntry);
    return engine.save();
}

bool refileItem(const QString& directory, const QString& oldKeywordText, const IndexItem& entry,
                const QString& newKeywordText)
{
    Engine engine(directory);
    engine.load();
    const QStringList oldKeys = keywords(oldKeywordText);
    QString disease = entry.disease();
    bool diseaseFound = false;
    // Pairs are matched by file location, not by equality with entry, so an entry with an outdated
    // date or disease still finds them.
    for (const auto& [key, stored] : engine.pairsOf(entry.location())) {
        if (!oldKeys.contains(key))
            continue;
        // The first disease met among the removed pairs wins; later, differing ones are dropped.
        if (!diseaseFound && !stored.disease().isEmpty()) {
            disease = stored.disease();
            diseaseFound = true;
        }
        engine.removeItem(key, stored);
    }
    const IndexItem filed(entry.date(), entry.location(), entry.type(), disease);
    for (const QString& key : keywords(newKeywordText))
        engine.addItem(key, filed);
    return engine.save();
}

DiseaseLink fileUnderDisease(const QString& directory, const IndexItem& entry, const QString& disease)
{
    Engine engine(directory);
    engine.load();
    // The item's pairs as the index holds them now: the entry a hit carries
    // may be older than a link or an edit made since it was shown.
    const QList<QPair<QString, IndexItem>> pairs = engine.pairsOf(entry.location());
    if (pairs.isEmpty())
        return DiseaseLink::NotIndexed;
    for (const auto& [key, stored] : pairs) {
        engine.removeItem(key, stored);
        engine.addItem(key, IndexItem(stored.date(), stored.location(), stored.type(), disease));
    }
    return engine.save() ? DiseaseLink::Linked : DiseaseLink::NotSaved;
}

} // namespace IndexFiling
