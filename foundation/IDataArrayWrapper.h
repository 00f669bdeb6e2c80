#pragma once

// What the document window asks of the key-value wrapper of a page object
// when it fills per-card lists from data files: whether the object is a
// data-file field, and which values of a file its barcode's symbology
// refuses. The component wrappers implement it; the window finds it on the
// wrapper its lookup answers.

#include <QStringList>
#include <QVariant>

class IDataArrayWrapper
{
public:
    virtual ~IDataArrayWrapper() = default;

    virtual bool isFileField() const = 0;
    // Null unless the object is a barcode read from a file; else one map per
    // refused value ("strN" its 1-based row, "error" the reason), or null
    // when every value fits.
    virtual QVariant validateBarcodeDataArray(const QStringList& values) const = 0;
};
