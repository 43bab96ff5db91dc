#ifndef DOVID_VACCINE_H
#define DOVID_VACCINE_H

#include <QDate>
#include <QObject>
#include <QString>

// A vaccine the user was given: its name, the day it was administered and how
// many months it protects.
class Vaccine : public QObject
{
    Q_OBJECT

public:
    explicit Vaccine(QObject* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    quint16 validity() const;
    void setValidity(quint16 months);
    QDate date() const;
    void setDate(QDate date);

private:
    QString m_name;
    quint16 m_validity = 0;
    QDate m_date;
};

#endif
