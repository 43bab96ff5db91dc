#include "records/idgen.h"

#include <QDir>
#include <QFileInfo>

#include "records/config.h"
#include "records/xmlstore.h"

namespace
{
struct KindNames {
    const char* counter;
    const char* prefix;
};

// Indexed by IdGen::FileKind.
const KindNames kKinds[] = {
    {"appointment", "/app"},   {"symptom", "/sym"}, {"allergen", "/all"}, {"drug", "/dru"},
    {"investigation", "/inv"}, {"surgery", "/sur"}, {"vaccine", "/vac"},  {"familyhistory", "/fam"},
};
const int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));
// Every value of a 16-bit counter.
const int kNumbers = 65536;
} // namespace

bool IdGen::isItemFileName(const QString& name)
{
    const QLatin1String suffix(".xml");
    if (!name.endsWith(suffix))
        return false;
    for (const KindNames& kind : kKinds) {
        // The prefixes begin with the "/" that joins them to the folder.
        const QLatin1String prefix(kind.prefix + 1);
        if (!name.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.isEmpty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == QLatin1Char('0')))
            return false;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return digits.toUInt() < uint(kNumbers);
    }
    return false;
}

IdGen::IdGen(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder)
{
    QDir dir(folder);
    dir.cdUp();
    m_root = dir.absolutePath();
    m_config = new Config(m_root + QLatin1Char('/'));
}

IdGen::~IdGen()
{
    m_config->deleteLater();
}

QString IdGen::generate(FileKind kind)
{
    // Callers may cast any number to the kind; only 0 to 7 name a counter.
    const int index = int(kind);
    if (index < 0 || index >= kKindCount)
        return QString();
    const QString counter = QString::fromLatin1(kKinds[index].counter);

    // An empty text means no counter to advance: handing out a number anyway
    // would give every new item of the kind the same path. Past 65535 the
    // numbers come round again, and a recreated "config.xml" starts them
    // anew: numbers whose files exist are skipped, so that no item is
    // overwritten and the kind is not stuck on one taken number.
    QString path;
    const QString number = m_config->advanceId(counter, [&](const QString& last) {
        quint16 next = quint16(XmlStore::toUnsigned(last, 16));
        for (int tries = 0; tries < kNumbers; ++tries) {
            const QString candidate = QString::number(++next);
            path = m_folder + QLatin1String(kKinds[index].prefix) + candidate + QStringLiteral(".xml");
            if (!QFileInfo::exists(path))
                return candidate;
        }
        return QString();
    });
    if (number.isEmpty())
        return QString();
    m_ids[index] = number;
    return path;
}
