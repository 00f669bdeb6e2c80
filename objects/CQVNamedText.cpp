#include "objects/CQVNamedText.h"

#include "environment/CAEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/CoreHelpers.h"
#include "foundation/GeometryHelpers.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kShiftModifier = 0x20000;

// The category's name from the table of text categories followed by ":";
// empty for a category the table does not hold.
QString labelTextOfCategory(int category)
{
    for (const QVariant& entry : CAEnvironment::textCategoryTypes()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toInt() == category)
            return map.value(QStringLiteral("lname")).toString() + QLatin1Char(':');
    }
    return QStringLiteral("");
}

bool strictlyInside(double x, double y, double ox, double oy, double w, double h)
{
    return x > ox && x < ox + w && y > oy && y < oy + h;
}

} // namespace

// ---- Construction -------------------------------------------------------------------

CQVNamedText::CQVNamedText(double x, double y, textCategory category, CQVComponent* style)
    : CQVAddressText(x, y, textCategoryPlainText, style), mKind(memberKindContainer)
{
    initNamed(style);
    SetTextCategory(category);
    SetOrigin(x, y);
}

CQVNamedText::CQVNamedText(CQVComponent* style)
    : CQVAddressText(nullptr), mKind(memberKindContainer)
{
    initNamed(style);
}

CQVNamedText::CQVNamedText(double x, double y, CQVComponent* style, memberKind kind)
    : CQVAddressText(x, y, textCategoryPlainText, style), mKind(kind)
{
    initNamed(style);
    if (kind == memberKindContainer)
        SetOrigin(x, y);
}

CQVNamedText::CQVNamedText(memberKind kind, CQVComponent* style)
    : CQVAddressText(nullptr), mKind(kind)
{
    initNamed(style);
}

CQVNamedText::~CQVNamedText() = default;

void CQVNamedText::initNamed(CQVComponent* style)
{
    mOwner = nullptr;
    mLabelMember.reset();
    mDataMember.reset();
    mShowLabel = false;
    mSelection = membersSelectionNone;
    initAddressText();
    if (mKind == memberKindContainer) {
        const double x = mdOriginX;
        const double y = mdOriginY;
        mLabelMember = std::make_unique<CQVNamedText>(x, y, style, memberKindLabel);
        mDataMember = std::make_unique<CQVNamedText>(x, y, style, memberKindData);
        mLabelMember->mOwner = this;
        mDataMember->mOwner = this;
        CQVText::setNeedAutoExpand(false);
        // The label's placeholder follows the category from the start.
        SetTextCategory(textCategoryPlainText);
        AlignNamedPosition();
    } else if (mKind == memberKindLabel) {
        SetAlignment(2);
    }
}

void CQVNamedText::replaceMember(std::unique_ptr<CQVNamedText> member)
{
    member->mOwner = this;
    if (member->mKind == memberKindLabel)
        mLabelMember = std::move(member);
    else
        mDataMember = std::move(member);
}

// ---- Storing and copying ---------------------------------------------------------

void CQVNamedText::Copy(const CQVComponent* source)
{
    if (!source)
        return;
    const auto* named = dynamic_cast<const CQVNamedText*>(source);
    if (named && named->mKind == memberKindContainer && mKind == memberKindContainer) {
        if (mDataMember && named->mDataMember)
            mDataMember->CQVText::Copy(named->mDataMember.get());
        if (mLabelMember && named->mLabelMember) {
            const TextAttributes attributes = named->mLabelMember->GetFontAttr(nullptr);
            mLabelMember->mText.SetFontAttr(&attributes, false);
            const TextAttributes placeholder = named->mLabelMember->getLabelRef().GetFontAttr();
            mLabelMember->mLabel.SetFontAttr(&placeholder, false);
            mLabelMember->CQVText::setNeedAutoExpand(true);
        }
        mShowLabel = named->mShowLabel;
    } else if (mKind == memberKindContainer && mDataMember) {
        mDataMember->CQVText::Copy(source);
    } else {
        CQVText::Copy(source);
        return;
    }
    AlignNamedPosition();
}

