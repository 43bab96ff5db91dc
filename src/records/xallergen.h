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

    // Replaces the file with the record; an unwritable file stays as it was.
    void write();
    // Fills the record from the file; a missing or unparsable file leaves it untouched.
    void read();

private:
    Allergen* m_allergen;
    QString m_path;
};

#endif
