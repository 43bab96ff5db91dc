#ifndef DOVID_ABOUTDIALOG_H
#define DOVID_ABOUTDIALOG_H

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QTextBrowser;

// The page about the program beside its large picture. Fixed content only:
// it reads no user data and follows no link.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

private:
    QLabel* m_picture;
    QTextBrowser* m_page;
    QHBoxLayout* m_layout;
};

#endif
