#pragma once

// The style that new text objects of a document take: font and text
// attributes (carried by a text of its own), text colour, background fill,
// alignment, shadow and the address type of new address fields. Like the
// shape style it answers the page-object property interface but never
// stands on a page; the document stores it under "Default Settings Text".
//
// Its fill colour is the background colour: setting it does not touch the
// gradient colours.

#include "drawing/CDDColor.h"
#include "model/CQVComponent.h"

#include <memory>

class CDDText;

class CQVDefComponentText : public CQVComponent
{
public:
    CQVDefComponentText();
    ~CQVDefComponentText() override;

    // Writes or reads the style's keys; a missing key leaves its value,
    // except that a file without "Text Color" takes the colour under
    // "Color". Always true.
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    std::optional<std::uint64_t> recordGeneration() const override { return appearanceGeneration(); }
    // No background fill (black when switched on), black text in the
    // application's default font, left aligned, no shadow.
    void Init() override;

    bool canFill() const override { return true; }
    bool IsFilled() const override { return m_bFillBack; }
    void SetFilled(bool filled) override
    {
        m_bFillBack = filled;
        appearanceChanged();
    }
    fillType GetFillingType() const override { return fillTypeColor; }
    void SetFillingType(fillType) override {}
    std::set<fillType> supportedFillingType() const override { return {fillTypeColor}; }
    const CDDColor* GetFillColor() const override { return &mBackColor; }
    void SetFillColor(const CDDColor* color) override;
    float GetOpacity() const override { return mBackColor.getOpacity(); }
    void SetOpacity(float opacity) override;

    bool HasShadow() const override { return m_bShadowed; }

    // Stored only; the text's own colour follows when the style is read or
    // initialised.
    const CDDColor* GetTextColor() const override { return &mTextColor; }
    void SetTextColor(const CDDColor* color) override;
    textAlignment GetAlignment() const override { return m_alignment; }
    void SetAlignment(textAlignment alignment) override
    {
        m_alignment = alignment;
        appearanceChanged();
    }

    // Passed on to the style's text.
    void SetSpacingCharacter(float kern) override;
    void loosenKerning() override;
    void tightenKerning() override;
    QFont GetFont(bool* mixed) const override;
    void SetFont(const QFont& font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double delta) override;
    TextAttributes GetFontAttr(bool* mixed) const override;
    // The text's colour is not kept: the attributes' colour applies.
    void SetFontAttr(const TextAttributes* attributes, bool keepColor) override;
    void setBaseline(float offset) override;
    void changeBaseline(double delta) override;
    bool IsEqualFont(const QFont& font) const override;
    bool IsEqualFontAttr(const TextAttributes& attributes) const override;

    // Whoever holds the text may change it: the style counts as changed.
    CDDText* GetText() override
    {
        appearanceChanged();
        return mpText.get();
    }
    const CDDText* GetText() const { return mpText.get(); }
    bool isFieldEditor() const override { return false; }

    addressType GetAddressType() const override { return m_addressType; }
    void SetAddressType(addressType type) override
    {
        m_addressType = type;
        appearanceChanged();
    }

    virtual void SetShadow(bool shadowed)
    {
        m_bShadowed = shadowed;
        appearanceChanged();
    }

private:
    bool m_bFillBack = false;
    CDDColor mBackColor{0.f, 0.f, 0.f, 1.f};
    textAlignment m_alignment = 0;
    bool m_bShadowed = false;
    std::unique_ptr<CDDText> mpText;
    CDDColor mTextColor{0.f, 0.f, 0.f, 1.f};
    // New address fields take the main address until the user picks another.
    addressType m_addressType = addressTypeMain;
};