bool CQVNamedText::Serialize(const CDDArchive& archive, ComponentList* list)
{
    if (!CQVAddressText::Serialize(archive, list))
        return false;
    if (archive.IsStoring()) {
        if (mDataMember) {
            CDDArchive child(&archive, nullptr, nullptr);
            mDataMember->CQVAddressText::Serialize(child, nullptr);
            archive.SetData("Linked Data", child);
        }
        if (mLabelMember) {
            CDDArchive child(&archive, nullptr, nullptr);
            mLabelMember->CQVAddressText::Serialize(child, nullptr);
            archive.SetData("Linked Text", child);
            archive.SetData("Show Shortening", mShowLabel);
        }
        return true;
    }
    if (mKind != memberKindContainer)
        return true;

    int classID = 0;
    archive.GetClassID(&classID);
    const bool oldForm = classID == 3 || oldVersionCounterFileFilde(archive.GetBundleVersion());
    if (!oldForm) {
        CDDArchive data(&archive, nullptr, nullptr);
        if (archive.GetData("Linked Data", data)) {
            auto member = std::make_unique<CQVNamedText>(memberKindData, nullptr);
            member->CQVAddressText::Serialize(data, nullptr);
            replaceMember(std::move(member));
            mDataMember->ExpandByText();
        }
        CDDArchive label(&archive, nullptr, nullptr);
        if (archive.GetData("Linked Text", label)) {
            auto member = std::make_unique<CQVNamedText>(memberKindLabel, nullptr);
            member->CQVAddressText::Serialize(label, nullptr);
            replaceMember(std::move(member));
        }
        archive.GetData("Show Shortening", &mShowLabel);
        SetTextCategory(GetTextCategory());
        AlignNamedPosition();
        return true;
    }

    // The old form: the record is a plain text box, whose text, category and
    // geometry become the data member's.
    CDDText defaults(false);
    archive.GetData("Def Text Storage", defaults);
    const QFont defaultFont = defaults.GetFont();
    {
        auto member = std::make_unique<CQVNamedText>(memberKindData, nullptr);
        member->CQVAddressText::Serialize(archive, nullptr);
        if (member->isEmpty())
            member->SetFont(defaultFont);
        replaceMember(std::move(member));
    }
    mLabelMember->mDontAutoResize = true;
    bool show = false;
    CDDArchive labelArchive(&archive, nullptr, nullptr);
    if (archive.GetData("Linked Text", labelArchive)) {
        auto member = std::make_unique<CQVNamedText>(memberKindLabel, nullptr);
        member->CQVAddressText::Serialize(labelArchive, nullptr);
        if (member->isEmpty())
            member->SetFont(defaultFont);
        replaceMember(std::move(member));
        labelArchive.GetData("Show Shortening", &show);
        if (mLabelMember->isEmpty())
            show = false;
        if (show && mdAngle != 0.0)
            mShowLabel = false;
        mLabelMember->mDontAutoResize = true;
    } else {
        int category = int(GetTextCategory());
        if (category < 1 || category > 133)
            category = 12;
        mLabelMember->CQVAddressText::Serialize(archive, nullptr);
        mLabelMember->mOwner = this;
        if (mLabelMember->isEmpty())
            mLabelMember->SetFont(defaultFont);
        mLabelMember->setNamedLabelString(CDDString(labelTextOfCategory(category)), false);
        const CDDText* shown = mLabelMember->shownText();
        mLabelMember->CQVComponent::SetSize(shown->getContSizeX(), shown->getContSizeY());
        mLabelMember->mDontAutoResize = true;
        SetTextCategory(textCategory(category));
    }
    CQVText::SetString(CDDString(QStringLiteral("")));
    AlignNamedPosition();
    SetTextCategory(GetTextCategory());
    setShowNamedLabel(show);
    return true;
}

// ---- Layout -------------------------------------------------------------------------

CQVNamedText* CQVNamedText::GetNamedTextStorage()
{
    return mKind == memberKindContainer ? this : mOwner;
}

CQVNamedText* CQVNamedText::GetNamedTextLabel() const
{
    if (mKind == memberKindContainer)
        return mLabelMember.get();
    return mOwner ? mOwner->mLabelMember.get() : nullptr;
}

CQVNamedText* CQVNamedText::GetNamedTextData() const
{
    if (mKind == memberKindContainer)
        return mDataMember.get();
    return mOwner ? mOwner->mDataMember.get() : nullptr;
}

const CDDText* CQVNamedText::measuredText() const
{
    return shownText();
}

