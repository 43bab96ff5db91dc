#ifndef DOVID_DRUG_H
#define DOVID_DRUG_H

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

// A drug prescribed to the user: its name, the day and for how many days, with
// the appointments that prescribed it.
class Drug : public QObject
{
    Q_OBJECT

public:
    explicit Drug(QObject* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    QDate date() const;
    void setDate(QDate date);
    quint16 duration() const;
    void setDuration(quint16 days);

    // Back-links: the file paths of the appointments that link this drug.
    QStringList links() const;
    bool addLink(const QString& appointment);
    bool removeLink(const QString& appointment);

private:
    QString m_name;
    QDate m_date;
    quint16 m_duration = 0;
    QStringList m_links;
};

#endif
