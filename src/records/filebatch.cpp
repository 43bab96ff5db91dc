#include "records/filebatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <memory>
#include <unistd.h>
#include <vector>

#include "records/batchrecord.h"
#include "records/savefile.h"

namespace
{

FileBatch* openBatch = nullptr;

QString samePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The file a change replaces: a new file goes where a link at its path
// points, as a save puts it; a removal takes the name itself.
QString replacedPath(const QString& path, bool removed)
{
    const QFileInfo info(path);
    const QString canonical = removed ? QString() : info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The new file of a change, written whole beside its target, and later put
// in its place by a rename: the only writing of the batch.
bool writeBeside(SaveFile& file, const QByteArray& bytes)
{
    return file.open() && file.device().write(bytes) == bytes.size() && file.sync();
}

bool putInPlace(SaveFile& file)
{
    return file.commit();
}

// What a replaced file held, kept until the batch is done.
struct OldFile {
    bool existed = false;
    // The old file's second name beside it; empty when it has none.
    QString kept;
    // Without a second name (a file system without hard links) the old
    // bytes wait in memory, and putting them back needs room.
    QByteArray bytes;
    // The second name holds the only copy left and must stay.
    bool stays = false;
};

// The second name that the old file at `path` is to get beside it: the
// first of the batch's names that is free; empty when all are taken.
QString freeKeptName(const QString& path)
{
    for (int n = 0; n < 100; ++n) {
        const QString name =
            path + QStringLiteral(".dovid-old") + (n == 0 ? QString() : QLatin1Char('.') + QString::number(n));
        if (!BatchRecord::FileId::of(name).valid)
            return name;
    }
    return {};
}

// Gives the old file at `path` the second name `name` that the record
// holds. False when that name was taken meanwhile, or the file cannot be
// kept at all; without hard links its bytes wait in memory.
bool keep(const QString& path, const QString& name, OldFile& old)
{
    old.existed = true;
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) == 0) {
        old.kept = name;
        return true;
    }
    if (errno == EEXIST)
        return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    old.bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool putBack(const QString& path, OldFile& old)
{
    bool back = false;
    if (!old.existed)
        back = ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
    else if (!old.kept.isEmpty())
        back = ::rename(QFile::encodeName(old.kept).constData(), QFile::encodeName(path).constData()) == 0;
    else
        return saveWholeFile(path, old.bytes);
    if (back)
        old.kept.clear();
    return back;
}

void dropKept(const std::vector<OldFile>& old)
{
    for (const OldFile& file : old) {
        if (!file.kept.isEmpty() && !file.stays)
            ::unlink(QFile::encodeName(file.kept).constData());
    }
}

} // namespace

FileBatch::FileBatch(const QString& recordFolder, const QStringList& sharedFiles)
    : m_recordFolder(recordFolder.isEmpty() ? QString() : samePath(recordFolder)), m_sharedFiles(sharedFiles),
      m_outer(openBatch)
{
    openBatch = this;
}

FileBatch::~FileBatch()
{
    if (openBatch == this)
        openBatch = m_outer;
}

FileBatch* FileBatch::current()
{
    return openBatch;
}

bool FileBatch::save(const QString& path, const QByteArray& bytes)
{
    if (!openBatch)
        return saveWholeFile(path, bytes);
    openBatch->write(path, bytes);
    return true;
}

std::optional<QByteArray> FileBatch::staged(const QString& path)
{
    const Change* change = openBatch ? openBatch->find(path) : nullptr;
    if (!change)
        return std::nullopt;
    return change->removed ? QByteArray() : change->bytes;
}

FileBatch::Change* FileBatch::find(const QString& path)
{
    const QString key = samePath(path);
    for (Change& change : m_changes) {
        if (samePath(change.path) == key)
            return &change;
    }
    return nullptr;
}

void FileBatch::write(const QString& path, const QByteArray& bytes)
{
    Change* change = find(path);
    if (!change) {
        m_changes.append(Change{path, false, {}});
        change = &m_changes.last();
    }
    change->removed = false;
    change->bytes = bytes;
}

void FileBatch::remove(const QString& path)
{
    Change* change = find(path);
    if (!change) {
        m_changes.append(Change{path, false, {}});
        change = &m_changes.last();
    }
    change->removed = true;
    change->bytes.clear();
}

QString FileBatch::folder() const
{
    if (!m_recordFolder.isEmpty())
        return m_recordFolder;
    return m_changes.isEmpty() ? QString() : QFileInfo(samePath(m_changes.first().path)).absolutePath();
}