void CQVNamedText::updateStorageBounds() const
{
    if (mKind != memberKindContainer) {
        if (mOwner)
            mOwner->updateStorageBounds();
        return;
    }
    if (!mDataMember)
        return;
    double x = mDataMember->GetOriginX();
    double y = mDataMember->GetOriginY();
    double w = mDataMember->GetSizeX();
    double h = mDataMember->GetSizeY();
    if (mShowLabel && mLabelMember) {
        x = std::min(x, mLabelMember->GetOriginX());
        y = std::min(y, mLabelMember->GetOriginY());
        w += mLabelMember->GetSizeX();
        h = std::max(h, mLabelMember->GetSizeY());
    }
    CQVComponent::SetOrigin(x, y);
    CQVComponent::SetSize(w, h);
}

void CQVNamedText::AlignNamedPosition() const
{
    if (mKind != memberKindContainer) {
        if (mOwner)
            mOwner->AlignNamedPosition();
        return;
    }
    if (!mDataMember || !mLabelMember || mAligning)
        return;
    mAligning = true;
    const double dataX = mDataMember->GetOriginX();
    const double dataY = mDataMember->GetOriginY();
    const double dataBaseline = mDataMember->measuredText()->GetBaseLineOffset();
    const double labelWidth = mLabelMember->GetSizeX();
    const double labelBaseline = mLabelMember->measuredText()->GetBaseLineOffset();
    mLabelMember->CQVComponent::SetOrigin(dataX - labelWidth, dataY + dataBaseline - labelBaseline);
    updateStorageBounds();
    mAligning = false;
}

void CQVNamedText::SetOrigin(double x, double y) const
{
    if (mKind != memberKindContainer) {
        if (!mOwner) {
            CQVComponent::SetOrigin(x, y);
            return;
        }
        // A member moves the whole named text by its own offset.
        mOwner->SetOrigin(mOwner->GetOriginX() + x - GetOriginX(),
                          mOwner->GetOriginY() + y - GetOriginY());
        return;
    }
    if (!mDataMember || !mLabelMember) {
        CQVComponent::SetOrigin(x, y);
        return;
    }
    const double oy = mdOriginY;
    const double labelY = y - oy + mLabelMember->GetOriginY();
    const double dataY = y - oy + mDataMember->GetOriginY();
    const double labelWidth = mLabelMember->GetSizeX();
    // The members move with the base setter: theirs would move this
    // container again.
    if (mShowLabel) {
        mLabelMember->CQVComponent::SetOrigin(x, labelY);
        mDataMember->CQVComponent::SetOrigin(x + labelWidth, dataY);
    } else {
        mDataMember->CQVComponent::SetOrigin(x, dataY);
        mLabelMember->CQVComponent::SetOrigin(x - labelWidth, labelY);
    }
    updateStorageBounds();
}

void CQVNamedText::Move(double dx, double dy, const IEditingView*)
{
    if (mKind != memberKindContainer)
        return;
    SetOrigin(GetOriginX() + dx, GetOriginY() + dy);
    AlignNamedPosition();
}

void CQVNamedText::SetAngle(double angle)
{
    if (mKind != memberKindContainer) {
        if (mOwner)
            mOwner->SetAngle(angle);
        else
            CQVComponent::SetAngle(angle);
        return;
    }
    CQVComponent::SetAngle(angle);
    for (CQVNamedText* member : {mDataMember.get(), mLabelMember.get()})
        if (member)
            member->SetAngleForOrigin(mdAngle, mdOriginX, mdOriginY, mdSizeX, mdSizeY);
}

void CQVNamedText::SetAngleForOrigin(double angle, double, double, double, double)
{
    CQVComponent::SetAngle(angle);
    AlignNamedPosition();
}

void CQVNamedText::ExpandByText() const
{
    if (mKind == memberKindContainer) {
        // The container's bounds follow its members: a member whose text
        // changed re-fits and lays the pair out again.
        if (!mAligning) {
            if (mDataMember)
                mDataMember->ExpandByText();
            if (mLabelMember)
                mLabelMember->ExpandByText();
        }
        return;
    }
    if (mKind == memberKindLabel && !isShowNamedLabel() && mOwner)
        return;
    if (!mNeedAutoExpand)
        return;
    if (mAlignment & 4)
        updateJustifyAligment();
    const CDDText* measured = measuredText();
    if (measured->getContSizeX() > mdSizeX)
        mDontAutoResize = false;
    if (!mDontAutoResize || measured->getContSizeY() != mdSizeY) {
        CQVText::ExpandByText();
        AlignNamedPosition();
    }
}

