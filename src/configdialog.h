#ifndef DOVID_CONFIGDIALOG_H
#define DOVID_CONFIGDIALOG_H

#include <QDialog>

class QFile;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// Asks at first start for the data root and stores it in the configuration
// file of the home directory, once the chosen directory has shown that it
// takes new files.
class ConfigDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConfigDialog(QWidget* parent = nullptr);

    // "<home>/.dedozur-config".
    static QString configFilePath();
    // The data root as the configuration file holds it; empty when the file
    // cannot be read.
    static QString readRootPath(const QString& configFile);
    // The configuration file's text for a data root.
    static QByteArray encodeRootPath(const QString& root);
    static QString decodeRootPath(const QString& text);

public slots:
    void chooseFile();

private:
    bool storeRootPath(const QString& root);

    QLineEdit* pathField;
    QPushButton* browseButton;
    QHBoxLayout* layout;
    QFile* configFile;
};

#endif
