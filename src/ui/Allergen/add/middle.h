#ifndef DOVID_MIDDLE_H
#define DOVID_MIDDLE_H

#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;

// The type row of the allergen add form: drug, natural, synthetic or food.
class Middle : public QWidget
{
    Q_OBJECT

public:
    explicit Middle(QWidget* parent = nullptr);

    // The chosen row as the allergen type: 0 drug, 1 natural, 2 synthetic,
    // 3 food.
    int type() const;

private:
    QComboBox* typeBox;
    std::unique_ptr<QStringList> typeNames;
    QLabel* label;
    QHBoxLayout* row;
};

#endif
