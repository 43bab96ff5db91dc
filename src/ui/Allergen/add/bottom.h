#ifndef DOVID_BOTTOM_H
#define DOVID_BOTTOM_H

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The Save and Reset row of the allergen add form; it passes the taps on to
// the form as signals.
class bottom : public QWidget
{
    Q_OBJECT

public:
    explicit bottom(QWidget* parent = nullptr);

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
