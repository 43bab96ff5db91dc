#include "records/filebatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "records/batchrecord.h"
#include "records/savefile.h"

namespace
{

FileBatch* openBatch = nullptr;

bool exists(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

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
        if (!exists(name))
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

// A new folder that a batch killed before its rename left: nothing but the
// index that was written into it, and the copy of that index. A person's
// file found in it keeps the folder.
void removeUnusedNewFolder(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    const QDir folder(path);
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const bool ours = entry == QLatin1String("index") || isSaveCopyOf(entry, QStringLiteral("index"));
        if (!ours || !QFileInfo(folder.filePath(entry)).isFile() || QFileInfo(folder.filePath(entry)).isSymLink())
            return;
    }
    for (const QString& entry : entries)
        ::unlink(QFile::encodeName(folder.filePath(entry)).constData());
    ::rmdir(QFile::encodeName(path).constData());
}

// What changes of users that were killed left in `folder` once no record
// lists it: the folders moved aside, and new ones never put in place.
void removeLeftoverFolders(const QString& folder)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool changed = false;
    for (const QString& entry : entries) {
        bool movedAside = false;
        if (!BatchRecord::isHiddenFolder(entry, &movedAside))
            continue;
        const QString path = folder + QLatin1Char('/') + entry;
        if (movedAside)
            BatchRecord::removeMovedAside(path);
        else
            removeUnusedNewFolder(path);
        changed = true;
    }
    if (changed)
        syncFoldersOf({folder + QStringLiteral("/.")});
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
        if (!exists(path))
            return path;
    }
}

void FileBatch::moveFolder(const QString& from, const QString& to)
{
    m_moves.append({from, to});
}

bool FileBatch::recover(const QString& folder, const QString& root, const QStringList& sharedFiles, bool* foreign)
{
    const QString recordFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Copies that a record names are no leftovers until it is carried out.
    const BatchRecord::Outcome outcome = BatchRecord::carryOut(recordFolder, sharedFiles);
    if (foreign)
        *foreign = outcome == BatchRecord::Outcome::Foreign;
    if (outcome != BatchRecord::Outcome::Done)
        return false;
    removeLeftoverCopies(recordFolder);
    // The root's copies wait while a change of users there is unfinished:
    // its record may still need them.
    const QString rootFolder = root.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    if (!rootFolder.isEmpty() && !exists(BatchRecord::pathIn(rootFolder)))
        removeLeftoverCopies(rootFolder);
    // Only changes of users move folders, and only in the data root: a
    // folder of such a name in a user folder is a person's.
    if (rootFolder.isEmpty() || rootFolder == recordFolder)
        removeLeftoverFolders(recordFolder);
    return true;
}

bool FileBatch::commit()
{
    // Saves after this one are no part of it.
    if (openBatch == this)
        openBatch = m_outer;
    m_failed.clear();
    m_unrestored.clear();
    const qsizetype files = m_changes.size();
    const qsizetype count = files + m_moves.size();
    if (count == 0)
        return true;
    const auto pathOf = [this, files](qsizetype i) {
        return i < files ? m_changes.at(i).path : m_moves.at(i - files).first;
    };
    // A batch that a killed process left part-way is finished first: its
    // copies and second names are this one's to reuse only then.
    const QString recordFolder = folder();
    if (BatchRecord::carryOut(recordFolder, m_sharedFiles) != BatchRecord::Outcome::Done) {
        m_failed = pathOf(0);
        return false;
    }

    QStringList targets;
    std::vector<std::unique_ptr<SaveFile>> copies(static_cast<size_t>(files));
    QList<BatchRecord::Line> lines;
    for (qsizetype i = 0; i < files; ++i) {
        const Change& change = m_changes.at(i);
        targets.append(QDir::cleanPath(replacedPath(change.path, change.removed)));
        BatchRecord::Line line;
        line.kind = change.removed ? BatchRecord::Kind::Removal : BatchRecord::Kind::Rename;
        line.target = targets.back();
        if (!change.removed) {
            copies[size_t(i)] = std::make_unique<SaveFile>(change.path);
            if (!writeBeside(*copies[size_t(i)], change.bytes)) {
                m_failed = change.path;
                return false;
            }
            line.copy = copies[size_t(i)]->copyPath();
            line.copySum = BatchRecord::sum(change.bytes);
        }
        if (exists(line.target)) {
            // The record tells the old file by its content: one that cannot
            // be read could not be told from another put at its name.
            line.oldSum = BatchRecord::sumOf(line.target);
            line.kept = freeKeptName(line.target);
            if (line.oldSum.isEmpty() || line.kept.isEmpty()) {
                m_failed = change.path;
                return false;
            }
        }
        lines.append(line);
    }
    for (const auto& [from, to] : std::as_const(m_moves)) {
        BatchRecord::Line line;
        line.kind = BatchRecord::Kind::Move;
        line.copy = samePath(from);
        line.target = samePath(to);
        targets.append(line.target);
        if (!exists(line.copy) || exists(line.target)) {
            m_failed = from;
            return false;
        }
        lines.append(line);
    }

    // From here on a kill leaves a record that the next opening carries out.
    if (!BatchRecord::write(recordFolder, BatchRecord::Direction::Forward, lines, m_sharedFiles)) {
        m_failed = pathOf(0);
        return false;
    }
    std::vector<OldFile> old(static_cast<size_t>(files));
    for (qsizetype i = 0; i < files; ++i) {
        const BatchRecord::Line& line = lines.at(i);
        if (!line.oldSum.isEmpty() && !keep(line.target, line.kept, old[size_t(i)])) {
            m_failed = pathOf(i);
            dropKept(old);
            BatchRecord::remove(recordFolder);
            return false;
        }
    }

    for (qsizetype i = 0; i < count; ++i) {
        const QString& path = targets.at(i);
        bool done = false;
        if (i >= files)
            done = BatchRecord::moveFolder(lines.at(i).copy, path);
        else if (!m_changes.at(i).removed)
            done = putInPlace(*copies[size_t(i)]);
        else if (!old[size_t(i)].existed)
            done = true;
        else
            done = ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
        if (done)
            continue;
        m_failed = pathOf(i);
        // A kill while the old files go back must end in the old files too.
        BatchRecord::write(recordFolder, BatchRecord::Direction::Back, lines, m_sharedFiles);
        // The last replaced first.
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (j >= files) {
                if (!BatchRecord::moveFolder(targets.at(j), lines.at(j).copy))
                    m_unrestored.prepend({pathOf(j), targets.at(j)});
                continue;
            }
            OldFile& file = old[size_t(j)];
            if (!putBack(targets.at(j), file)) {
                file.stays = true;
                m_unrestored.prepend({m_changes.at(j).path, file.kept});
            }
        }
        copies.clear();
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
    for (qsizetype i = files; i < count; ++i) {
        bool movedAside = false;
        if (BatchRecord::isHiddenFolder(QFileInfo(targets.at(i)).fileName(), &movedAside) && movedAside)
            BatchRecord::removeMovedAside(targets.at(i));
    }
    return true;
}