void CQVNamedText::setNeedAutoExpand(bool need) const
{
    if (mKind == memberKindContainer) {
        for (const CQVNamedText* member : {mDataMember.get(), mLabelMember.get()})
            if (member)
                member->CQVText::setNeedAutoExpand(need);
        return;
    }
    if (mOwner)
        mOwner->setNeedAutoExpand(need);
    else
        CQVText::setNeedAutoExpand(need);
}

// ---- Label -------------------------------------------------------------------------

double CQVNamedText::baselineShiftReach() const
{
    double reach = CQVText::baselineShiftReach();
    for (const auto* member : {mLabelMember.get(), mDataMember.get()})
        if (member)
            reach = std::max(reach, member->baselineShiftReach());
    return reach;
}

bool CQVNamedText::isShowNamedLabel() const
{
    if (mKind == memberKindContainer)
        return mShowLabel;
    return mOwner && mOwner->mShowLabel;
}

void CQVNamedText::setShowNamedLabel(bool show)
{
    if (mKind != memberKindContainer) {
        if (mOwner)
            mOwner->setShowNamedLabel(show);
        return;
    }
    if (!show && mLabelMember && mLabelMember->isEditing())
        mLabelMember->endEditText();
    const double c0x = mdOriginX + mdSizeX / 2;
    const double c0y = mdOriginY + mdSizeY / 2;
    mShowLabel = show;
    if (show && mLabelMember)
        mLabelMember->ExpandByText();
    updateStorageBounds();
    if (mdAngle != 0.0) {
        // Keep the content where it was on the page: the new centre, turned
        // about the old one, is where the turned content now lies.
        const double c1x = mdOriginX + mdSizeX / 2;
        const double c1y = mdOriginY + mdSizeY / 2;
        double rx = c1x;
        double ry = c1y;
        rotatePoint(&rx, &ry, mdAngle, c0x, c0y);
        Move(rx - c1x, ry - c1y, nullptr);
    }
}

CDDString CQVNamedText::namedLabelString() const
{
    switch (mKind) {
    case memberKindContainer:
        return mLabelMember ? mLabelMember->mText.getString() : CDDString(QStringLiteral(""));
    case memberKindLabel:
        return mText.getString();
    default:
        return mOwner ? mOwner->namedLabelString() : CDDString(QStringLiteral(""));
    }
}

void CQVNamedText::setNamedLabelString(const CDDString& label, bool show)
{
    if (mKind == memberKindContainer) {
        if (mLabelMember)
            mLabelMember->setNamedLabelString(label, show);
        return;
    }
    if (mKind == memberKindData) {
        if (mOwner)
            mOwner->setNamedLabelString(label, show);
        return;
    }
    const TextAttributes own = mText.GetFontAttr();
    if (own.isEmpty() && mOwner) {
        const TextAttributes ownerAttributes = mOwner->GetFontAttr(nullptr);
        mText.setString(label, &ownerAttributes);
        if (const CDDColor* stroke = mOwner->GetStrokeColor())
            SetStrokeColor(stroke);
    } else {
        mText.setString(label, &own);
    }
    mText.SetAlignment(mAlignment);
    setNeedAutoExpand(true);
    const bool visible = !label.getData().isEmpty() && show;
    if (mOwner)
        mOwner->setShowNamedLabel(visible);
    ExpandByText();
    AlignNamedPosition();
}

// ---- Category and merge routing ---------------------------------------------------

textCategory CQVNamedText::GetTextCategory() const
{
    switch (mKind) {
    case memberKindContainer:
        return mDataMember ? mDataMember->GetTextCategory() : textCategoryNone;
    case memberKindLabel:
        return mOwner ? mOwner->GetTextCategory() : textCategoryNone;
    default:
        return mTextCategory;
    }
}

void CQVNamedText::SetTextCategory(textCategory category)
{
    if (mKind == memberKindContainer) {
        if (!mDataMember || !mLabelMember)
            return;
        mDataMember->CQVAddressText::SetTextCategory(category);
        mLabelMember->CQVAddressText::SetTextCategory(category);
        mLabelMember->setLabel(CDDString(labelTextOfCategory(int(category))));
        AlignNamedPosition();
        return;
    }
    if (mOwner)
        mOwner->SetTextCategory(category);
    else
        CQVAddressText::SetTextCategory(category);
}

