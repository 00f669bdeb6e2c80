#pragma once

// Opens a design and saves it under a name of the benchmark's own, so that
// later saves and autosaves write over that copy and never over the source;
// on failure the benchmark is skipped with the reason.

#include "document/CDocument.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace plenwick::bench {

inline bool openOwnCopy(benchmark::State& state, CDocument& doc, const QString& source, const QString& own)
{
    QString error;
    if (doc.readFromPath(source, doc.fileType(), &error) && doc.saveAs(own, doc.fileType(), &error))
        return true;
    state.SkipWithError(error.toUtf8().constData());
    return false;
}

} // namespace plenwick::bench
