#pragma once

// An attributed text held in a QTextDocument. It answers the attributes at an
// index with their run, sets, adds and removes attributes over ranges and
// replaces characters, the way the text system's storages do; layout
// managers attached to it hear of every change.
//
// The paragraph style of a paragraph is that of its first character: setting
// one over a range changes the paragraphs whose first character lies in it.
// Positions count UTF-16 units; the paragraph separator is one character and
// reads as "\n".
//
// The document is the storage's own for its whole life (assignment replaces
// the contents, not the document), so that views and layout managers can keep
// a pointer to it.

#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

class QTextDocument;

namespace platform::text {

class LayoutManager;

class TextStorage
{
public:
    struct Run
    {
        TextRange range;
        TextAttributes attributes;
    };

    TextStorage();
    explicit TextStorage(const QString& text, const TextAttributes& attributes = {});
    TextStorage(const TextStorage& other);
    TextStorage& operator=(const TextStorage& other);
    ~TextStorage();

    QTextDocument* document() const;

    int length() const;
    bool isEmpty() const { return length() == 0; }
    QString string() const;
    QString substring(TextRange range) const;

    // The attributes of the character at index (empty past the end), and the
    // longest run of equal attributes around it within limit.
    TextAttributes attributesAt(int index, TextRange* longestRange = nullptr) const;
    TextAttributes attributesAt(int index, TextRange* longestRange, TextRange limit) const;
    // One attribute, with the longest run of an equal value (or of its
    // absence) around the index within limit.
    QVariant attributeAt(QLatin1StringView key, int index, TextRange* longestRange = nullptr) const;
    QVariant attributeAt(QLatin1StringView key, int index, TextRange* longestRange,
                         TextRange limit) const;
    // The text as runs of equal attributes, in order.
    const std::vector<Run>& runs() const;

    // Replaces all attributes over the range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Adds the attributes over the range, keeping the others.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void addAttribute(QLatin1StringView key, const QVariant& value, TextRange range);
    void removeAttribute(QLatin1StringView key, TextRange range);

    // The new characters take the attributes of the first replaced one, or
    // of the one before when none is replaced (the first of the text at its
    // start), and keep the paragraph style of the paragraph they go into.
    void replaceCharacters(TextRange range, const QString& text);
    void replaceCharacters(TextRange range, const TextStorage& text);
    void deleteCharacters(TextRange range) { replaceCharacters(range, QString()); }
    void insert(const TextStorage& text, int index) { replaceCharacters({index, 0}, text); }
    void append(const TextStorage& text) { replaceCharacters({length(), 0}, text); }
    void setAttributedString(const TextStorage& text);
    TextStorage attributedSubstring(TextRange range) const;

    // Brackets a batch of changes; layout managers hear of them at the end.
    void beginEditing();
    void endEditing();

    // The paragraphs (each with its separator) that the range touches; an
    // empty range counts its paragraph.
    TextRange paragraphRange(TextRange range) const;
    // Every paragraph of the text, in order.
    std::vector<TextRange> paragraphs() const;
    // The paragraphs a range touches (an empty range counts the character
    // after it); the last paragraph when the range lies beyond the text.
    std::vector<TextRange> paragraphsTouching(TextRange range) const;

    // Same characters and same runs.
    bool operator==(const TextStorage& other) const;
    bool operator!=(const TextStorage& other) const { return !(*this == other); }

    // Layout managers that lay this storage out; not owned.
    void addLayoutManager(LayoutManager* manager);
    void removeLayoutManager(LayoutManager* manager);
    const std::vector<LayoutManager*>& layoutManagers() const;

private:
    class Private;
    friend class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform::text

Q_DECLARE_METATYPE(platform::text::TextStorage)
