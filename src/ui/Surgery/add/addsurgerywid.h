#ifndef DOVID_ADDSURGERYWID_H
#define DOVID_ADDSURGERYWID_H

#include <QDate>
#include <QString>
#include <QWidget>

class QDateEdit;
class QTextEdit;
class Surgery;

// The add form of a surgery: its date and details, filed under the keywords
// of the details.
class AddSurgeryWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` is the current user's folder without its final "/".
    AddSurgeryWid(const QString& userFolder, QWidget* parent = nullptr);

    QDate date() const;
    QString details() const;

public slots:
    void reset_function();
    void perform_save();

private:
    QDateEdit* dateEdit;
    QTextEdit* detailsEdit;
    // Only while a save is under way.
    Surgery* surgery;
    QString userFolder;
};

#endif
