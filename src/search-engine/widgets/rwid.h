#ifndef DOVID_RWID_H
#define DOVID_RWID_H

#include <QDate>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class TypeDateWid;

// The text side of a hit: the shortened title above the disease, subtitle
// and date line.
class RWid : public QWidget
{
    Q_OBJECT

public:
    RWid(const QString& title, const QString& subtitle, QDate date, const QString& disease, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The first 20 characters of the title, always followed by "...".
    static QString shortTitle(const QString& title);

private:
    TypeDateWid* m_typeDate;
    QLabel* m_titleLabel;
    QVBoxLayout* m_layout;
};

#endif
