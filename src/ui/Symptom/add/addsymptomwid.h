#ifndef DOVID_ADDSYMPTOMWID_H
#define DOVID_ADDSYMPTOMWID_H

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class Symptom;

// The add form of a symptom: filed under the keywords of its
// characteristics; its description is never indexed.
class AddSymptomWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` is the current user's folder without its final "/".
    AddSymptomWid(const QString& userFolder, QWidget* parent = nullptr);

public slots:
    void perform_save();
    void reset_function();

private:
    QGridLayout* grid;
    QLabel* descriptionLabel;
    QLabel* characteristicsLabel;
    QTextEdit* descriptionEdit;
    QLineEdit* characteristicsEdit;
    QString userFolder;
    QPushButton* saveButton;
    QPushButton* resetButton;
    // Only while a save is under way.
    Symptom* symptom;
};

#endif
