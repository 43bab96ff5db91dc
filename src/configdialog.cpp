#include "configdialog.h"

#include "records/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

// The configuration file holds the data root as its first word. A root whose
// path holds white space would be cut at the first blank by that rule, so such
// a path alone is written in double quotes, with '"' and '\' escaped by '\'.
// Absolute paths never begin with '"', so a file written the plain way reads
// exactly as before.

ConfigDialog::ConfigDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Configure root directory"));

    configFile = new QFile(configFilePath(), this);
    pathField = new QLineEdit(readRootPath(configFile->fileName()));
    pathField->setReadOnly(true);

    browseButton = new QPushButton(tr("Browse."));
    connect(browseButton, &QPushButton::clicked, this, &ConfigDialog::chooseFile);

    layout = new QHBoxLayout(this);
    layout->addWidget(pathField);
    layout->addWidget(browseButton);
}

QString ConfigDialog::configFilePath()
{
    return QDir::homePath() + QStringLiteral("/.dedozur-config");
}

QString ConfigDialog::readRootPath(const QString& configFile)
{
    QFile file(configFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return decodeRootPath(QString::fromUtf8(file.readAll()));
}

QByteArray ConfigDialog::encodeRootPath(const QString& root)
{
    bool hasSpace = false;
    for (const QChar c : root)
        hasSpace = hasSpace || c.isSpace();
    if (!hasSpace && !root.startsWith(QLatin1Char('"')))
        return root.toUtf8();

    QString quoted(QLatin1Char('"'));
    for (const QChar c : root) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted.toUtf8();
}

QString ConfigDialog::decodeRootPath(const QString& text)
{
    int start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (start == text.size())
        return QString();

    if (text.at(start) != QLatin1Char('"')) {
        int end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        return text.mid(start, end - start);
    }

    QString root;
    for (int i = start + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            return root;
        if (c == QLatin1Char('\\') && i + 1 < text.size())
            root += text.at(++i);
        else
            root += c;
    }
    // No closing quote: the file was cut short and names no usable root.
    return QString();
}

void ConfigDialog::chooseFile()
{
    QString root = QFileDialog::getExistingDirectory(this, tr("Choose a root directory"), pathField->text(),
                                                     QFileDialog::ShowDirsOnly);
    // A cancelled picker gives no path: that is no choice, and the dialog
    // stays as it was for another try or for closing.
    if (root.isEmpty())
        return;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    pathField->setText(root);

    // The probe is a fresh file of its own, so no file of the user's is
    // touched; it is removed again when it goes out of scope.
    QTemporaryFile probe(root + QStringLiteral("tester-XXXXXX"));
    if (!probe.open()) {
        reject();
        return;
    }
    probe.close();
    probe.remove();

    if (storeRootPath(root))
        accept();
    else
        reject();
}

bool ConfigDialog::storeRootPath(const QString& root)
{
    return saveWholeFile(configFile->fileName(), encodeRootPath(root));
}
