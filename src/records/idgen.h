#ifndef DOVID_IDGEN_H
#define DOVID_IDGEN_H

#include <QObject>
#include <QString>

class Config;

// Hands out the file paths of new items in one user folder. The numbers come
// from the per-kind counters in the data root's "config.xml", so no two items
// of a kind under one root share a number, whichever user made them.
class IdGen : public QObject
{
    Q_OBJECT

public:
    // The kind numbering of the counters and file-name prefixes (vaccine and
    // family history come in the other order than in the index).
    enum FileKind {
        Appointment = 0,
        Symptom = 1,
        Allergen = 2,
        Drug = 3,
        Investigation = 4,
        Surgery = 5,
        Vaccine = 6,
        FamilyHistory = 7
    };

    // `folder` is the user folder, without a final "/"; its parent is the data root.
    explicit IdGen(const QString& folder, QObject* parent = nullptr);
    ~IdGen() override;

    // The path of a new item file of `kind`, advancing its counter to the
    // first number after it whose file does not exist in the folder. Empty,
    // with nothing changed, when the counter cannot advance ("config.xml"
    // unusable or without that counter) or every number's file exists;
    // callers then save nothing.
    QString generate(FileKind kind);

    // Whether `name` (a file name, without a folder) has the form generate()
    // gives item files: a kind's prefix, a counter value in decimal without
    // leading zeros, ".xml". Copies beside them (sym1.xml.bak) and names a
    // person chose do not.
    static bool isItemFileName(const QString& name);

private:
    QString m_ids[8];
    QString m_folder;
    QString m_root;
    Config* m_config;
};

#endif
