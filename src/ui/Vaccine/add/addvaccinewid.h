#ifndef DOVID_ADDVACCINEWID_H
#define DOVID_ADDVACCINEWID_H

#include <QString>
#include <QWidget>

class QVBoxLayout;
class VaccineBottomWid;
class VaccineDetailsWid;

// The add form of a vaccine: files a new vaccine item under the keywords of
// its name, dated the day it was administered.
class AddVaccineWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` is the current user's folder without its final "/".
    AddVaccineWid(const QString& userFolder, QWidget* parent = nullptr);

public slots:
    void performSave();
    void performReset();

private:
    VaccineDetailsWid* details;
    VaccineBottomWid* bottomRow;
    QVBoxLayout* column;
    QString userFolder;
};

#endif
