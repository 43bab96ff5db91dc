#ifndef DOVID_VACCINEDETAILSWID_H
#define DOVID_VACCINEDETAILSWID_H

#include <QDate>
#include <QString>
#include <QWidget>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

// The input grid of the vaccine add form: name, date administered and
// validity in months.
class VaccineDetailsWid : public QWidget
{
    Q_OBJECT

public:
    explicit VaccineDetailsWid(QWidget* parent = nullptr);

    QString name() const;
    QDate date() const;
    quint16 validity() const;

public slots:
    void resetAll();

private:
    QLabel* nameLabel;
    QLabel* validityLabel;
    QLabel* dateLabel;
    QLineEdit* nameEdit;
    QDateEdit* dateEdit;
    QSpinBox* validityBox;
    QGridLayout* grid;
};

#endif
