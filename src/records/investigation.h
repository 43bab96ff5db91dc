#ifndef DOVID_INVESTIGATION_H
#define DOVID_INVESTIGATION_H

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

// An investigation: when it was done, which test (`InvestigationType`), its
// details, the photographed report and the appointments that advised it.
class Investigation : public QObject
{
    Q_OBJECT

public:
    // The test types, in the order of the fixed list of type names.
    enum InvestigationType {
        Angiography,
        Biopsy,
        BloodTest,
        Colonoscopy,
        CT,
        ECG,
        EchoCardiography,
        EEG,
        Endoscopy,
        FNAC,
        Funduscopy,
        HolterTest,
        MRI,
        SputumTest,
        StoolTest,
        ThroatSwab,
        Treadmill,
        UrineTest,
        USG,
        XRay,
        Other
    };
    // The 21 type names, indexed by `InvestigationType`.
    static QStringList typeNames();

    explicit Investigation(QObject* parent = nullptr);

    QDate date() const;
    void setDate(QDate date);
    QTime time() const;
    void setTime(QTime time);
    QString details() const;
    void setDetails(const QString& details);
    // The file path of the report picture.
    QString report() const;
    void setReport(const QString& report);
    int type() const;
    void setType(int type);

    // Back-links: the file paths of the appointments that link this investigation.
    QStringList links() const;
    bool addLink(const QString& appointment);
    bool removeLink(const QString& appointment);

private:
    QDate m_date;
    QTime m_time;
    QString m_details;
    QStringList m_links;
    QString m_report;
    int m_type = 0;
};

#endif
