#include "objects/CQVTitleField.h"

#include "drawing/CDDArchive.h"

CQVTitleField::CQVTitleField(const CQVComponent* style) : CQVIteratedText(style) {}

CQVTitleField::~CQVTitleField() = default;

void CQVTitleField::setDataArray(const std::optional<QVariantList>& array)
{
    mDataArray = array;
}

void CQVTitleField::SetValue(int n)
{
    CQVIteratedText::SetValue(n);
    if (!mDataArray || mDataArray->isEmpty())
        return;
    const TextAttributes attributes = GetFontAttr(nullptr);
    mText.setString(CDDString(elementForIndex(*mDataArray, mIndex)), &attributes);
}

bool CQVTitleField::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVText::Serialize(archive, list);
    if (archive.IsStoring()) {
        if (mDataArray)
            archive.SetData("DataArray", *mDataArray);
        return true;
    }
    QVariantList array;
    if (archive.GetData("DataArray", &array))
        setDataArray(array);
    else
        setDataArray(std::nullopt);
    Reset();
    Clear();
    return true;
}
