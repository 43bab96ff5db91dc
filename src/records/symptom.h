#ifndef DOVID_SYMPTOM_H
#define DOVID_SYMPTOM_H

#include <QObject>
#include <QString>
#include <QStringList>

// A symptom: what it is and how it shows, with the appointments that link it.
class Symptom : public QObject
{
    Q_OBJECT

public:
    explicit Symptom(QObject* parent = nullptr);

    QString description() const;
    void setDescription(const QString& description);
    QString characteristics() const;
    void setCharacteristics(const QString& characteristics);

    // Back-links: the file paths of the appointments that link this symptom.
    QStringList links() const;
    bool addLink(const QString& appointment);
    bool removeLink(const QString& appointment);

private:
    QString m_description;
    QString m_characteristics;
    QStringList m_links;
};

#endif
