#ifndef DOVID_NEWUSERDIALOG_H
#define DOVID_NEWUSERDIALOG_H

#include <QDialog>
#include <QDir>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates a user: their folder in the data root, their entry in "config.xml",
// an empty index and their password hash. The lent folder object stands at
// the data root while the dialog runs and is moved into the new user's folder
// before `username` is emitted.
class NewUserDialog : public QDialog
{
    Q_OBJECT

public:
    NewUserDialog(QDir* dir, QWidget* parent = nullptr);

signals:
    void username(QString username);

public slots:
    void config_user();

private:
    void tell(const QString& message);

    QLabel* nameLabel;
    QLabel* passLabel;
    QLineEdit* nameField;
    QLineEdit* passField;
    QPushButton* addButton;
    QGridLayout* mainLayout;
    QDir* dir;
};

#endif
