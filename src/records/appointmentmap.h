#ifndef DOVID_APPOINTMENTMAP_H
#define DOVID_APPOINTMENTMAP_H

#include <QByteArray>
#include <QDate>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The user folder's appointment map, the file "appoint_list": appointment
// dates to appointment file paths, one pair for every appointment ever
// added. The list of coming appointments reads it; adding an appointment
// writes its pair, and an edit that changes the date moves it. It may name
// files that are gone since.
//
// The file is a version 12 big-endian stream: a quint32 count, then per pair
// the quint32 Julian day (0 for a null date) and the path as a QString. The
// pairs run from the latest date down; the pairs of one date stand in the
// order their appointments were added. In memory a date's values() come the
// other way round, the one added last first.
class AppointmentMap : public QObject
{
    Q_OBJECT

public:
    // `path` is the map file itself (user folder + "/appoint_list"). Reads
    // nothing.
    explicit AppointmentMap(const QString& path, QObject* parent = nullptr);

    // Replaces the map with the file's. A missing file gives an empty map. One
    // that breaks off anywhere gives the pairs read whole before the break,
    // and its bytes are kept for save() to put aside. A file that is there
    // but does not open gives an empty map, and save() then refuses to
    // replace it. False unless the file was read whole.
    bool load();
    const QMultiMap<QDate, QString>& map() const { return m_map; }
    // One more pair, placed before the pairs already held for that date.
    void insert(QDate date, const QString& file);
    // Files `file` under `date` alone: every pair of it goes, and one pair
    // of it is inserted for `date`. A file that the map does not hold stays
    // out of it. True when the map changed.
    bool move(const QString& file, QDate date);
    // Rewrites the file with the whole map. The bytes of a file that load()
    // could not take whole are first kept beside it as "appoint_list.damaged"
    // (see keepDamagedCopy()); when they cannot be kept, or the file could not
    // be opened, nothing is written.
    // True when the new file is in place; a failed save leaves the old file
    // whole. While a FileBatch is open the bytes go into it instead, and
    // load() reads the batch's bytes of a map it changes.
    bool save();

    // The file's bytes for `map`.
    static QByteArray toBytes(const QMultiMap<QDate, QString>& map);
    // Fills `map` from a file's bytes as Qt's map reader would: cleared
    // first, left empty when the bytes break off or hold a string of half a
    // UTF-16 code unit. False unless the bytes are exactly the pairs they
    // count; bytes after the last pair are left unread, as the stream leaves
    // them, and also make it false.
    static bool fromBytes(const QByteArray& bytes, QMultiMap<QDate, QString>* map);
    // Reads the file at `path` into `map` (as fromBytes); a file that does not
    // open leaves `map` as it was. False unless the file was read whole.
    static bool read(const QString& path, QMultiMap<QDate, QString>* map);
    // The paths of the `days` days from `first` on, day by day, each day's
    // from the one added last; a path stands once per pair.
    static QStringList upcoming(const QMultiMap<QDate, QString>& map, QDate first, int days);

private:
    QString m_path;
    QMultiMap<QDate, QString> m_map;
    // The bytes of a file that the last load could not take whole, kept until
    // a save has put them beside the new file.
    QByteArray m_damaged;
    // The last load found a file that it could not open; saves are refused
    // until a load reads it.
    bool m_unreadable = false;
};

#endif
