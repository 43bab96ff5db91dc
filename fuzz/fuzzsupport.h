#ifndef DOVID_FUZZSUPPORT_H
#define DOVID_FUZZSUPPORT_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Helpers shared by the fuzz targets: a scratch folder of the process's own,
// whole-file reads and writes, and a check that ends the run with a crash
// report when a promise about bad input is broken.
namespace Fuzz {

// A folder of this process's own, with its final "/"; removed at exit.
QString scratchDir();
// A fresh, empty folder inside the scratch folder, with its final "/";
// emptied but for the entry `keep`, if that is given.
QString freshDir(const QString& name, const QString& keep = QString());
// The number of entries in the folder, "." and ".." left out; -1 when it
// cannot be read.
int entryCount(const QString& folder);
bool writeFile(const QString& path, const QByteArray& bytes);
// The whole file; a null array when it cannot be opened.
QByteArray readFile(const QString& path);
inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// Prints what failed and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* file, int line, const char* what);

} // namespace Fuzz

#define FUZZ_CHECK(cond)                                                                                              \
    do {                                                                                                              \
        if (!(cond))                                                                                                  \
            Fuzz::fail(__FILE__, __LINE__, #cond);                                                                    \
    } while (0)

#endif