addressType CQVNamedText::GetAddressType() const
{
    switch (mKind) {
    case memberKindContainer:
        return mDataMember ? mDataMember->GetAddressType() : addressTypeNone;
    case memberKindLabel:
        return mOwner ? mOwner->GetAddressType() : addressTypeNone;
    default:
        return mAddressType;
    }
}

void CQVNamedText::SetAddressType(addressType type)
{
    switch (mKind) {
    case memberKindContainer:
        if (mDataMember)
            mDataMember->SetAddressType(type);
        break;
    case memberKindLabel:
        if (mOwner)
            mOwner->SetAddressType(type);
        break;
    default:
        mAddressType = type;
    }
}

bool CQVNamedText::GetToFrom() const
{
    if (mKind == memberKindContainer && mDataMember)
        return mDataMember->GetToFrom();
    return mToFrom;
}

void CQVNamedText::SetToFrom(bool toFrom)
{
    if (mKind == memberKindContainer && mDataMember)
        mDataMember->SetToFrom(toFrom);
    else
        mToFrom = toFrom;
}

void CQVNamedText::SetString(const CDDString& string)
{
    if (mKind == memberKindContainer) {
        if (mDataMember)
            mDataMember->SetString(string);
        return;
    }
    if (mKind == memberKindLabel && mOwner) {
        mOwner->SetString(string);
        return;
    }
    CQVText::SetString(string);
}

void CQVNamedText::SetString2(bool toFrom, textCategory category, addressType type,
                              const CDDString& value, textCategory containerCategory, bool flag)
{
    if (mKind == memberKindContainer) {
        if (mDataMember)
            mDataMember->SetString2(toFrom, category, type, value, containerCategory, flag);
        return;
    }
    if (mKind == memberKindLabel && mOwner) {
        mOwner->SetString2(toFrom, category, type, value, containerCategory, flag);
        return;
    }
    CQVAddressText::SetString2(toFrom, category, type, value, containerCategory, flag);
}

CQVText* CQVNamedText::isTextEqual(const TextStorage* storage)
{
    if (mKind == memberKindContainer) {
        if (mLabelMember)
            if (CQVText* hit = mLabelMember->isTextEqual(storage))
                return hit;
        return mDataMember ? mDataMember->isTextEqual(storage) : nullptr;
    }
    return CQVText::isTextEqual(storage);
}

CQVNamedText::ComponentList CQVNamedText::GetRespondingComponents(qv_situation situation)
{
    if (mKind != memberKindContainer)
        return {};
    if (situation == qvSituationItself)
        return {this};
    if (situation != qvSituationMembers)
        return {};
    if (mSelection == membersSelectionLabel)
        return {mLabelMember.get()};
    if (mSelection == membersSelectionData)
        return {mDataMember.get()};
    return {mDataMember.get(), mLabelMember.get()};
}

// ---- Drawing -----------------------------------------------------------------------

void CQVNamedText::drawPosition(double* x, double* y, double* angle) const
{
    *x = GetOriginX();
    *y = GetOriginY();
    *angle = mdAngle;
    if (!mOwner)
        return;
    if (mOwner->isEditing() && !isEditing()) {
        *angle = 0.0;
        if (mdAngle != 0.0) {
            *x = mEditOriginX;
            *y = mEditOriginY;
            if (mKind == memberKindData && mOwner->mLabelMember)
                *x += mOwner->mLabelMember->GetSizeX();
        }
    }
    if (*angle == 0.0)
        return;
    // The member turns with its owner: its centre moves on a circle about
    // the owner's centre, and the member turns about its own centre.
    const double w = GetSizeX();
    const double h = GetSizeY();
    double cx = *x + w / 2;
    double cy = *y + h / 2;
    const double ocx = mOwner->mdOriginX + mOwner->mdSizeX / 2;
    const double ocy = mOwner->mdOriginY + mOwner->mdSizeY / 2;
    const double oldCx = cx;
    const double oldCy = cy;
    rotatePoint(&cx, &cy, *angle, ocx, ocy);
    *x += cx - oldCx;
    *y += cy - oldCy;
}

