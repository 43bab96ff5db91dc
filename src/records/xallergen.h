#ifndef DOVID_XALLERGEN_H
#define DOVID_XALLERGEN_H

#include <QObject>
#include <QString>

class Allergen;

// The item file of an allergen: root `Allergen` with name, type, date and drug id.
class XAllergen : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XAllergen(Allergen* allergen, const QString& path, QObject* parent = nullptr);

    // Replaces the file with the record; false, with the file as it was, when
    // it cannot be written.
    bool write();
    // Fills the record from the file; false, with the record untouched, when the
    // file is missing or unparsable.
    bool read();

private:
    Allergen* m_allergen;
    QString m_path;
};

#endif
