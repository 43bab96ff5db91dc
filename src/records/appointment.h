#ifndef DOVID_APPOINTMENT_H
#define DOVID_APPOINTMENT_H

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

#include "records/druglink.h"
#include "records/investigationlink.h"
#include "records/surgerylink.h"
#include "records/symptomlink.h"

// A visit to a doctor: the doctor's name, when it was, and the links to the
// symptoms complained of, the drugs prescribed and the surgeries and
// investigations advised. An equal link is never held twice.
class Appointment : public QObject
{
    Q_OBJECT

public:
    explicit Appointment(QObject* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    QDate date() const;
    void setDate(QDate date);
    QTime time() const;
    void setTime(QTime time);

    QList<SurgeryLink> surgeries() const;
    bool addSurgery(const SurgeryLink& link);
    void removeSurgery(const SurgeryLink& link);

    QList<InvestigationLink> investigations() const;
    bool addInvestigation(const InvestigationLink& link);
    void removeInvestigation(const InvestigationLink& link);

    QList<DrugLink> drugs() const;
    bool addDrug(const DrugLink& link);
    void removeDrug(const DrugLink& link);

    QList<SymptomLink> symptoms() const;
    bool addSymptom(const SymptomLink& link);
    void removeSymptom(const SymptomLink& link);

private:
    QString m_name;
    QDate m_date;
    QTime m_time;
    QList<SurgeryLink> m_surgeries;
    QList<InvestigationLink> m_investigations;
    QList<DrugLink> m_drugs;
    QList<SymptomLink> m_symptoms;
};

#endif
