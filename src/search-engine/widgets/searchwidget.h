#ifndef DOVID_SEARCHWIDGET_H
#define DOVID_SEARCHWIDGET_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The search bar of the main window: the query line, the kind filter button
// and the search button. It only tells the main window when to search and
// when to open the filter dialog.
class SearchWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SearchWidget(QWidget* parent = nullptr);

    QString text() const;

signals:
    void searchPressed();
    void filter();

public slots:
    void buttonPressed();
    void filterPressed();

private:
    QHBoxLayout* m_layout;
    QPushButton* m_searchButton;
    QPushButton* m_filterButton;
    QLineEdit* m_query;
};

#endif
