#ifndef DOVID_DIALOGRIGHT_H
#define DOVID_DIALOGRIGHT_H

#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The button column of the link-disease dialog: "New..." above "Choose".
class DialogRight : public QWidget
{
    Q_OBJECT

public:
    explicit DialogRight(QWidget* parent = nullptr);

signals:
    void newPressed();
    void choosePressed();

public slots:
    void onNew();
    void onChoose();

private:
    QVBoxLayout* m_layout;
    QPushButton* m_newButton;
    QPushButton* m_chooseButton;
};

#endif
