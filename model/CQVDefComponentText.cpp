#include "model/CQVDefComponentText.h"

#include "drawing/CDDArchive.h"
#include "platform/archiver/Font.h"
#include "platform/text/FontNames.h"
#include "text/CDDText.h"

CQVDefComponentText::CQVDefComponentText()
    : CQVComponent(0.0, 0.0, 0.0, 0.0), mpText(std::make_unique<CDDText>(false))
{
    Init();
}

CQVDefComponentText::~CQVDefComponentText() = default;

void CQVDefComponentText::Init()
{
    appearanceChanged();
    m_bFillBack = false;
    const CDDColor black(0.f, 0.f, 0.f, 1.f);
    SetFillColor(&black);
    SetTextColor(&black);
    m_alignment = 0;
    m_bShadowed = false;
    mpText->SetDefaultFont();
    mpText->setTextColor(mTextColor);
}

void CQVDefComponentText::SetFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        mBackColor = *color;
}

void CQVDefComponentText::SetOpacity(float opacity)
{
    appearanceChanged();
    mBackColor.setOpacity(opacity);
    mShadow.invalidateCache();
}

void CQVDefComponentText::SetTextColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        mTextColor = *color;
}

void CQVDefComponentText::SetSpacingCharacter(float kern)
{
    appearanceChanged();
    mpText->SetSpacingCharacter(kern);
}

void CQVDefComponentText::loosenKerning()
{
    appearanceChanged();
    mpText->loosenKerning();
}

void CQVDefComponentText::tightenKerning()
{
    appearanceChanged();
    mpText->tightenKerning();
}

QFont CQVDefComponentText::GetFont(bool* mixed) const
{
    return mpText->GetFont(mixed);
}

void CQVDefComponentText::SetFont(const QFont& font)
{
    appearanceChanged();
    mpText->SetFont(font);
}

void CQVDefComponentText::SetFontSize(double size)
{
    appearanceChanged();
    mpText->SetFontSize(size);
}

void CQVDefComponentText::ChangeFontSize(double delta)
{
    appearanceChanged();
    mpText->ChangeFontSize(delta);
}

CQVComponent::TextAttributes CQVDefComponentText::GetFontAttr(bool* mixed) const
{
    return mpText->GetFontAttr(mixed);
}

void CQVDefComponentText::SetFontAttr(const TextAttributes* attributes, bool)
{
    appearanceChanged();
    mpText->SetFontAttr(attributes, false);
}

void CQVDefComponentText::setBaseline(float offset)
{
    appearanceChanged();
    mpText->setBaseline(offset);
}

void CQVDefComponentText::changeBaseline(double delta)
{
    appearanceChanged();
    mpText->changeBaseline(delta);
}

bool CQVDefComponentText::IsEqualFont(const QFont& font) const
{
    return mpText->IsEqualFont(font);
}

bool CQVDefComponentText::IsEqualFontAttr(const TextAttributes& attributes) const
{
    return mpText->IsEqualFontAttr(attributes);
}

bool CQVDefComponentText::Serialize(const CDDArchive& archive, ComponentList*)
{
    if (archive.IsStoring()) {
        archive.SetData("Fill Background", m_bFillBack);
        archive.SetData("Background Color", mBackColor);
        archive.SetData("Color", mColor);
        archive.SetData("Shadow", m_bShadowed);
        archive.SetData("Horizontal Alignment", int(m_alignment));
        archive.SetData("Text Color", mTextColor);
        archive.SetData("Text Storage", *mpText);
        return true;
    }
    appearanceChanged();
    archive.GetData("Fill Background", &m_bFillBack);
    archive.GetData("Background Color", mBackColor);
    archive.GetData("Color", mColor);
    archive.GetData("Shadow", &m_bShadowed);
    int alignment = int(m_alignment);
    if (archive.GetData("Horizontal Alignment", &alignment))
        m_alignment = textAlignment(alignment);
    // Files of older versions kept the style's font on its own.
    platform::archiver::Font font;
    if (archive.GetData("Font", &font))
        mpText->SetFont(platform::text::FontNames::fontFromName(font.name, font.size));
    // Older files had no text colour of their own: the style's colour was it.
    if (!archive.GetData("Text Color", mTextColor))
        mTextColor = mColor;
    mpText->setTextColor(mTextColor);
    archive.GetData("Text Storage", *mpText);
    return true;
}
