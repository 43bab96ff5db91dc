#include "records/batchrecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "records/savefile.h"

namespace
{

const char kRecordName[] = ".dovid-batch";
const char kHeader[] = "dovid batch 1";
const char kForward[] = "forward";
const char kBack[] = "back";
const char kEnd[] = "end ";
// Each line: its kind, then the fields apart by blanks, percent-encoded.
const char kRename = 'W';
const char kRemoval = 'D';
const char kNone[] = "-";

QByteArray encoded(const QString& text)
{
    return text.isEmpty() ? QByteArray(kNone) : QFile::encodeName(text).toPercentEncoding();
}

QString decoded(const QByteArray& field)
{
    return field == kNone ? QString() : QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

QByteArray idText(const BatchRecord::FileId& id)
{
    if (!id.valid)
        return kNone;
    return QByteArray::number(qulonglong(id.device)) + ':' + QByteArray::number(qulonglong(id.inode));
}

std::optional<BatchRecord::FileId> idFrom(const QByteArray& text)
{
    BatchRecord::FileId id;
    if (text == kNone)
        return id;
    const QList<QByteArray> parts = text.split(':');
    bool deviceOk = false;
    bool inodeOk = false;
    if (parts.size() != 2)
        return std::nullopt;
    id.device = dev_t(parts.at(0).toULongLong(&deviceOk));
    id.inode = ino_t(parts.at(1).toULongLong(&inodeOk));
    id.valid = deviceOk && inodeOk;
    if (!id.valid)
        return std::nullopt;
    return id;
}

QByteArray checksum(const QByteArray& body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString besideTarget(const QString& target, const QString& name)
{
    return name.isEmpty() ? QString() : folderOf(target) + QLatin1Char('/') + name;
}

// A line may only name a target by its whole path, its new file as a copy
// of exactly that target beside it, and the old file's second name as one
// that a batch gives it.
bool isSound(const BatchRecord::Line& line)
{
    if (line.target.isEmpty() || !QDir::isAbsolutePath(line.target) || QDir::cleanPath(line.target) != line.target ||
        nameOf(line.target).isEmpty())
        return false;
    if (line.removed != line.copy.isEmpty() || line.removed == line.copyId.valid)
        return false;
    if (!line.removed &&
        (folderOf(line.copy) != folderOf(line.target) || !isSaveCopyOf(nameOf(line.copy), nameOf(line.target))))
        return false;
    if (!line.kept.isEmpty() &&
        (folderOf(line.kept) != folderOf(line.target) || !BatchRecord::isKeptName(nameOf(line.kept), line.target)))
        return false;
    return line.kept.isEmpty() == !line.old.valid;
}

struct Record {
    BatchRecord::Direction direction = BatchRecord::Direction::Forward;
    QList<BatchRecord::Line> lines;
};

std::optional<Record> parse(const QByteArray& bytes)
{
    const qsizetype endAt = bytes.lastIndexOf(QByteArray("\n") + kEnd);
    if (endAt < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray body = bytes.left(endAt + 1);
    const QByteArray sum = bytes.mid(endAt + 1 + qstrlen(kEnd));
    if (sum != checksum(body) + '\n')
        return std::nullopt;
    QList<QByteArray> rows = body.split('\n');
    rows.removeLast();
    if (rows.size() < 2 || rows.at(0) != kHeader)
        return std::nullopt;
    Record record;
    if (rows.at(1) == kBack)
        record.direction = BatchRecord::Direction::Back;
    else if (rows.at(1) != kForward)
        return std::nullopt;
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QList<QByteArray> fields = rows.at(i).split(' ');
        if (fields.size() != 6 || (fields.at(0) != QByteArray(1, kRename) && fields.at(0) != QByteArray(1, kRemoval)))
            return std::nullopt;
        BatchRecord::Line line;
        line.removed = fields.at(0) == QByteArray(1, kRemoval);
        line.target = decoded(fields.at(1));
        line.copy = besideTarget(line.target, decoded(fields.at(2)));
        line.kept = besideTarget(line.target, decoded(fields.at(4)));
        const auto copyId = idFrom(fields.at(3));
        const auto old = idFrom(fields.at(5));
        if (!copyId || !old)
            return std::nullopt;
        line.copyId = *copyId;
        line.old = *old;
        if (!isSound(line))
            return std::nullopt;
        record.lines.append(line);
    }
    return record;
}

QByteArray compose(BatchRecord::Direction direction, const QList<BatchRecord::Line>& lines)
{
    QByteArray body = QByteArray(kHeader) + '\n';
    body += QByteArray(direction == BatchRecord::Direction::Back ? kBack : kForward) + '\n';
    for (const BatchRecord::Line& line : lines) {
        body += line.removed ? kRemoval : kRename;
        body += ' ' + encoded(line.target) + ' ' + encoded(nameOf(line.copy)) + ' ' + idText(line.copyId) + ' ' +
                encoded(nameOf(line.kept)) + ' ' + idText(line.old) + '\n';
    }
    return body + kEnd + checksum(body) + '\n';
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool isThe(const QString& path, const BatchRecord::FileId& id)
{
    return id.valid && BatchRecord::FileId::of(path) == id;
}

bool gone(const QString& path)
{
    struct stat info;
    return ::lstat(native(path).constData(), &info) != 0 && errno == ENOENT;
}

bool renamed(const QString& from, const QString& to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool removed(const QString& path)
{
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

void syncFolders(const QList<BatchRecord::Line>& lines)
{
    QStringList targets;
    for (const BatchRecord::Line& line : lines)
        targets.append(line.target);
    syncFoldersOf(targets);
}

// Every rename and removal of the record made; each step that is made
// already (its copy gone, its target gone) is passed over.
bool goForward(const QList<BatchRecord::Line>& lines)
{
    for (const BatchRecord::Line& line : lines) {
        if (!line.removed && isThe(line.copy, line.copyId) && !renamed(line.copy, line.target))
            return false;
        if (line.removed && isThe(line.target, line.old) && !removed(line.target))
            return false;
    }
    return true;
}

// Whether every rename of the record is made already or can still be made. A
// batch whose rename failed has removed that copy by the time it turns its
// record round; killed between the two, it leaves a forward record that only
// the way back can carry out whole. A rename can be made only onto the old
// file or onto no file: one that was put at the target's name since is no
// file of the batch, and stays.
bool canGoForward(const QList<BatchRecord::Line>& lines)
{
    for (const BatchRecord::Line& line : lines) {
        if (line.removed || isThe(line.target, line.copyId))
            continue;
        if (!isThe(line.copy, line.copyId) || !(gone(line.target) || isThe(line.target, line.old)))
            return false;
    }
    return true;
}

// Every old file in its place again, and every new one gone.
bool goBack(const QList<BatchRecord::Line>& lines)
{
    for (const BatchRecord::Line& line : lines) {
        if (isThe(line.kept, line.old)) {
            // A rename onto another name of the same file would leave both.
            if (isThe(line.target, line.old)) {
                if (!removed(line.kept))
                    return false;
            } else if ((gone(line.target) || isThe(line.target, line.copyId)) && !renamed(line.kept, line.target)) {
                return false;
            }
        } else if (!line.old.valid && isThe(line.target, line.copyId) && !removed(line.target)) {
            return false;
        }
        if (isThe(line.copy, line.copyId) && !removed(line.copy))
            return false;
    }
    return true;
}

} // namespace

BatchRecord::FileId BatchRecord::FileId::of(const QString& path)
{
    FileId id;
    struct stat info;
    if (::lstat(native(path).constData(), &info) == 0) {
        id.valid = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    return id;
}

QString BatchRecord::pathIn(const QString& folder)
{
    return QDir::cleanPath(folder) + QLatin1Char('/') + QLatin1String(kRecordName);
}

bool BatchRecord::isKeptName(const QString& name, const QString& target)
{
    const QString base = nameOf(target) + QStringLiteral(".dovid-old");
    if (name == base)
        return true;
    if (!name.startsWith(base + QLatin1Char('.')))
        return false;
    const QString number = name.mid(base.size() + 1);
    bool ok = false;
    const int n = number.toInt(&ok);
    return ok && n > 0 && number == QString::number(n);
}

bool BatchRecord::write(const QString& folder, Direction direction, const QList<Line>& lines)
{
    return saveWholeFile(pathIn(folder), compose(direction, lines));
}

bool BatchRecord::carryOut(const QString& folder)
{
    const QString path = pathIn(folder);
    struct stat info;
    if (::lstat(native(path).constData(), &info) != 0)
        return errno == ENOENT;
    // Only a file of the program's own making is read as a record.
    if (!S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    QFile file;
    QByteArray bytes;
    const bool read = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (read)
        bytes = file.readAll();
    else
        ::close(fd);
    if (!read || file.error() != QFileDevice::NoError)
        return false;
    const std::optional<Record> record = parse(bytes);
    if (record) {
        const bool forward = record->direction == Direction::Forward && canGoForward(record->lines);
        const bool done = forward ? goForward(record->lines) : goBack(record->lines);
        if (!done)
            return false;
        syncFolders(record->lines);
        for (const Line& line : record->lines) {
            if (isThe(line.kept, line.old))
                removed(line.kept);
        }
        syncFolders(record->lines);
    }
    remove(folder);
    return true;
}

void BatchRecord::remove(const QString& folder)
{
    const QString path = pathIn(folder);
    removed(path);
    syncFoldersOf({path});
}
