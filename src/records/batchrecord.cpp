#include "records/batchrecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "records/idgen.h"
#include "records/savefile.h"

namespace
{

const char kRecordName[] = ".dovid-batch";
const char kHeader[] = "dovid batch 2";
const char kForward[] = "forward";
const char kBack[] = "back";
const char kEnd[] = "end ";
// Each line: its kind, then five fields apart by blanks, percent-encoded.
const char kRename = 'W';
const char kRemoval = 'D';
const char kMove = 'M';
const char kNone[] = "-";
const char kUp[] = "../";

// No batch of the program comes near these: a deletion changes the item,
// the index and the items linked to it. Past them a record is not read, so
// that a file put at its name cannot keep an opening busy for long.
const qsizetype kMostLines = 10000;
const qsizetype kMostBytes = 4 * 1024 * 1024;

QByteArray encoded(const QString& text)
{
    return text.isEmpty() ? QByteArray(kNone) : QFile::encodeName(text).toPercentEncoding("/");
}

QString decoded(const QByteArray& field)
{
    return field == kNone ? QString() : QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

QByteArray sumField(const QByteArray& sum)
{
    return sum.isEmpty() ? QByteArray(kNone) : sum;
}

std::optional<QByteArray> sumFrom(const QByteArray& field)
{
    if (field == kNone)
        return QByteArray();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hex.match(QString::fromLatin1(field)).hasMatch())
        return std::nullopt;
    return field;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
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

// The forms of a folder's path that a file in it may be named by: as it
// was given, and with its links followed.
QStringList formsOf(const QString& folder)
{
    QStringList forms{QDir::cleanPath(folder)};
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != forms.first())
        forms.append(canonical);
    return forms;
}

// The files the program writes in a user folder, and "config.xml" in the
// data root.
bool isOwnFileName(const QString& name)
{
    static const QRegularExpression picture(QStringLiteral("^[0-9]+\\.jpg$"));
    return IdGen::isItemFileName(name) || picture.match(name).hasMatch() || name == QLatin1String("index") ||
           name == QLatin1String("disease.xml") || name == QLatin1String("appoint_list") ||
           name == QLatin1String("config.xml");
}

// A folder of the data root as a user or a person names it: no hidden name,
// no way out of the root.
bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'));
}

// A hidden name of a folder that a batch moves: ".", the folder's name,
// ".dovid-new-" or ".dovid-gone-", and eight hex digits.
QRegularExpressionMatch hiddenFolderMatch(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.dovid-(new|gone)-[0-9a-f]{8}$"));
    return pattern.match(name);
}

// Whether `hidden` is one of the names that FileBatch::hiddenFolderPath()
// gives the folder `name`.
bool isHiddenFolderOf(const QString& hidden, const QString& name)
{
    const QRegularExpressionMatch match = hiddenFolderMatch(hidden);
    return match.hasMatch() && match.captured(1) == name && isPlainFolderName(name);
}

bool isShared(const QString& path, const QStringList& sharedFiles)
{
    for (const QString& shared : sharedFiles) {
        if (QDir::isAbsolutePath(shared) && (QDir::cleanPath(shared) == path || formsOf(shared).contains(path)))
            return true;
    }
    return false;
}

// How a record in `folder` names the file `target`: its name for a file of
// the folder, "../" and the folder and name for an item file of another
// folder of the data root, the whole path for a shared file; nothing for a
// file that no record may name.
std::optional<QByteArray> targetText(const QString& folder, const QString& target, const QStringList& sharedFiles)
{
    if (!QDir::isAbsolutePath(target) || QDir::cleanPath(target) != target)
        return std::nullopt;
    const QString name = nameOf(target);
    const QStringList own = formsOf(folder);
    const QStringList in = formsOf(folderOf(target));
    for (const QString& form : in) {
        if (own.contains(form))
            return isOwnFileName(name) ? std::optional<QByteArray>(encoded(name)) : std::nullopt;
    }
    QStringList roots;
    for (const QString& form : own)
        roots.append(folderOf(form));
    for (const QString& form : in) {
        const QString other = nameOf(form);
        if (roots.contains(folderOf(form)) && isPlainFolderName(other) && IdGen::isItemFileName(name))
            return QByteArray(kUp) + encoded(other) + '/' + encoded(name);
    }
    if (isShared(target, sharedFiles))
        return encoded(target);
    return std::nullopt;
}

QString targetFrom(const QString& folder, const QByteArray& text)
{
    const QString clean = QDir::cleanPath(folder);
    if (text.startsWith('/'))
        return QDir::cleanPath(decoded(text));
    if (text.startsWith(kUp))
        return QDir::cleanPath(folderOf(clean) + QLatin1Char('/') + decoded(text.mid(qstrlen(kUp))));
    return clean + QLatin1Char('/') + decoded(text);
}

