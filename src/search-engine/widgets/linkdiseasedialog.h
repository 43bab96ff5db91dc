#ifndef DOVID_LINKDISEASEDIALOG_H
#define DOVID_LINKDISEASEDIALOG_H

#include <QDialog>
#include <QString>

class AddNewDisease;
class DialogRight;
class QHBoxLayout;
class QListWidget;

// Chooses the disease to link one item to: lists the diseases of the user's
// "disease.xml" and names typed with "New...", and on "Choose" writes the
// current one's name into the caller's string and accepts; the caller then
// saves the link. It deletes itself when it closes.
class LinkDiseaseDialog : public QDialog
{
    Q_OBJECT

public:
    // `folder` is the user folder path ending in "/"; `location` the item's
    // file path, which the caller links. The string stays the caller's and
    // receives the name as the list shows it: typed names with their
    // blanks, stored ones with "_".
    LinkDiseaseDialog(const QString& folder, QString* chosen, const QString& location, QWidget* parent = nullptr);

public slots:
    void addNew();
    void itemChosen();

private:
    // Whether "disease.xml" can hold `name`; a name it cannot hold is
    // refused with a message. "New..." and "Choose" both ask.
    bool acceptable(const QString& name);
    void refuseName(const QString& name);
    void refuse(const QString& text);

    QListWidget* m_list;
    QHBoxLayout* m_layout;
    DialogRight* m_buttons;
    QString* m_chosen;
    QString m_location;
    QString m_folder;
    AddNewDisease* m_newDisease;
    QString m_newName;
};

#endif