bool CQVNamedText::focusRing(bool selected) const
{
    if (!selected || !mOwner)
        return false;
    const membersSelection selection = mOwner->mSelection;
    if (selection == membersSelectionBoth)
        return false;
    if (mKind == memberKindLabel)
        return selection != membersSelectionLabel;
    return selection == membersSelectionLabel;
}

void CQVNamedText::Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output)
{
    if (mKind == memberKindLabel && !isShowNamedLabel())
        return;
    if (mKind == memberKindContainer) {
        if (!mDataMember || !mLabelMember)
            return;
        // Printed, an empty field leaves no trace, not even its label.
        if (mDataMember->isEmpty() && output)
            return;
        if (mSelection != membersSelectionNone && !selected)
            mSelection = membersSelectionNone;
        mDataMember->ExpandByText();
        mLabelMember->ExpandByText();
        mLabelMember->Draw(drawer, selected, highlighted, output);
        mDataMember->Draw(drawer, selected, highlighted, output);
        return;
    }

    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    drawPosition(&x, &y, &angle);
    const double w = GetSizeX();
    const double h = GetSizeY();
    const bool ring = focusRing(selected);
    if (!mText.isEmpty() || isEditing()) {
        if (mbHasShadow && drawer && !drawer->mShadowPass && !isEditing())
            mShadow.draw(this, drawer);
        getCapTextRef()->draw(x, y, w, h, ring, mFillBackground, &mBackgroundColor, mAlignment,
                              mbHasShadow, drawer, angle, HasShadow() ? &mShadow : nullptr,
                              IsStroked() ? &mOutlineColor : nullptr,
                              IsStroked() ? &mOutlinePen : nullptr,
                              drawer && drawer->mDrawGlyphPath, false, false);
        return;
    }
    if (output)
        return;
    getLabelRef().draw(x, y, w, h, ring, false, nullptr, 0, false, drawer, angle, nullptr, nullptr,
                       nullptr, false, false, false);
}

void CQVNamedText::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    if (mKind == memberKindContainer) {
        if (mDataMember && mSelection != membersSelectionLabel)
            mDataMember->DrawSelection(drawer, view);
        if (mLabelMember && mShowLabel &&
            (mSelection == membersSelectionLabel || mSelection == membersSelectionBoth))
            mLabelMember->DrawSelection(drawer, view);
        return;
    }
    if (isEditing() || !drawer)
        return;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    drawPosition(&x, &y, &angle);
    drawer->DrawSelectTextRect(x, y, GetSizeX(), GetSizeY(), angle);
}

// ---- Picking -------------------------------------------------------------------------

CQVComponent* CQVNamedText::PickMe(double x, double y, bool& selected, double tolerance,
                                   actionType& action, int modifiers)
{
    if (mKind == memberKindLabel && !isShowNamedLabel())
        return nullptr;
    if (mKind != memberKindContainer)
        return strictlyInside(x, y, GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY()) ? this
                                                                                        : nullptr;
    if (!mDataMember || !mLabelMember)
        return nullptr;
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, ox + w / 2, oy + h / 2);
    if (!strictlyInside(x, y, ox, oy, w, h))
        return nullptr;
    CQVComponent* hit = mLabelMember->PickMe(x, y, selected, tolerance, action, modifiers);
    if (!hit)
        hit = mDataMember->PickMe(x, y, selected, tolerance, action, modifiers);
    if (!hit) {
        mSelection = membersSelectionNone;
        return nullptr;
    }
    const bool onLabel = hit == mLabelMember.get();
    action = actionTypeBody;
    if (!(modifiers & kShiftModifier)) {
        mSelection = onLabel ? membersSelectionLabel : membersSelectionData;
        return this;
    }
    if ((onLabel && mSelection == membersSelectionData) ||
        (!onLabel && mSelection == membersSelectionLabel) || !selected) {
        mSelection = membersSelectionBoth;
        return this;
    }
    if (mSelection != membersSelectionBoth) {
        mSelection = membersSelectionNone;
        return nullptr;
    }
    mSelection = onLabel ? membersSelectionData : membersSelectionLabel;
    return this;
}

CQVComponent* CQVNamedText::PickText(double x, double y, double tolerance)
{
    bool selected = true;
    actionType action = actionTypeNone;
    return PickMe(x, y, selected, tolerance, action, 0);
}