bool isSum(const QByteArray& sum)
{
    return sumFrom(sum).has_value() && !sum.isEmpty();
}

struct Record {
    BatchRecord::Direction direction = BatchRecord::Direction::Forward;
    QList<BatchRecord::Line> lines;
};

QByteArray checksum(const QByteArray& body)
{
    return BatchRecord::sum(body);
}

std::optional<QByteArray> compose(const QString& folder, BatchRecord::Direction direction,
                                  const QList<BatchRecord::Line>& lines, const QStringList& sharedFiles)
{
    if (lines.size() > kMostLines)
        return std::nullopt;
    QByteArray body = QByteArray(kHeader) + '\n';
    body += QByteArray(direction == BatchRecord::Direction::Back ? kBack : kForward) + '\n';
    for (const BatchRecord::Line& line : lines) {
        if (!BatchRecord::mayHold(folder, line, sharedFiles))
            return std::nullopt;
        if (line.kind == BatchRecord::Kind::Move) {
            body += QByteArray(1, kMove) + ' ' + encoded(nameOf(line.target)) + ' ' + encoded(nameOf(line.copy)) +
                    " - - -\n";
            continue;
        }
        body += line.kind == BatchRecord::Kind::Removal ? kRemoval : kRename;
        body += ' ' + *targetText(folder, line.target, sharedFiles) + ' ' + encoded(nameOf(line.copy)) + ' ' +
                sumField(line.copySum) + ' ' + encoded(nameOf(line.kept)) + ' ' + sumField(line.oldSum) + '\n';
    }
    body += kEnd + checksum(body) + '\n';
    if (body.size() > kMostBytes)
        return std::nullopt;
    return body;
}

std::optional<Record> parse(const QString& folder, const QByteArray& bytes, const QStringList& sharedFiles)
{
    if (bytes.size() > kMostBytes)
        return std::nullopt;
    const qsizetype endAt = bytes.lastIndexOf(QByteArray("\n") + kEnd);
    if (endAt < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray body = bytes.left(endAt + 1);
    const QByteArray sum = bytes.mid(endAt + 1 + qstrlen(kEnd));
    if (sum != checksum(body) + '\n')
        return std::nullopt;
    QList<QByteArray> rows = body.split('\n');
    rows.removeLast();
    if (rows.size() < 2 || rows.size() > kMostLines + 2 || rows.at(0) != kHeader)
        return std::nullopt;
    Record record;
    if (rows.at(1) == kBack)
        record.direction = BatchRecord::Direction::Back;
    else if (rows.at(1) != kForward)
        return std::nullopt;
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QList<QByteArray> fields = rows.at(i).split(' ');
        if (fields.size() != 6 || fields.at(0).size() != 1)
            return std::nullopt;
        BatchRecord::Line line;
        const char kind = fields.at(0).at(0);
        if (kind == kMove) {
            line.kind = BatchRecord::Kind::Move;
            if (fields.at(1).contains('/') || fields.at(2).contains('/') || fields.at(3) != kNone ||
                fields.at(4) != kNone || fields.at(5) != kNone)
                return std::nullopt;
            line.target = targetFrom(folder, fields.at(1));
            line.copy = targetFrom(folder, fields.at(2));
        } else if (kind == kRename || kind == kRemoval) {
            line.kind = kind == kRename ? BatchRecord::Kind::Rename : BatchRecord::Kind::Removal;
            if (fields.at(2).contains('/') || fields.at(4).contains('/'))
                return std::nullopt;
            line.target = targetFrom(folder, fields.at(1));
            line.copy = besideTarget(line.target, decoded(fields.at(2)));
            line.kept = besideTarget(line.target, decoded(fields.at(4)));
            const auto copySum = sumFrom(fields.at(3));
            const auto oldSum = sumFrom(fields.at(5));
            if (!copySum || !oldSum)
                return std::nullopt;
            line.copySum = *copySum;
            line.oldSum = *oldSum;
        } else {
            return std::nullopt;
        }
        if (!BatchRecord::mayHold(folder, line, sharedFiles))
            return std::nullopt;
        record.lines.append(line);
    }
    return record;
}

bool gone(const QString& path)
{
    struct stat info;
    return ::lstat(native(path).constData(), &info) != 0 && errno == ENOENT;
}

bool there(const QString& path)
{
    struct stat info;
    return ::lstat(native(path).constData(), &info) == 0;
}

bool holds(const QString& path, const QByteArray& sum)
{
    return !sum.isEmpty() && !path.isEmpty() && BatchRecord::sumOf(path) == sum;
}

