#pragma once

// The title of the next photo of a photo-library selection on each printed
// card: title (n − 1) modulo the title count for card n. The three photo
// libraries' fields behave the same and differ only in class identifier,
// text category and label; this is what they share.

#include "objects/CQVIteratedText.h"

#include <QVariantList>
#include <optional>

class CQVTitleField : public CQVIteratedText
{
public:
    explicit CQVTitleField(const CQVComponent* style);
    ~CQVTitleField() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    // Without titles the text stays as it is.
    void SetValue(int n) override;

    const std::optional<QVariantList>& dataArray() const { return mDataArray; }
    void setDataArray(const std::optional<QVariantList>& array);

private:
    std::optional<QVariantList> mDataArray;
};