QString FileBatch::hiddenFolderPath(const QString& parent, const QString& name, HiddenFolder kind)
{
    const QString stem = QDir::cleanPath(parent) + QStringLiteral("/.") + name +
                         (kind == HiddenFolder::New ? QStringLiteral(".dovid-new-") : QStringLiteral(".dovid-gone-"));
    for (;;) {
        const QString path =
            stem + QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (!BatchRecord::FileId::of(path).valid)
            return path;
    }
}

void FileBatch::moveFolder(const QString& from, const QString& to)
{
    m_moves.append({from, to});
}

bool FileBatch::recover(const QString& folder, const QString& root, const QStringList& sharedFiles)
{
    Q_UNUSED(sharedFiles)
    const QString userFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Copies that a record names are no leftovers until it is carried out.
    if (!BatchRecord::carryOut(userFolder))
        return false;
    removeLeftoverCopies(userFolder);
    if (!root.isEmpty())
        removeLeftoverCopies(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
    return true;
}

bool FileBatch::commit()
{
    // Saves after this one are no part of it.
    if (openBatch == this)
        openBatch = m_outer;
    m_failed.clear();
    m_unrestored.clear();
    const qsizetype count = m_changes.size();
    if (count == 0)
        return true;
    // A batch that a killed process left part-way is finished first: its
    // copies and second names are this one's to reuse only then.
    const QString recordFolder = folder();
    if (!BatchRecord::carryOut(recordFolder)) {
        m_failed = m_changes.first().path;
        return false;
    }

    QStringList targets;
    std::vector<std::unique_ptr<SaveFile>> files(static_cast<size_t>(count));
    QList<BatchRecord::Line> lines;
    for (qsizetype i = 0; i < count; ++i) {
        const Change& change = m_changes.at(i);
        targets.append(replacedPath(change.path, change.removed));
        BatchRecord::Line line;
        line.removed = change.removed;
        line.target = QDir::cleanPath(targets.back());
        if (!change.removed) {
            files[size_t(i)] = std::make_unique<SaveFile>(change.path);
            if (!writeBeside(*files[size_t(i)], change.bytes)) {
                m_failed = change.path;
                return false;
            }
            line.copy = files[size_t(i)]->copyPath();
            line.copyId = BatchRecord::FileId::of(line.copy);
        }
        line.old = BatchRecord::FileId::of(line.target);
        if (line.old.valid) {
            line.kept = freeKeptName(line.target);
            if (line.kept.isEmpty()) {
                m_failed = change.path;
                return false;
            }
        }
        lines.append(line);
    }

    // From here on a kill leaves a record that the next opening carries out.
    if (!BatchRecord::write(recordFolder, BatchRecord::Direction::Forward, lines)) {
        m_failed = m_changes.first().path;
        return false;
    }
    std::vector<OldFile> old(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const BatchRecord::Line& line = lines.at(i);
        if (line.old.valid && !keep(line.target, line.kept, old[size_t(i)])) {
            m_failed = m_changes.at(i).path;
            dropKept(old);
            BatchRecord::remove(recordFolder);
            return false;
        }
    }

    for (qsizetype i = 0; i < count; ++i) {
        const QString& path = targets.at(i);
        bool done = false;
        if (!m_changes.at(i).removed) {
            done = putInPlace(*files[size_t(i)]);
        } else if (!old[size_t(i)].existed) {
            done = true;
        } else {
            done = ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
        }
        if (done)
            continue;
        m_failed = m_changes.at(i).path;
        // A kill while the old files go back must end in the old files too.
        BatchRecord::write(recordFolder, BatchRecord::Direction::Back, lines);
        // The last replaced first.
        for (qsizetype j = i - 1; j >= 0; --j) {
            OldFile& file = old[size_t(j)];
            if (!putBack(targets.at(j), file)) {
                file.stays = true;
                m_unrestored.prepend({m_changes.at(j).path, file.kept});
            }
        }
        files.clear();
        dropKept(old);
        // Every rename and removal on the disk, in each folder the batch
        // changed, before its record goes: a power loss afterwards could
        // otherwise bring back a file that nothing would remove any more.
        syncFoldersOf(targets);
        BatchRecord::remove(recordFolder);
        return false;
    }
    dropKept(old);
    // As above.
    syncFoldersOf(targets);
    BatchRecord::remove(recordFolder);
    return true;
}
