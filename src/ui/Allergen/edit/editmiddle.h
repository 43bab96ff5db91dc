#ifndef DOVID_EDITMIDDLE_H
#define DOVID_EDITMIDDLE_H

#include <QStringList>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;

// The type row of the allergen edit form: drug, natural, synthetic or food.
class EditMiddle : public QWidget
{
    Q_OBJECT

public:
    explicit EditMiddle(QWidget* parent = nullptr);

    // Selects the row of an allergen type from 0 to 3; any other value
    // leaves the current row.
    void setType(int type);
    // The current row as the allergen type, 0 to 3.
    int type() const;

private:
    QComboBox* typeBox;
    QStringList typeNames;
    QLabel* label;
    QHBoxLayout* row;
};

#endif