bool renamed(const QString& from, const QString& to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool removed(const QString& path)
{
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

// Where a file of the record stands now, told by its content.
struct State {
    bool targetGone = false;
    bool newAt = false;
    bool oldAt = false;
    bool foreign = false;
    bool copyThere = false;
    bool keptThere = false;
};

// A move's folders are told by their names; `State` stays empty for it.
State stateOf(const BatchRecord::Line& line)
{
    State state;
    if (line.kind == BatchRecord::Kind::Move)
        return state;
    state.targetGone = gone(line.target);
    const QByteArray now = state.targetGone ? QByteArray() : BatchRecord::sumOf(line.target);
    state.newAt = !now.isEmpty() && now == line.copySum;
    state.oldAt = !now.isEmpty() && now == line.oldSum;
    state.foreign = !state.targetGone && !state.newAt && !state.oldAt;
    state.copyThere = line.kind == BatchRecord::Kind::Rename && holds(line.copy, line.copySum);
    state.keptThere = !line.kept.isEmpty() && holds(line.kept, line.oldSum);
    return state;
}

// Whether the batch's way forward is made for this line, or can be. A file
// that was put at a renamed target's name since is no file of the batch:
// the rename cannot be made over it while the batch's copy waits. Once the
// copy and the old file's second name are both gone, the rename was made
// (a batch drops second names only when every rename is), and the file put
// there since stays. A file put at a removed target's name stays too, and
// the removal counts as made.
bool canGoForward(const BatchRecord::Line& line, const State& state, bool dropping)
{
    if (line.kind == BatchRecord::Kind::Move)
        return there(line.copy) != there(line.target);
    if (line.kind == BatchRecord::Kind::Removal)
        return true;
    return state.newAt || (state.copyThere && (state.targetGone || state.oldAt)) ||
           (state.foreign && !state.copyThere && (dropping || !state.keptThere));
}

// Whether the batch had begun to drop its second names: one of them is
// gone while its line's change is made.
bool droppingBegan(const QList<BatchRecord::Line>& lines, const QList<State>& states)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const BatchRecord::Line& line = lines.at(i);
        const State& state = states.at(i);
        if (line.kind == BatchRecord::Kind::Move || line.oldSum.isEmpty())
            continue;
        if (!state.keptThere && (line.kind == BatchRecord::Kind::Removal ? state.targetGone : state.newAt))
            return true;
    }
    return false;
}

bool goForward(const BatchRecord::Line& line, const State& state)
{
    if (line.kind == BatchRecord::Kind::Move)
        return !there(line.copy) || BatchRecord::moveFolder(line.copy, line.target);
    if (line.kind == BatchRecord::Kind::Removal)
        return !state.oldAt || removed(line.target);
    return state.newAt || (state.foreign && !state.copyThere) || renamed(line.copy, line.target);
}

// Whether the old file can be had back for this line, or is back: from its
// second name, or at its place already. A file that was put at the
// target's name since stays. Without the old content anywhere the way back
// is lost.
bool canGoBack(const BatchRecord::Line& line, const State& state)
{
    if (line.kind == BatchRecord::Kind::Move)
        return there(line.copy) != there(line.target);
    if (line.oldSum.isEmpty() || state.oldAt || state.foreign)
        return true;
    if (line.kind == BatchRecord::Kind::Removal)
        return state.keptThere && state.targetGone;
    return state.keptThere && (state.targetGone || state.newAt);
}

bool goBack(const BatchRecord::Line& line, const State& state)
{
    if (line.kind == BatchRecord::Kind::Move)
        return !there(line.target) || BatchRecord::moveFolder(line.target, line.copy);
    if (line.oldSum.isEmpty()) {
        if (state.newAt && !removed(line.target))
            return false;
    } else if (!state.oldAt && !state.foreign && !renamed(line.kept, line.target)) {
        return false;
    }
    return !state.copyThere || removed(line.copy);
}

void syncFolders(const QString& folder, const QList<BatchRecord::Line>& lines)
{
    QStringList files{BatchRecord::pathIn(folder)};
    for (const BatchRecord::Line& line : lines)
        files.append(line.target);
    syncFoldersOf(files);
}

