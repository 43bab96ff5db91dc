#ifndef DOVID_SURGERY_H
#define DOVID_SURGERY_H

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

// A surgery: its details and day, with the appointments that advised it.
class Surgery : public QObject
{
    Q_OBJECT

public:
    explicit Surgery(QObject* parent = nullptr);

    QString details() const;
    void setDetails(const QString& details);
    QDate date() const;
    void setDate(QDate date);

    // Back-links: the file paths of the appointments that link this surgery.
    QStringList links() const;
    bool addLink(const QString& appointment);
    bool removeLink(const QString& appointment);

private:
    QString m_details;
    QDate m_date;
    QStringList m_links;
};

#endif
