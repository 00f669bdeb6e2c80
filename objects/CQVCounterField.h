#pragma once

// A running number on each printed card: start + (n − 1) × step for card n,
// with at least the given number of digits (padded with zeros). Its label
// tells the start and the step.

#include "objects/CQVIteratedText.h"

#include <QtGlobal>

class CQVCounterField : public CQVIteratedText
{
public:
    // More digits than any 64-bit number has are never needed; a stored
    // count beyond this is taken as this.
    static constexpr int kMaxDigits = 64;

    explicit CQVCounterField(const CQVComponent* style);
    ~CQVCounterField() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 13; }
    textCategory GetTextCategory() const override { return textCategoryCounter; }
    void SetValue(int n) override;
    CDDString makeLabel() const override;

    // The value card n shows; the arithmetic wraps in 64 bits rather than
    // overflowing.
    static qint64 valueForCard(qint64 start, qint64 step, qint64 index);

    qint64 GetStart() const { return mStart; }
    qint64 GetStep() const { return mStep; }
    int GetDigits() const { return mDigits; }
    // The start and the step change the label.
    void SetStart(qint64 start);
    void SetStep(qint64 step);
    void SetDigits(int digits) { mDigits = digits; }

private:
    qint64 mStart = 1;
    qint64 mStep = 1;
    int mDigits = 1;
};
