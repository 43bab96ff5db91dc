#ifndef DOVID_FATALMESSAGE_H
#define DOVID_FATALMESSAGE_H

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The last word of a start-up that was given no data root: the program cannot
// work without one and ends once this notice is closed.
class FatalMessage : public QDialog {
    Q_OBJECT

public:
    explicit FatalMessage(QWidget* parent = nullptr);

private:
    QLabel* message;
    QPushButton* exitButton;
    QHBoxLayout* layout;
};

#endif
