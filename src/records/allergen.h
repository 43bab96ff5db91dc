#ifndef DOVID_ALLERGEN_H
#define DOVID_ALLERGEN_H

#include <QDate>
#include <QObject>
#include <QString>

// Something the user is allergic to: its name, its `AllergenType`, the day it
// was entered or last edited and, for drug allergens, the drug's identifier.
class Allergen : public QObject
{
    Q_OBJECT

public:
    enum AllergenType { Drug = 0, Natural = 1, Synthetic = 2, Food = 3 };

    explicit Allergen(QObject* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    QString drugId() const;
    void setDrugId(const QString& drugId);
    QDate date() const;
    void setDate(QDate date);
    int type() const;
    void setType(int type);

private:
    QString m_name;
    QString m_drugId;
    QDate m_date;
    int m_type = Drug;
};

#endif
