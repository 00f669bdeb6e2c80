#pragma once

// A text box whose text is made from a value and a format: the date and
// time, the page number and count, the document's author or name, or a mix
// such as "#P of #C". The document hands every smart field the values for
// its page before the page is drawn, exported or printed (SetValue2); the
// text changes only then. A format without "#" is a date pattern in the
// syntax of Unicode Technical Standard #35 ("EE MMM d yyyy", "hh:mm z").

#include "objects/CQVText.h"

class CQVSmartField : public CQVText
{
public:
    // Made from a style alone: the category comes from the archive.
    explicit CQVSmartField(const CQVComponent* style);
    // A box at the point (3 points wide, one line high) for the category.
    CQVSmartField(double x, double y, const CQVComponent* style, textCategory category);
    ~CQVSmartField() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 18; }
    textCategory GetTextCategory() const override { return mTextCategory; }
    // Also resets the format: "#n" for 131, "#c" for 132, "" otherwise.
    void SetTextCategory(textCategory category) override;
    void spellCheckingForNextSubComponent() override {}
    // The text is made, never edited.
    void startEditText(void*) override {}
    void startEditText() override {}
    CQVComponent* endEditText() override { return this; }
    compType getType() const override { return compType(41); }
    int GetMenuAllowMask() const override { return 128; }
    // Takes effect with the next value.
    void SetDataFormat(const CDDString& format) override { mDataFormat = format; }
    CDDString GetDataFormat() const override { return mDataFormat; }
    // The text becomes the value formatted by the format (re-fitted only
    // when it changes).
    void SetValue2(const CDDVariant& value) override;

    const CDDVariant& value() const { return mValue; }

    // The format with every "#" code replaced by its text ("#P" page, "#C"
    // count, "#A"/"#a" the page as letters, "#U" author, "#T" document name,
    // "#D" the date's standard description; any other code is removed). The
    // inserted texts are not searched for codes again, and a "#" at the end
    // stays as it is. An empty format gives the value's own text; a format
    // without "#" formats the value's date (the current date when it holds
    // none) as a date pattern in the user's locale.
    static CDDString FormatValue(const CDDVariant& value, const CDDString& format);
    // The date in a Unicode date pattern, in the user's locale and time zone.
    static QString formatDate(const QDateTime& date, const QString& pattern);
    // The platform's standard description of a date:
    // "yyyy-MM-dd HH:mm:ss ±hhmm" in local time.
    static QString standardDescription(const QDateTime& date);

private:
    textCategory mTextCategory = textCategoryNone;
    CDDString mDataFormat;
    CDDVariant mValue;
};

// A date format of the older percent syntax ("%d.%m.%Y") as a Unicode date
// pattern ("dd.MM.yyyy"). White space at the start of a literal run is
// dropped, as the old reader dropped it.
QString converDateFormat10_3_to_10_5(const QString& old);
