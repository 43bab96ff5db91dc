#ifndef DOVID_XDISEASE_H
#define DOVID_XDISEASE_H

#include <QObject>
#include <QString>
#include <QStringList>

// A user folder's "disease.xml": the known diseases, each an element named
// after the disease (blanks turned into "_") holding one "file" element per
// item linked to it, in the order of linking. The list only grows.
class XDisease : public QObject
{
    Q_OBJECT

public:
    // What became of a link.
    enum Result {
        Added,
        // The file could not be opened or parsed; it was left as it was.
        Unreadable,
        // The name is no element name even with its blanks turned into "_".
        InvalidName,
        // The file could not be replaced; the old one is still whole.
        NotSaved
    };

    // `directory` ends in "/"; the file is directory + "disease.xml". A
    // missing file is created holding the empty list.
    explicit XDisease(const QString& directory, QObject* parent = nullptr);

    // The diseases in file order, in their stored form (with "_"); empty
    // when the file cannot be opened or parsed.
    QStringList diseases() const;
    // Files `file` under `disease`: under the first element of that name at
    // any depth below the root, or under a new disease appended at the end.
    Result addFile(const QString& disease, const QString& file);

    // The element name a disease is stored under.
    static QString storedName(const QString& disease);
    // Whether addFile() can store `disease` without breaking the file.
    static bool isValidName(const QString& disease);

private:
    QString m_path;
};

#endif
