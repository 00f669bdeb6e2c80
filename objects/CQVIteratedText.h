#pragma once

// A text box whose text changes from one printed card to the next. On the
// canvas it shows a grey label that says what it will hold and its own text
// stays empty; the merge of a print run empties it (Clear), gives it card
// n's value (SetValue(n), n counted from 1), draws it, and finally resets it.
// It is not edited as text.

#include "objects/CQVText.h"

class CQVIteratedText : public CQVText
{
public:
    explicit CQVIteratedText(const CQVComponent* style);
    ~CQVIteratedText() override;

    void startEditText(void*) override {}
    void startEditText() override {}
    CQVComponent* endEditText() override { return this; }
    // The label is always made by makeLabel.
    void setLabel(const CDDString&) override {}
    CDDString getLabel() const override;
    const CDDText& getLabelRef() const override;
    bool haveIterator() const override { return true; }
    void Reset() override { Clear(); }
    // The text becomes empty (in the box's font attributes); the box shows
    // its label again.
    void Clear() override;
    // Remembers card n; the kinds then set its value.
    void SetValue(int n) override;

    // The label's text; none here.
    virtual CDDString makeLabel() const;

    qint64 index() const { return mIndex; }

protected:
    // The label is rebuilt from makeLabel before it is next shown.
    void invalidateLabel();
    // Element n − 1 of the array modulo its length (never negative, so card
    // numbers of 0 and below still pick an element); a non-string element
    // reads as empty text.
    static QString elementForIndex(const QVariantList& array, qint64 index);

    // n − 1, in 64 bits so that no card number overflows it.
    qint64 mIndex = 0;
    mutable bool mLabelIsStale = true;
};