bool CQVNamedText::isIntersectRect(double x1, double y1, double x2, double y2)
{
    const bool meets = CQVComponent::isIntersectRect(x1, y1, x2, y2);
    if (mKind == memberKindContainer)
        mSelection = meets ? membersSelectionBoth : membersSelectionNone;
    return meets;
}

bool CQVNamedText::IsCommonDot(int handle) const
{
    if (!mOwner)
        return false;
    if (!(handle & 1) && (handle & 4)) {
        const bool right = (handle & 8) != 0;
        if (right == mOwner->onRightSide())
            return true;
    }
    return !(handle & 4);
}

// ---- Handle dragging ---------------------------------------------------------------

void CQVNamedText::StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                  int handle)
{
    if (mKind != memberKindContainer) {
        if (IsCommonDot(handle) && mOwner) {
            CQVComponent::StartOperation(mode, view, modifiers, handle);
            mOwner->TextStartMoveDot(handle ^ 8);
        }
        return;
    }
    if (mode == operModeCreateArmed || mode == operModeHandlePressed ||
        mode == operModeCreateSizing || mode == operModeResizing) {
        CQVNamedText* changing =
            (handle == 14 || !mShowLabel) ? mDataMember.get() : mLabelMember.get();
        if (changing)
            changing->mDontAutoResize = true;
    }
    CQVComponent::StartOperation(mode, view, modifiers, handle);
    if (mode == operModeHandlePressed || mode == operModeResizing)
        TextStartMoveDot(handle);
}

void CQVNamedText::TextStartMoveDot(int handle)
{
    if (mKind != memberKindContainer) {
        CQVText::TextStartMoveDot(handle);
        return;
    }
    CQVNamedText* member = (!(handle & 8) && mShowLabel) ? mLabelMember.get() : mDataMember.get();
    if (member)
        member->CQVText::TextStartMoveDot(handle);
}

double CQVNamedText::TextMoveDotX(int handle, double dx)
{
    if (mKind != memberKindContainer || !mDataMember || !mLabelMember)
        return 0.0;
    double moved = 0.0;
    if (!(handle & 8) && mShowLabel) {
        moved = mLabelMember->CQVText::TextMoveDotX(handle, dx);
    } else {
        moved = mDataMember->CQVText::TextMoveDotX(handle, dx);
        AlignNamedPosition();
    }
    updateStorageBounds();
    return moved;
}

// ---- Editing -------------------------------------------------------------------------

void CQVNamedText::setEditing(bool editing)
{
    CQVComponent::setEditing(editing);
    if (mKind != memberKindContainer && mOwner)
        mOwner->setEditing(editing);
}

void CQVNamedText::startEditText(void* context)
{
    if (mKind != memberKindContainer) {
        if (!mOwner) {
            CQVAddressText::startEditText(context);
            return;
        }
        mOwner->mSelection = mKind == memberKindLabel ? membersSelectionLabel : membersSelectionData;
        mOwner->startEditText(context);
        return;
    }
    if (!mDataMember || !mLabelMember)
        return;
    for (CQVNamedText* member : {mLabelMember.get(), mDataMember.get()}) {
        member->mEditOriginX = GetOriginX();
        member->mEditOriginY = member->GetOriginY();
    }
    CQVNamedText* edited =
        mSelection == membersSelectionLabel ? mLabelMember.get() : mDataMember.get();
    edited->CQVAddressText::startEditText(context);
}

void CQVNamedText::spellCheckingForNextSubComponent()
{
    if (mKind != memberKindContainer || !mDataMember) {
        CQVAddressText::spellCheckingForNextSubComponent();
        return;
    }
    // The data member is the one edited, whatever was edited last.
    mSelection = membersSelectionData;
    checkSpellingOfField(*mDataMember);
}

CQVComponent* CQVNamedText::endEditText()
{
    if (mKind == memberKindContainer) {
        for (CQVNamedText* member : {mLabelMember.get(), mDataMember.get()})
            if (member && member->isEditing())
                member->CQVText::endEditText();
        CQVComponent::setEditing(false);
        AlignNamedPosition();
        return this;
    }
    if (!isEditing())
        return nullptr;
    CQVText::endEditText();
    return mOwner ? static_cast<CQVComponent*>(mOwner) : this;
}
