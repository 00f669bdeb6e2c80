#pragma once

// The named paper sizes of the resource "PWK_PageSizes.xml", read once.

#include "layouts/CPageSizeFormat.h"

#include <QSizeF>
#include <vector>

class CPageSizeFormats
{
public:
    // The sizes in file order; null while the resource cannot be read (the
    // next call tries again).
    static const std::vector<CPageSizeFormat>* sharedPageSizeFormats();
    // Reads a paper-size file; false when it cannot be read at all.
    static bool readPageSizeFile(const QString& path, std::vector<CPageSizeFormat>& out);

    // The first size with that id; 612 × 792 for none.
    static QSizeF getSizeById(const QString& id);
    // The id at the index; "A4" outside the list.
    static QString getIdByIndex(int index);
    // The "pw" text of "A4", "Letter" and "Other"; any other id unchanged.
    static QString getLocalizedIdFromString(const QString& id);

    // Forgets the table (tests, a change of the resource folder).
    static void reset();
};
