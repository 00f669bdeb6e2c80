/*
 * Turns a dragged page list into compact JSON and back. Decoding is a chain of checks, size first,
 * then syntax, then the values, and it fills a record only once the process, the source and the
 * list's length have passed. Both directions share the key names below, and one bad value rejects
 * the whole record.
 */
#include "mainwindow/PagePreviewDragData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {

const QString kProcess = QStringLiteral("process");
const QString kSource = QStringLiteral("source");
const QString kPages = QStringLiteral("pages");

// A whole number of the JSON value within [low, high]; nothing otherwise.
std::optional<double> wholeNumber(const QJsonValue& value, double low, double high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double v = value.toDouble();
    // The range test matters because the callers cast the result to an integer type, which is
    // undefined for a double out of range; 2.5 fails because its floor is 2.
    if (!std::isfinite(v) || v < low || v > high || std::floor(v) != v)
        return std::nullopt;
    return v;
}

} // namespace

QByteArray PagePreviewDragData::encode() const
{
    QJsonArray list;
    for (int page : pages)
        list.append(page);
    // The source id is a small counter, well inside a double's exact range.
    const QJsonObject object{{kProcess, double(process)},
                             {kSource, double(source)},
                             {kPages, list}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<PagePreviewDragData> PagePreviewDragData::decode(const QByteArray& data)
{
    // Tested before parsing, so that an oversized drop costs no parse.
    if (data.isEmpty() || data.size() > kMaxBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    constexpr double exact = 9007199254740992.0; // 2^53
    // A missing key yields an undefined value, which is no number and so fails here too; a
    // negative process or source fails on the lower bound.
    const auto process = wholeNumber(object.value(kProcess), 0, exact);
    const auto source = wholeNumber(object.value(kSource), 0, exact);
    const QJsonValue pages = object.value(kPages);
    if (!process || !source || !pages.isArray())
        return std::nullopt;
    const QJsonArray list = pages.toArray();
    if (list.size() > kMaxPages)
        return std::nullopt;
    PagePreviewDragData result;
    result.process = qint64(*process);
    result.source = quint64(*source);
    for (const QJsonValue& entry : list) {
        // Any int: numbers out of the source's range are the receiver's to drop.
        const auto page = wholeNumber(entry, double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()));
        if (!page)
            return std::nullopt;
        result.pages << int(*page);
    }
    return result;
}
