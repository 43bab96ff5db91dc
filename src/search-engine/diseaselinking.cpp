#include "search-engine/diseaselinking.h"

#include "records/filebatch.h"
#include "search-engine/indexfiling.h"
#include "search-engine/xdisease.h"

namespace DiseaseLinking
{

namespace
{
Result listFailure(XDisease::Result result)
{
    switch (result) {
    case XDisease::Added:
        return Result::Linked;
    case XDisease::Unreadable:
        return Result::ListUnreadable;
    case XDisease::InvalidName:
        return Result::InvalidName;
    case XDisease::NotSaved:
        break;
    }
    return Result::ListNotSaved;
}
} // namespace

Outcome link(const QString& directory, const IndexItem& entry, const QString& disease)
{
    Outcome outcome;
    const QString listPath = directory + QStringLiteral("disease.xml");
    QString recordFolder = directory;
    if (recordFolder.endsWith(QLatin1Char('/')))
        recordFolder.chop(1);
    // Both saves go into the batch, and the index is filed from what it
    // holds: a step that fails drops the batch, and nothing has changed.
    FileBatch batch(recordFolder);
    {
        // Made once inside the batch: a list it makes for a folder that has
        // none is the batch's too.
        XDisease list(directory);
        outcome.result = listFailure(list.addFile(disease, entry.location()));
        if (outcome.result != Result::Linked)
            return outcome;
    }
    switch (IndexFiling::fileUnderDisease(directory, entry, disease)) {
    case IndexFiling::DiseaseLink::Linked:
        break;
    case IndexFiling::DiseaseLink::NotIndexed:
        outcome.result = Result::NotIndexed;
        return outcome;
    case IndexFiling::DiseaseLink::NotSaved:
        outcome.result = Result::IndexNotSaved;
        return outcome;
    }
    if (!batch.commit()) {
        outcome.result = batch.failed() == listPath ? Result::ListNotSaved : Result::IndexNotSaved;
        outcome.unrestored = batch.unrestored();
    }
    return outcome;
}

} // namespace DiseaseLinking
