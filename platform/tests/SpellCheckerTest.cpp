// Spelling through hunspell with the installed American English dictionary.

#include "platform/ui/SpellChecker.h"

#include <gtest/gtest.h>

using platform::SpellChecker;
using platform::text::TextRange;

namespace {

SpellChecker* english()
{
    static SpellChecker checker(QStringLiteral("/usr/share/hunspell/en_US.aff"),
                                QStringLiteral("/usr/share/hunspell/en_US.dic"));
    return checker.isValid() ? &checker : nullptr;
}

} // namespace

TEST(SpellChecker, JudgesWordsWithTheDictionary)
{
    SpellChecker* c = english();
    if (!c)
        GTEST_SKIP() << "the en_US dictionary is not installed";
    EXPECT_TRUE(c->isCorrect(QStringLiteral("spelling")));
    EXPECT_TRUE(c->isCorrect(QStringLiteral("don\u2019t"))) << "typographic apostrophe";
    EXPECT_FALSE(c->isCorrect(QStringLiteral("speling")));
    EXPECT_TRUE(c->suggestions(QStringLiteral("speling")).contains(QStringLiteral("spelling")));
    c->ignoreWord(QStringLiteral("Plenwick"));
    EXPECT_TRUE(c->isCorrect(QStringLiteral("Plenwick")));
}

TEST(SpellChecker, FindsMisspelledWordsInOrderAndWraps)
{
    SpellChecker* c = english();
    if (!c)
        GTEST_SKIP() << "the en_US dictionary is not installed";
    const QString text = QStringLiteral("Teh card, 42 cards and abc123, wiht care.");
    const auto all = c->misspelledRanges(text, TextRange(0, int(text.size())));
    ASSERT_EQ(all.size(), 2u) << "numbers and words with digits are not checked";
    EXPECT_EQ(all[0], TextRange(0, 3));
    EXPECT_EQ(all[1], TextRange(31, 4));

    EXPECT_EQ(c->checkSpellingOfString(text, 1, false), std::optional(TextRange(31, 4)))
        << "a word that starts before the point is passed over";
    EXPECT_EQ(c->checkSpellingOfString(text, 35, false), std::nullopt);
    EXPECT_EQ(c->checkSpellingOfString(text, 35, true), std::optional(TextRange(0, 3)));
    EXPECT_EQ(c->checkSpellingOfString(QStringLiteral("All fine here."), 0, true), std::nullopt);
}

TEST(SpellChecker, AMissingDictionaryIsInvalidAndJudgesNothing)
{
    SpellChecker c(QStringLiteral("/nonexistent/xx.aff"), QStringLiteral("/nonexistent/xx.dic"));
    EXPECT_FALSE(c.isValid());
    EXPECT_TRUE(c.isCorrect(QStringLiteral("qqqq")));
    EXPECT_TRUE(c.misspelledRanges(QStringLiteral("qqqq"), TextRange(0, 4)).empty());
    EXPECT_TRUE(SpellChecker::dictionaryPathFor(QStringLiteral("../etc/passwd")).isEmpty());
}
