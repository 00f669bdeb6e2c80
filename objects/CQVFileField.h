#pragma once

// The next record of a delimited data file on each printed card: record
// (n − 1) modulo the record count for card n, repeating from the first when
// the cards outnumber the records. The records are read from the file when
// the user picks it and stored with the document; the label names the file
// and the column.

#include "foundation/QVOpenFileDataOptions.h"
#include "objects/CQVIteratedText.h"

#include <QVariantList>
#include <optional>

class CQVFileField : public CQVIteratedText
{
public:
    explicit CQVFileField(const CQVComponent* style);
    ~CQVFileField() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 14; }
    textCategory GetTextCategory() const override { return textCategoryDataFile; }
    int GetMenuAllowMask() const override { return 512; }
    // The record of card n; empty text without records.
    void SetValue(int n) override;
    // "list.txt Col 2", "list.txt Each line", or "File Data" without a file.
    CDDString makeLabel() const override;

    const QVOpenFileDataOptions& qvOpenFileDataOptions() const { return mOptions; }
    // New options change the label; the records are not read again.
    void setQVOpenFileDataOptions(const QVOpenFileDataOptions& options);
    const std::optional<QVariantList>& dataArray() const { return mDataArray; }
    void setDataArray(const std::optional<QVariantList>& array);

private:
    std::optional<QVariantList> mDataArray;
    QVOpenFileDataOptions mOptions;
};
