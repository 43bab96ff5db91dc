#ifndef DOVID_CHANGEPASSWID_H
#define DOVID_CHANGEPASSWID_H

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The window in which a user replaces their password, after giving the old
// one. It stays open after every attempt, keeping what was typed.
class ChangePassWid : public QWidget
{
    Q_OBJECT

public:
    ChangePassWid(QString user, QWidget* parent = nullptr);

public slots:
    void passauth();

private:
    void tell(const QString& message);

    QGridLayout* mainLayout;
    QLabel* oldLabel;
    QLabel* newLabel;
    QLabel* retypeLabel;
    QPushButton* doneButton;
    QLineEdit* oldField;
    QLineEdit* newField;
    QLineEdit* retypeField;
    QString user;
};

#endif
