#include "objects/CQVCounterField.h"

#include "drawing/CDDArchive.h"
#include "foundation/CoreHelpers.h"
#include "platform/strings/StringTable.h"

#include <algorithm>

CQVCounterField::CQVCounterField(const CQVComponent* style) : CQVIteratedText(style) {}

CQVCounterField::~CQVCounterField() = default;

qint64 CQVCounterField::valueForCard(qint64 start, qint64 step, qint64 index)
{
    return qint64(quint64(start) + quint64(index) * quint64(step));
}

void CQVCounterField::SetValue(int n)
{
    CQVIteratedText::SetValue(n);
    const qint64 value = valueForCard(mStart, mStep, mIndex);
    const int digits = std::clamp(mDigits, 0, kMaxDigits);
    const TextAttributes attributes = GetFontAttr(nullptr);
    mText.setString(CDDString(QString::asprintf("%0*lld", digits, static_cast<long long>(value))),
                    &attributes);
}

CDDString CQVCounterField::makeLabel() const
{
    QString format =
        platform::localized(QStringLiteral("cc"), QStringLiteral("Counter %1$lld by %2$lld"));
    // The table speaks in positional printf placeholders.
    format.replace(QStringLiteral("%1$lld"), QStringLiteral("%1"));
    format.replace(QStringLiteral("%2$lld"), QStringLiteral("%2"));
    return CDDString(format.arg(mStart).arg(mStep));
}

void CQVCounterField::SetStart(qint64 start)
{
    mStart = start;
    invalidateLabel();
}

void CQVCounterField::SetStep(qint64 step)
{
    mStep = step;
    invalidateLabel();
}

bool CQVCounterField::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVText::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Start Number", static_cast<long long>(mStart));
        archive.SetData("Increment", static_cast<long long>(mStep));
        archive.SetData("Digits Count", mDigits);
        return true;
    }
    long long start = mStart;
    if (archive.GetData("Start Number", &start))
        mStart = start;
    long long step = mStep;
    if (archive.GetData("Increment", &step))
        mStep = step;
    archive.GetData("Digits Count", &mDigits);
    if (oldVersionCounterFileFilde(archive.GetBundleVersion())) {
        bool leadingZeros = false;
        archive.GetData("Leading Zeros", &leadingZeros);
        if (!leadingZeros)
            mDigits = 1;
    }
    mLabelIsStale = true;
    Reset();
    Clear();
    return true;
}
