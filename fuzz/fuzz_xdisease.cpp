// A user folder's "disease.xml": XDisease::diseases and XDisease::addFile.
// The input is the file, optionally followed by a NUL byte and a disease
// name (UTF-8); without one the name is "heart attack".
//
// Whatever the file holds and whatever the name: nothing crashes; building
// the object and listing never change an existing file; a file that does not
// parse lists no disease and is left byte for byte by a link; a link that is
// refused changes no byte; a link that is made leaves a file that still
// parses, holds one more "file" element, and lists the disease last when it
// was not there before. A folder without the file gets the empty list.

#include "fuzzsupport.h"

#include "search-engine/xdisease.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

const QString kLocation = QStringLiteral("/u/sym1.xml");

bool parses(const QByteArray& bytes, QDomDocument* doc = nullptr)
{
    QDomDocument parsed;
    const bool ok = parsed.setContent(bytes, false);
    if (ok && doc)
        *doc = parsed;
    return ok;
}

// The "file" elements that hold the location as a text of their own (the
// text of nested elements does not count).
int links(const QDomDocument& doc)
{
    const QDomNodeList files = doc.documentElement().elementsByTagName(QStringLiteral("file"));
    int count = 0;
    for (int i = 0; i < files.count(); ++i) {
        for (QDomNode child = files.item(i).firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isText() && child.nodeValue() == kLocation) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const int nul = input.indexOf('\0');
    const QByteArray file = nul < 0 ? input : input.left(nul);
    const QString name = nul < 0 ? QStringLiteral("heart attack") : QString::fromUtf8(input.mid(nul + 1));

    const QString folder = Fuzz::freshDir(QStringLiteral("user"));
    const QString path = folder + QStringLiteral("disease.xml");
    FUZZ_CHECK(Fuzz::writeFile(path, file));
    QDomDocument before;
    const bool sound = parses(file, &before);

    XDisease list(folder);
    const QStringList diseases = list.diseases();
    FUZZ_CHECK(Fuzz::readFile(path) == file);
    if (!sound)
        FUZZ_CHECK(diseases.isEmpty());

    const XDisease::Result result = list.addFile(name, kLocation);
    const QByteArray after = Fuzz::readFile(path);
    if (result != XDisease::Added) {
        FUZZ_CHECK(after == file);
    } else {
        FUZZ_CHECK(sound);
        FUZZ_CHECK(XDisease::isValidName(name));
        QDomDocument linked;
        FUZZ_CHECK(parses(after, &linked));
        FUZZ_CHECK(links(linked) == links(before) + 1);
        const QString stored = XDisease::storedName(name);
        if (before.documentElement().elementsByTagName(stored).isEmpty()) {
            const QStringList now = list.diseases();
            FUZZ_CHECK(!now.isEmpty() && now.last() == stored);
        }
    }
    if (!sound)
        FUZZ_CHECK(result == XDisease::Unreadable);
    if (sound && !XDisease::isValidName(name))
        FUZZ_CHECK(result != XDisease::Added);

    const QString empty = Fuzz::freshDir(QStringLiteral("new"));
    XDisease created(empty);
    FUZZ_CHECK(Fuzz::readFile(empty + QStringLiteral("disease.xml")) == QByteArray("<diseases/>\n"));
    return 0;
}
