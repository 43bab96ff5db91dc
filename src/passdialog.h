#ifndef DOVID_PASSDIALOG_H
#define DOVID_PASSDIALOG_H

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt: accepted when the typed password is the user's. It
// gives one try; a wrong password closes it as a rejection.
class PassDialog : public QDialog
{
    Q_OBJECT

public:
    PassDialog(QString user, QWidget* parent = nullptr);

public slots:
    void button_clicked();

private:
    QLineEdit* passField;
    QHBoxLayout* mainLayout;
    QPushButton* loginButton;
    QLabel* label;
    QString user;
};

#endif
