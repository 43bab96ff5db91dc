#include "passman.h"

#include "records/filebatch.h"
#include "records/savefile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

namespace
{

// The two salts are part of the stored format: every hash ever written
// depends on them, so they can never change.
const QByteArray kNameSalt = QByteArrayLiteral("#PLMK%");
const QByteArray kFinalSalt = QByteArrayLiteral("r7k2x#$+58pBB4#$&6");

// The file holds secrets, so it is readable by its owner alone, and it is
// replaced in one step so that a failed write leaves the old hashes intact.
// An open batch (a change of users) takes the bytes, to put them in place
// together with the root's files; a new file gets the owner's mode there too.
bool writeSecretFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (FileBatch::current())
        return FileBatch::save(path, bytes);
    return saveWholeFile(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Whether the byte count that comes next in `in`, which reads `bytes`, fits
// in what is left of them; a count larger is damage, marked on the stream at
// once, where the stream itself would first make room for up to 2 MiB. (A
// count cut short is left to the stream.)
bool nextFits(const QByteArray& bytes, QDataStream& in)
{
    const qint64 pos = in.device()->pos();
    if (bytes.size() - pos < 4)
        return true;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + pos);
    if (length == 0xffffffffu || length <= quint64(bytes.size() - pos - 4))
        return true;
    in.setStatus(QDataStream::ReadPastEnd);
    return false;
}

// Long enough for any change another program makes; a program that keeps
// the lock longer is stuck, and this one then reads but never saves.
constexpr std::chrono::seconds kLockWait(10);

} // namespace

PassMan::PassMan(QString path, QObject* parent) : QObject(parent), path(path) {}

QString PassMan::defaultPath()
{
    return QDir::homePath() + QStringLiteral("/.config/.nurvopass");
}

QByteArray PassMan::hash(const QString& user, const QString& password)
{
    const QByteArray passwordDigest = QCryptographicHash::hash(password.toLocal8Bit(), QCryptographicHash::Sha1);
    const QByteArray salted =
        QCryptographicHash::hash(passwordDigest + user.toLocal8Bit() + kNameSalt, QCryptographicHash::Md5);
    return QCryptographicHash::hash(salted + kFinalSalt, QCryptographicHash::Sha1).toHex();
}

bool PassMan::takeLock()
{
    if (lock && lock->isHeld())
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lockPath = path + QStringLiteral(".lock");
    lock = std::make_unique<FileLock>(lockPath, kLockWait, FileLock::OnRelease::KeepFile);
    if (lock->isHeld()) {
        trouble.clear();
        return true;
    }
    trouble = tr("The lock file \"%1\" of the password file cannot be taken: %2.")
                  .arg(QDir::toNativeSeparators(lockPath), lock->reason());
    return false;
}

void PassMan::load()
{
    readUnlocked = !takeLock();
    unreadable = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            writeSecretFile(path, QByteArray());
        else
            unreadable = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    quint32 count = 0;
    in >> count;
    QMap<QString, QByteArray> read;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        QByteArray stored;
        if (nextFits(bytes, in))
            in >> name;
        if (nextFits(bytes, in))
            in >> stored;
        if (in.status() == QDataStream::Ok)
            read.insert(name, stored);
    }
    // A damaged file trusts none of its entries, but its bytes are kept for
    // the next save to put aside: they may still hold every user's hash.
    if (in.status() == QDataStream::Ok) {
        map = read;
        damaged.clear();
    } else {
        map.clear();
        damaged = bytes;
    }
}

bool PassMan::save()
{
    // What was read without the lock may be older than what another program
    // saved since.
    const bool locked = !readUnlocked && takeLock();
    // Handed to an open batch, the bytes are not in place before its
    // commit, and no other program may read the file or change it until
    // then: the lock goes with this object.
    const bool staged = FileBatch::current() != nullptr;
    const auto release = qScopeGuard([this, staged] {
        if (!staged)
            lock.reset();
    });
    if (!locked)
        return false;
    // A file that is there but could not be read holds hashes that this
    // object never saw; it is never replaced.
    if (unreadable || (!damaged.isEmpty() && !keepDamagedCopy(path, damaged)))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out << quint32(map.size());
    // Highest name first, the order in which the file has always been written.
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        out << it.key() << it.value();
    }
    if (!writeSecretFile(path, bytes))
        return false;
    damaged.clear();
    return true;
}

bool PassMan::contains(const QString& user) const
{
    return map.contains(user);
}

void PassMan::addUser(QString user, QString password)
{
    if (!map.contains(user))
        map.insert(user, hash(user, password));
}

bool PassMan::removeUser(QString user)
{
    return map.remove(user) > 0;
}

bool PassMan::checkPassword(QString user, QString password)
{
    return map.value(user) == hash(user, password);
}
