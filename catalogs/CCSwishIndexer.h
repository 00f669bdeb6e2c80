#pragma once

// The full-text index of the clip-art library, searched through swish-e.
// Each indexed document's path property ("swishdocpath") is the picture's
// path, a comma and its caption; a query answers records {"name": the file
// name, "hint": the caption (the name when there is none)} in the order of
// relevance. One handle per browser, used on the main thread.

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace catalog {

class CCSwishIndexer
{
public:
    // Opens the index; null (the swish-e error logged with "Error loading
    // index at '…'") when it cannot be opened.
    static std::unique_ptr<CCSwishIndexer> initWithIndex(const QString& path);
    ~CCSwishIndexer();
    CCSwishIndexer(const CCSwishIndexer&) = delete;
    CCSwishIndexer& operator=(const CCSwishIndexer&) = delete;

    // The records the query finds; nullopt when the text cannot be written
    // in Mac OS Roman or swish-e rejects the query.
    std::optional<QVariantList> queryString(const QString& query);

    // The widened query: words of more than 2 characters match any ending,
    // and the exact query's results are left out: "red car" gives
    // "red* car not (red car)". swish-e's grouping and quoting characters in
    // the input become blanks first, and the input is cut at kMaxQueryLength.
    static QString tokenizeQuery(const QString& text);
    // The input with swish-e's grouping and quoting characters replaced by
    // blanks and cut at kMaxQueryLength.
    static QString plainQuery(const QString& text);
    static constexpr qsizetype kMaxQueryLength = 1000;

    // The record of one "swishdocpath" value.
    static QVariantMap recordOfDocumentPath(const QString& documentPath);

    // Both queries of a keyword search: the query's own results, then those
    // of the widened query, each sorted by compareFileDescriptors.
    QVariantList pathsForKeywords(const QString& query);

private:
    explicit CCSwishIndexer(void* handle) : _indexHandle(handle) {}
    void* _indexHandle = nullptr;
};

} // namespace catalog
