#ifndef DOVID_XSYMPTOM_H
#define DOVID_XSYMPTOM_H

#include <QObject>
#include <QString>

class Symptom;

// The item file of a symptom: description, characteristics and its back-links.
class XSymptom : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XSymptom(Symptom* symptom, const QString& path, QObject* parent = nullptr);

    // Replaces the file with the record; an unwritable file stays as it was.
    void write();
    // Fills the record from the file; a missing or unparsable file leaves it untouched.
    void read();

private:
    Symptom* m_symptom;
    QString m_path;
};

#endif
