#pragma once

// Turns the item records a browser hands a picture catalog ({"name", "hint",
// optional "image"}) into the catalog's cells: one cell per picture that
// exists, in record order and without gaps. Records whose file is gone are
// left out; records that bring their own image are named "FULLSIZE_" + name
// (the first free of name, name1, name2 … when that is taken).

#include "catalogs/CCPictCellData.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace catalog {

struct FillResult
{
    std::vector<CCPictCellData> cells;
    // 1 (file names only) when the folder is a smart-shapes folder, else 0.
    int toolTipFormat = 0;
};

// `clipArtFolder` is the clip-art images folder: names in it stay plain
// names; files of any other folder get "PREFIX_FILE" + their path.
FillResult cellsForRecords(const QVariantList& records, const QString& folder,
                           const QString& clipArtFolder, quint64 generation);

// The record's caption: its hint, or the name without extension when the
// hint is empty.
QString hintOfRecord(const QVariantMap& record);

} // namespace catalog
