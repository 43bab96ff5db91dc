#ifndef DOVID_UPPER_H
#define DOVID_UPPER_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

// The name row of the allergen add form.
class upper : public QWidget
{
    Q_OBJECT

public:
    explicit upper(QWidget* parent = nullptr);

    QString text() const;
    void clear();

private:
    QLabel* label;
    QLineEdit* nameEdit;
    QHBoxLayout* row;
};

#endif
