#ifndef DOVID_INDEXITEM_H
#define DOVID_INDEXITEM_H

#include <QDate>
#include <QMetaType>
#include <QString>

class QDataStream;

// One entry of the keyword index: what a hit list needs to show an item
// without opening its file. Entries are plain values; to change one (for
// example to link a disease) build a new one and re-file it.
class IndexItem {
public:
    // Only a target to assign or read a whole entry into; its kind is
    // meaningless until then.
    IndexItem();
    IndexItem(QDate date, QString location, quint8 type, QString disease);

    QDate date() const { return m_date; }
    QString location() const { return m_location; }
    QString disease() const { return m_disease; }
    quint8 type() const { return m_type; }

    // A null and an empty disease compare equal, although the index file
    // keeps them apart.
    bool operator==(const IndexItem& other) const;
    bool operator!=(const IndexItem& other) const { return !(*this == other); }

private:
    QDate m_date;
    QString m_location;
    QString m_disease;
    quint8 m_type;
};

Q_DECLARE_METATYPE(IndexItem)

// The entry's form in the index file: qint32 Julian day (0 for a null date),
// location, the kind byte, disease. The caller sets the stream's version.
QDataStream& operator<<(QDataStream& out, const IndexItem& item);
QDataStream& operator>>(QDataStream& in, IndexItem& item);

#endif
