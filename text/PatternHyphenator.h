#pragma once

// Hyphenation points from a pattern dictionary of libhyphen (TeX patterns
// converted for it), by default the English one Debian ships. A dictionary
// that cannot be read divides nothing and says so once in the log.

#include "platform/text/Hyphenator.h"

#include <QString>
#include <memory>

class PatternHyphenator : public platform::text::Hyphenator
{
public:
    explicit PatternHyphenator(const QString& dictionaryPath);
    ~PatternHyphenator() override;
    PatternHyphenator(const PatternHyphenator&) = delete;
    PatternHyphenator& operator=(const PatternHyphenator&) = delete;

    // The process-wide English hyphenator, made on first use.
    static const PatternHyphenator& english();
    static QString defaultDictionaryPath();

    bool isValid() const { return mDictionary != nullptr; }

    // Each word of letters is looked up in lower case; words shorter than
    // five letters are never divided.
    std::vector<int> hyphenationPoints(const QString& paragraph) const override;

private:
    struct Dictionary;
    std::unique_ptr<Dictionary> mDictionary;
};
