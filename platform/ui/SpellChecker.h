#pragma once

// Spelling through hunspell: whether a word is spelt right, what it might be
// instead, and where the misspelled words of a text are. The text views check
// as the user types and step from one misspelling to the next with it.
//
// Words are found with the Unicode word boundaries; words with digits in them
// are not checked. Main thread only (hunspell keeps state per call).

#include "platform/text/TextRange.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Hunspell;

namespace platform {

class SpellChecker
{
public:
    // Loads the dictionary of an affix and a word file; isValid() says
    // whether both could be read.
    SpellChecker(const QString& affixPath, const QString& dictionaryPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isValid() const { return m_hunspell != nullptr; }

    // The checker of the user's language: the installed dictionary of the
    // locale, else the American English one. Null when neither is installed.
    static SpellChecker* shared();
    // The word file (".dic") of a language such as "en_US" among the
    // system's dictionaries; empty when none is installed.
    static QString dictionaryPathFor(const QString& language);

    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // Accepts the word for as long as the checker lives.
    void ignoreWord(const QString& word);

    // The misspelled words that start inside the range, in text order.
    std::vector<text::TextRange> misspelledRanges(const QString& text, text::TextRange range) const;
    // The first misspelled word that starts at or after from; when there is
    // none and wrap is set, the first one of the text before from.
    std::optional<text::TextRange> checkSpellingOfString(const QString& text, int from,
                                                         bool wrap) const;

private:
    bool checkWord(const QString& word) const;
    std::string encode(const QString& word) const;
    QString decode(const std::string& bytes) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_encoding;
    QSet<QString> m_ignored;
};

} // namespace platform
