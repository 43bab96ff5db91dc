#include "search-engine/engine.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <vector>

namespace {

// Writes `bytes` as the whole file at `path`; the old file stays whole when
// anything fails.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s result: a buffered save file would flush part of the bytes at
    // commit() and still report success with the file cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace

Engine::Engine(const QString& directory, QObject* parent)
    : QObject(parent), m_path(directory + QStringLiteral("index")), m_filter(0)
{
}

void Engine::create()
{
    writeWhole(m_path, QByteArray());
}

void Engine::load()
{
    m_index.clear();
    m_damaged.clear();

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return;

    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    in.setByteOrder(QDataStream::BigEndian);
    quint32 count = 0;
    in >> count;
    QMultiHash<QString, IndexItem> index;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        IndexItem entry;
        in >> key >> entry;
        if (in.status() == QDataStream::Ok)
            index.insert(key, entry);
    }
    if (in.status() != QDataStream::Ok) {
        // A damaged or cut-short file loads as nothing at all, but its bytes
        // are kept for the next save to put aside.
        m_damaged = bytes;
        return;
    }
    m_index = std::move(index);
}

void Engine::save()
{
    // The file is written from the last pair back to the first, so that
    // reading it with multi-insertion gives each key its entries back newest
    // first. Hash iterators only go forward, hence the list of pairs.
    std::vector<QMultiHash<QString, IndexItem>::const_iterator> pairs;
    pairs.reserve(size_t(m_index.size()));
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        pairs.push_back(it);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        out.setByteOrder(QDataStream::BigEndian);
        out << quint32(pairs.size());
        for (auto it = pairs.crbegin(); it != pairs.crend(); ++it)
            out << (*it).key() << (*it).value();
    }

    if (!m_damaged.isEmpty() && !keepDamagedFile())
        return;
    if (writeWhole(m_path, bytes))
        m_damaged.clear();
}

bool Engine::keepDamagedFile()
{
    // An earlier copy of other bytes is never overwritten: the next free
    // numbered name is taken instead.
    const QString base = m_path + QStringLiteral(".damaged");
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        QFile existing(name);
        if (!existing.exists())
            return writeWhole(name, m_damaged);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == m_damaged)
            return true;
    }
    return false;
}

void Engine::addItem(const QString& key, const IndexItem& entry)
{
    m_index.insert(key, entry);
}

bool Engine::removeItem(const QString& key, const IndexItem& entry)
{
    return m_index.remove(key, entry) > 0;
}

QList<QString> Engine::keys(const IndexItem& entry) const
{
    QList<QString> result;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        if (it.value() == entry)
            result.append(it.key());
    }
    return result;
}

bool Engine::passes(const IndexItem& entry) const
{
    if (m_filter == 0)
        return true;
    const quint8 type = entry.type();
    return type >= 1 && type <= 7 && (m_filter & (1u << (type - 1))) != 0;
}

QList<IndexItem> Engine::exactSearch(const QString& query) const
{
    QList<IndexItem> result;
    for (auto it = m_index.constFind(query); it != m_index.cend() && it.key() == query; ++it) {
        if (passes(it.value()))
            result.append(it.value());
    }
    return result;
}

QList<IndexItem> Engine::partialSearch(const QString& query) const
{
    QList<IndexItem> result;
    // A key's pairs come one after another, so each distinct key is tested
    // once; the key object itself tells when the next key begins.
    const QString* lastKey = nullptr;
    bool matches = false;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        const QString& key = it.key();
        if (&key != lastKey) {
            lastKey = &key;
            matches = key != query && key.contains(query, Qt::CaseInsensitive);
        }
        if (matches && passes(it.value()))
            result.append(it.value());
    }
    return result;
}

void Engine::setFilter(int bit, bool on)
{
    if (on)
        m_filter = quint8(m_filter | bit);
    else
        m_filter = quint8(m_filter & ~bit);
}

quint8 Engine::filter() const
{
    return m_filter;
}
