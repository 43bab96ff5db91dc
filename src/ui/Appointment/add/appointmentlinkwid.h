#ifndef DOVID_APPOINTMENTLINKWID_H
#define DOVID_APPOINTMENTLINKWID_H

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;

// The link row of the appointment add form: the kind of item to link and
// "Add Link", which asks the form to pick one.
class AppointmentLinkWid : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentLinkWid(QWidget* parent = nullptr);

signals:
    // `index` is the kind row chosen.
    void addLinks(int index);

public slots:
    void onButtonClicked();

private:
    QComboBox* kindBox;
    QPushButton* addButton;
    QHBoxLayout* layout;
};

#endif
