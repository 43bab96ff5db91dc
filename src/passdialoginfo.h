#ifndef DOVID_PASSDIALOGINFO_H
#define DOVID_PASSDIALOGINFO_H

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The notice that tells whether a password prompt let the user in.
class PassDialogInfo : public QDialog
{
    Q_OBJECT

public:
    explicit PassDialogInfo(int success, QWidget* parent = nullptr);

private:
    QLabel* successLabel = nullptr;
    QLabel* failureLabel = nullptr;
    QPushButton* okButton;
    QHBoxLayout* mainLayout;
};

#endif
