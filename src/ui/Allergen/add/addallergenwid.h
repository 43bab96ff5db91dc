#ifndef DOVID_ADDALLERGENWID_H
#define DOVID_ADDALLERGENWID_H

#include <QString>
#include <QWidget>

class Middle;
class QVBoxLayout;
class bottom;
class upper;

// The add form of an allergen: files a new allergen item under the keywords
// of its name, dated the day it is saved.
class AddAllergenWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` is the current user's folder without its final "/".
    AddAllergenWid(const QString& userFolder, QWidget* parent = nullptr);

public slots:
    void performReset();
    void performSave();

private:
    QVBoxLayout* column;
    upper* nameRow;
    Middle* typeRow;
    bottom* buttonRow;
    QString userFolder;
};

#endif
