#ifndef DOVID_ADDNEWDISEASE_H
#define DOVID_ADDNEWDISEASE_H

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new disease and writes it, as typed, into the
// caller's string. The name line keeps its text from one run to the next.
class AddNewDisease : public QDialog
{
    Q_OBJECT

public:
    // The string stays the caller's; it must outlive this dialog.
    explicit AddNewDisease(QString* name, QWidget* parent = nullptr);

public slots:
    void performAdd();

private:
    QLabel* m_label;
    QLineEdit* m_nameLine;
    QPushButton* m_addButton;
    QHBoxLayout* m_layout;
    QString* m_name;
};

#endif
