#include "search-engine/indexfiling.h"

#include <QFileInfo>
#include <QStringList>

#include "search-engine/engine.h"
#include "search-engine/keyfinder.h"
#include "search-engine/xdisease.h"

namespace IndexFiling
{

namespace
{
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
    QString disease = entry.disease();
    bool diseaseFound = false;
    for (const QString& key : keywords(oldKeywordText)) {
        for (const IndexItem& stored : engine.exactSearch(key)) {
            if (stored.location() != entry.location())
                continue;
            if (!diseaseFound && !stored.disease().isEmpty()) {
                disease = stored.disease();
                diseaseFound = true;
            }
            engine.removeItem(key, stored);
        }
    }
    const IndexItem filed(entry.date(), entry.location(), entry.type(), disease);
    for (const QString& key : keywords(newKeywordText))
        engine.addItem(key, filed);
    return engine.save();
}

bool fileUnderDisease(const QString& directory, const IndexItem& entry, const QString& disease)
{
    Engine engine(directory);
    engine.load();
    const IndexItem linked(entry.date(), entry.location(), entry.type(), disease);
    for (const QString& key : engine.keys(entry)) {
        engine.removeItem(key, entry);
        engine.addItem(key, linked);
    }
    if (engine.save())
        return true;
    // A list that is not there holds no link to take back, and is not to be
    // made now.
    if (QFileInfo::exists(directory + QStringLiteral("disease.xml"))) {
        XDisease list(directory);
        list.takeBackFile(disease, entry.location());
    }
    return false;
}

} // namespace IndexFiling
