#include "objects/CQVIteratedText.h"

CQVIteratedText::CQVIteratedText(const CQVComponent* style) : CQVText(style, false) {}

CQVIteratedText::~CQVIteratedText() = default;

const CDDText& CQVIteratedText::getLabelRef() const
{
    if (mLabelIsStale) {
        mLabelIsStale = false;
        const CDDString made = makeLabel();
        const TextAttributes attributes = mLabel.GetFontAttr();
        mLabel.setString(made.getData().isNull() ? CDDString() : made, &attributes);
    }
    return mLabel;
}

CDDString CQVIteratedText::getLabel() const
{
    return getLabelRef().getString();
}

void CQVIteratedText::Clear()
{
    const TextAttributes attributes = GetFontAttr(nullptr);
    mText.setString(CDDString(), &attributes);
    setNeedAutoExpand(true);
}

void CQVIteratedText::SetValue(int n)
{
    mIndex = qint64(n) - 1;
    setNeedAutoExpand(true);
}

CDDString CQVIteratedText::makeLabel() const
{
    CDDString none;
    none.setData(QString());
    return none;
}

void CQVIteratedText::invalidateLabel()
{
    mLabelIsStale = true;
    setNeedAutoExpand(true);
}

QString CQVIteratedText::elementForIndex(const QVariantList& array, qint64 index)
{
    if (array.isEmpty())
        return QString();
    const qint64 count = array.size();
    qint64 at = index % count;
    if (at < 0)
        at += count;
    const QVariant& element = array.at(qsizetype(at));
    return element.typeId() == QMetaType::QString ? element.toString() : QString();
}
