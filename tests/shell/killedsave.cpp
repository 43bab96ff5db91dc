// A program that saves a new symptom with its index entry in one batch, as
// the add form does, and stops at the batch's first rename into place: once
// its record is on the disk, and before any file it replaces has changed. It
// says so on its standard output and waits there until it is killed.

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#include "records/filebatch.h"
#include "records/symptom.h"
#include "records/xsymptom.h"
#include "search-engine/engine.h"

// The record itself is put in place by a rename too; every other rename of
// the program is one of the batch's.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    using Renameat = int (*)(int, const char*, int, const char*);
    static const Renameat next = reinterpret_cast<Renameat>(dlsym(RTLD_NEXT, "renameat"));
    const char* slash = std::strrchr(to, '/');
    if (std::strcmp(slash ? slash + 1 : to, ".dovid-batch") != 0) {
        std::fputs("renaming\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    return next(fromFolder, from, toFolder, to);
}

// Arguments: the user folder (ending in "/"), the new item's file name, its
// description and the keyword it is filed under.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString folder = QFile::decodeName(argv[1]);
    const QString path = folder + QFile::decodeName(argv[2]);
    FileBatch batch;
    Symptom symptom;
    symptom.setDescription(QString::fromUtf8(argv[3]));
    XSymptom file(&symptom, path);
    if (!file.write())
        return 3;
    Engine engine(folder);
    engine.load();
    engine.addItem(QString::fromUtf8(argv[4]), IndexItem(QDate(2026, 3, 4), path, 1, QString()));
    if (!engine.save())
        return 3;
    return batch.commit() ? 0 : 1;
}