// The record's bytes, at most one more than a record may have; nothing when
// it cannot be read, or is no plain file now.
std::optional<QByteArray> readRecord(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMostBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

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

QByteArray BatchRecord::sum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray BatchRecord::sumOf(const QString& path)
{
    // A link is told by what it names, marked so that no file's bytes give
    // the same sum by chance.
    struct stat link;
    if (::lstat(native(path).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        QByteArray target(qsizetype(link.st_size) + 1, '\0');
        const ssize_t size = ::readlink(native(path).constData(), target.data(), size_t(target.size()));
        if (size < 0 || size >= target.size())
            return {};
        target.truncate(size);
        return sum(QByteArray("symbolic link\0", 14) + target);
    }
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info;
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return hash.result().toHex();
}

bool BatchRecord::mayHold(const QString& folder, const Line& line, const QStringList& sharedFiles)
{
    if (line.kind == Kind::Move) {
        // Both names directly in the record's folder, one of them the
        // batch's hidden name for the other.
        const QStringList own = formsOf(folder);
        if (!own.contains(folderOf(line.target)) || !own.contains(folderOf(line.copy)))
            return false;
        const QString to = nameOf(line.target);
        const QString from = nameOf(line.copy);
        return line.kept.isEmpty() && line.copySum.isEmpty() && line.oldSum.isEmpty() &&
               (isHiddenFolderOf(to, from) || isHiddenFolderOf(from, to));
    }
    if (!targetText(folder, line.target, sharedFiles))
        return false;
    if (!line.copySum.isEmpty() && !isSum(line.copySum))
        return false;
    if (!line.oldSum.isEmpty() && !isSum(line.oldSum))
        return false;
    if (line.kind == Kind::Removal) {
        if (!line.copy.isEmpty() || !line.copySum.isEmpty())
            return false;
    } else if (line.copySum.isEmpty() || folderOf(line.copy) != folderOf(line.target) ||
               !isSaveCopyOf(nameOf(line.copy), nameOf(line.target))) {
        return false;
    }
    if (!line.kept.isEmpty() &&
        (folderOf(line.kept) != folderOf(line.target) || !isKeptName(nameOf(line.kept), line.target)))
        return false;
    return line.kept.isEmpty() == line.oldSum.isEmpty();
}

bool BatchRecord::write(const QString& folder, Direction direction, const QList<Line>& lines,
                        const QStringList& sharedFiles)
{
    const std::optional<QByteArray> bytes = compose(folder, direction, lines, sharedFiles);
    if (!bytes)
        return false;
    // A save follows a link at its name; the record never does.
    struct stat info;
    const QString path = pathIn(folder);
    if (::lstat(native(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    return saveWholeFile(path, *bytes);
}

BatchRecord::Outcome BatchRecord::carryOut(const QString& folder, const QStringList& sharedFiles)
{
    const QString path = pathIn(folder);
    struct stat info;
    if (::lstat(native(path).constData(), &info) != 0)
        return errno == ENOENT ? Outcome::Done : Outcome::NotNow;
    // A folder, a link or a fifo at the name is none that a batch wrote,
    // nor one it could write: it is no save that was cut off.
    if (!S_ISREG(info.st_mode))
        return Outcome::Done;
    const std::optional<QByteArray> bytes = readRecord(path);
    if (!bytes)
        return Outcome::NotNow;
    const std::optional<Record> record = parse(folder, *bytes, sharedFiles);
    if (!record)
        return Outcome::Foreign;

    // Each file is read once: no line's change touches another line's files.
    QList<State> states;
    for (const Line& line : record->lines)
        states.append(stateOf(line));
    bool forward = record->direction == Direction::Forward;
    const bool dropping = forward && droppingBegan(record->lines, states);
    for (qsizetype i = 0; i < record->lines.size() && forward; ++i)
        forward = canGoForward(record->lines.at(i), states.at(i), dropping);
    for (qsizetype i = 0; i < record->lines.size() && !forward; ++i) {
        if (!canGoBack(record->lines.at(i), states.at(i)))
            return Outcome::NotNow;
    }
    for (qsizetype i = 0; i < record->lines.size(); ++i) {
        const Line& line = record->lines.at(i);
        if (!(forward ? goForward(line, states.at(i)) : goBack(line, states.at(i))))
            return Outcome::NotNow;
    }
    syncFolders(folder, record->lines);
    // A second name and a copy that are still there hold what they held
    // when they were read.
    for (qsizetype i = 0; i < record->lines.size(); ++i) {
        const Line& line = record->lines.at(i);
        if (states.at(i).keptThere && there(line.kept))
            removed(line.kept);
        if (states.at(i).copyThere && there(line.copy))
            removed(line.copy);
    }
    syncFolders(folder, record->lines);
    remove(folder);
    return Outcome::Done;
}

bool BatchRecord::moveFolder(const QString& from, const QString& to)
{
    return ::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0;
}

bool BatchRecord::isHiddenFolder(const QString& name, bool* movedAside)
{
    const QRegularExpressionMatch match = hiddenFolderMatch(name);
    if (movedAside)
        *movedAside = match.hasMatch() && match.captured(2) == QLatin1String("gone");
    return match.hasMatch();
}

void BatchRecord::removeMovedAside(const QString& path)
{
    struct stat info;
    if (::lstat(native(path).constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        QDir(path).removeRecursively();
    else
        removed(path);
}

void BatchRecord::remove(const QString& folder)
{
    const QString path = pathIn(folder);
    removed(path);
    syncFoldersOf({path});
}
