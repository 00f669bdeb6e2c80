#include "objects/CQVAddressText.h"

#include "environment/CAEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/ModelNotifications.h"
#include "objects/IPageObjectHost.h"
#include "text/SharedFieldEditor.h"
#include "foundation/GeometryHelpers.h"

#include <QInputEvent>
#include <mutex>

namespace {

struct CountryHook
{
    std::mutex mutex;
    CQVAddressText::CountryCodeHook hook;
};

CountryHook& countryHook()
{
    static CountryHook h;
    return h;
}

} // namespace

void CQVAddressText::setCountryCodeHook(CountryCodeHook hook)
{
    CountryHook& h = countryHook();
    std::lock_guard lock(h.mutex);
    h.hook = std::move(hook);
}

CQVAddressText::CQVAddressText(const CQVComponent* style) : CQVText(style, false)
{
    initAddressText();
}

CQVAddressText::CQVAddressText(bool toFrom, textCategory category, addressType type,
                               const CQVComponent* style)
    : CQVText(style, false)
{
    initAddressText();
    SetTextCategory(category);
    mToFrom = toFrom;
    mAddressType = type;
}

CQVAddressText::CQVAddressText(double x, double y, textCategory category, const CQVComponent* style)
    : CQVText(x, y, style, false)
{
    initAddressText();
    SetTextCategory(category);
}

CQVAddressText::~CQVAddressText() = default;

void CQVAddressText::initAddressText()
{
    // Only this class's rule: a subclass's routing is not in place yet.
    CQVAddressText::SetTextCategory(textCategoryPlainText);
    mToFrom = true;
    mFieldMode = fieldModeWithText;
    mPreferred = true;
    mAddressType = addressType(CCEnvironment::preferredDefaultAddressSource());
    mCapitalization = textCapitalizationNone;
    mFormatKind = 1;
    CQVText::setNeedAutoExpand(true);
}

bool CQVAddressText::Serialize(const CDDArchive& archive, ComponentList* list)
{
    if (!CQVText::Serialize(archive, list))
        return false;
    if (archive.IsStoring()) {
        archive.SetData("Text Category", int(GetTextCategory()));
        archive.SetData("Field Mode", mFieldMode);
        archive.SetData("Address Panel ToFrom", mToFrom);
        archive.SetData("Address Source", int(mAddressType));
        archive.SetData("Is Preferred", mPreferred);
        return true;
    }

    int category = textCategoryNone;
    if (archive.GetData("Text Category", &category) && category != textCategoryNone)
        mTextCategory = textCategory(category);
    // Files of older versions kept an "Enabled" flag; whatever it said, such
    // a field follows its text.
    bool enabled = false;
    int mode = fieldModeWithText;
    if (archive.GetData("Enabled", &enabled) || !archive.GetData("Field Mode", &mode))
        mFieldMode = fieldModeWithText;
    else
        mFieldMode = mode;
    archive.GetData("Address Panel ToFrom", &mToFrom);
    int type = int(mAddressType);
    if (archive.GetData("Address Source", &type))
        mAddressType = addressType(type);
    archive.GetData("Is Preferred", &mPreferred);
    SetTextCategory(mTextCategory);
    return true;
}

CQVComponent* CQVAddressText::PickMe(double x, double y, bool& selected, double tolerance,
                                     actionType& action, int modifiers)
{
    if (!mText.isEmpty())
        return CQVText::PickMe(x, y, selected, tolerance, action, modifiers);
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, ox + w / 2, oy + h / 2);
    if (x > ox && x < ox + w && y > oy && y < oy + h) {
        action = actionTypeBody;
        return this;
    }
    return nullptr;
}

void CQVAddressText::SetTextCategory(textCategory category)
{
    mTextCategory = category;
    // A category without a name leaves the placeholder empty.
    QString name = CAEnvironment::getLabelFromTextCategory(int(category));
    if (name.isNull())
        name = QStringLiteral(""); // an empty, not a missing, label
    setLabel(CDDString(name));
}

CQVComponent* CQVAddressText::GetObjectForTextCategory(textCategory category)
{
    return category == GetTextCategory() ? this : nullptr;
}

const CQVComponent* CQVAddressText::GetObjectForTextCategory(textCategory category) const
{
    return category == GetTextCategory() ? this : nullptr;
}

int CQVAddressText::GetContainTextCategories(textCategory* categories, int capacity) const
{
    if (!categories || capacity < 1)
        return 0;
    categories[0] = GetTextCategory();
    return 1;
}

bool CQVAddressText::setFormat(const CAddressFormat* format, int)
{
    QString code;
    {
        CountryHook& h = countryHook();
        std::lock_guard lock(h.mutex);
        if (h.hook && format)
            code = h.hook(format);
    }
    if (code.isEmpty() || !mToFrom)
        mFormatKind = 1;
    else if (code == QLatin1String("us"))
        mFormatKind = 0;
    else if (code == QLatin1String("ca"))
        mFormatKind = 2;
    else
        mFormatKind = 1;
    return true;
}

void CQVAddressText::SetString2(bool toFrom, textCategory category, addressType type,
                                const CDDString& value, textCategory, bool)
{
    if (toFrom == GetToFrom() && category == GetTextCategory() && type == GetAddressType())
        CQVText::SetString(value);
}

void CQVAddressText::selectAll()
{
    mText.selectAll();
}

void CQVAddressText::startEditTextInPanel(void* context)
{
    setEditing(true);
    setNeedAutoExpand(true);
    mText.startEditing(mdOriginX, mdOriginY, mdSizeX, mdSizeY, mAlignment,
                       static_cast<QInputEvent*>(context), true, mdAngle, false, false, false);
}

double CQVAddressText::GetPaddedRightSizeX() const
{
    const int category = int(GetTextCategory());
    double room = 0.0;
    if (mFormatKind == 2 && (category == 14 || category == 15))
        room = mText.getSpaceXSpacing("  ");
    else if (mFormatKind == 0 && (category == 13 || category == 14 || category == 15))
        room = mText.getDefXSpacing();
    else
        room = mText.getSpaceXSpacing(" ");
    return room - 2.0 * mText.getContOffsetX();
}

bool CQVAddressText::isEnabled(bool force) const
{
    if (mFieldMode == fieldModeNever)
        return false;
    if (mFieldMode == fieldModeAlways || force || !mText.isEmpty())
        return true;
    return isEditing();
}

// ---- Spelling ----------------------------------------------------------------------

void CQVAddressText::spellCheckingForNextSubComponent()
{
    checkSpellingOfField(*this);
}

void CQVAddressText::checkSpellingOfField(CQVAddressText& field)
{
    const IPageObjectHost* host = IPageObjectHost::shared();
    const QString text = field.mText.contents().string();
    const bool misspelt = host && !text.isEmpty() && host->firstMisspelling(text, 0).has_value();
    if (!misspelt) {
        postQVNextStepForCheckSpelling(static_cast<const CQVComponent*>(this),
                                       windowNotificationObject());
        return;
    }
    startEditText(nullptr);
    if (SharedFieldEditor* editor = field.mText.isEditing() ? CDDText::sharedEditor() : nullptr) {
        editor->checkSpellingFromStart();
        return;
    }
    // No editor took the text (no window shows it): the pass goes on.
    postQVNextStepForCheckSpelling(static_cast<const CQVComponent*>(this),
                                   windowNotificationObject());
}
