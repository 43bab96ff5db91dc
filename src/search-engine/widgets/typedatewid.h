#ifndef DOVID_TYPEDATEWID_H
#define DOVID_TYPEDATEWID_H

#include <QDate>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The bottom line of a hit: the linked disease and the subtitle on the left,
// the item's date on the right.
class TypeDateWid : public QWidget
{
    Q_OBJECT

public:
    TypeDateWid(const QString& subtitle, QDate date, const QString& disease, QWidget* parent = nullptr);

    // The rich text of the disease-and-subtitle label. User text is escaped,
    // so a disease or subtitle holding "<" or "&" shows as typed.
    static QString diseaseMarkup(const QString& disease, const QString& subtitle);

private:
    QLabel* m_diseaseLabel;
    QLabel* m_dateLabel;
    QHBoxLayout* m_layout;
};

#endif
