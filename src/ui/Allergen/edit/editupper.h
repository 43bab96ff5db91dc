#ifndef DOVID_EDITUPPER_H
#define DOVID_EDITUPPER_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

// The name row of the allergen edit form, filled with the stored name.
class EditUpper : public QWidget
{
    Q_OBJECT

public:
    explicit EditUpper(const QString& name, QWidget* parent = nullptr);

    QString text() const;
    void clear();

private:
    QLabel* label;
    QLineEdit* nameEdit;
    QHBoxLayout* row;
};

#endif
