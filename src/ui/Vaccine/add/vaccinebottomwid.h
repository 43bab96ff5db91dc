#ifndef DOVID_VACCINEBOTTOMWID_H
#define DOVID_VACCINEBOTTOMWID_H

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The Save and Reset row of the vaccine add form; it passes the taps on to
// the form as signals.
class VaccineBottomWid : public QWidget
{
    Q_OBJECT

public:
    explicit VaccineBottomWid(QWidget* parent = nullptr);

signals:
    void sendReset();
    void sendSave();

public slots:
    void onResetPressed();
    void onSavePressed();

private:
    QPushButton* saveButton;
    QPushButton* resetButton;
    QHBoxLayout* row;
};

#endif
