#ifndef DOVID_EDITBOTTOM_H
#define DOVID_EDITBOTTOM_H

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The Save and Reset row of the allergen edit form; it passes the taps on to
// the form as signals.
class EditBottom : public QWidget
{
    Q_OBJECT

public:
    explicit EditBottom(QWidget* parent = nullptr);

signals:
    void resetPressed();
    void savePressed();

public slots:
    void onReset();
    void onSave();

private:
    QPushButton* saveButton;
    QPushButton* resetButton;
    QHBoxLayout* row;
};

#endif
