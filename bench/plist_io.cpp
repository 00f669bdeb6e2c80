// Reading and writing a large XML property list through platform/plist, next
// to libplist doing the same job alone in the same run.
//
// Each iteration times both, taking turns at going first, so that the "ratio"
// counter (ours / libplist) is thrown off neither by the machine's mood
// between two separate benchmarks nor by the state one leaves the heap in.
// Our reader parses the XML itself, straight into the QVariant tree, and our
// writer writes it; the goals are a ratio of at most 1.0 for reading and 1.2
// for writing.
//
// Reading: our read of the bytes, freeing its QVariant tree included, against
// libplist parsing the same bytes and freeing its tree. Writing: our write of
// the QVariant tree against libplist building its tree from the same values
// held in plain C++ types, serialising and freeing it; a second counter
// compares with serialising a ready libplist tree alone.

#include "bench/support/SideBySide.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace {

constexpr int kDictionaries = 20000;

QVariant makeTree()
{
    QVariantList cards;
    cards.reserve(kDictionaries);
    const QDateTime saved(QDate(2012, 4, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < kDictionaries; ++i) {
        QVariantMap card;
        card.insert(QStringLiteral("Class ID"), QStringLiteral("Text"));
        card.insert(QStringLiteral("Index"), qint64(i));
        card.insert(QStringLiteral("Frame"),
                    QStringLiteral("{{%1, 20}, {120.5, 48}}").arg(i % 300));
        card.insert(QStringLiteral("Opacity"), 0.25 + (i % 4) * 0.25);
        card.insert(QStringLiteral("Locked"), i % 3 == 0);
        card.insert(QStringLiteral("Text"),
                    QStringLiteral("Card %1 & <company> M\u00fcller").arg(i));
        card.insert(QStringLiteral("Saved"), saved.addSecs(i));
        card.insert(QStringLiteral("Tags"), QVariantList{QStringLiteral("front"), qint64(i % 7)});
        cards.append(card);
    }
    return QVariantMap{{QStringLiteral("Bundle Version"), QStringLiteral("441")},
                       {QStringLiteral("Components"), cards}};
}

using plenwick::bench::secondsSince;
using plenwick::bench::timeSideBySide;

void BM_ReadXml(benchmark::State& state)
{
    const QByteArray xml = platform::plist::write(makeTree(), platform::plist::Format::Xml);
    timeSideBySide(
        state,
        [&] {
            // Freeing the tree counts, as it does for libplist.
            const platform::plist::ReadResult result = platform::plist::read(xml);
            benchmark::DoNotOptimize(result.value.constData());
            return result.error;
        },
        [&] {
            plist_t root = nullptr;
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
    plenwick::bench::reportRatioCounter(state, QStringLiteral("plist_read_xml"), 1.0);
}

// libplist writing the same list on its own: its tree built from the same
// values held in plain C++ types, serialised, and freed again.
struct PlainCard
{
    std::string frame;
    std::string text;
    qint64 index;
    double opacity;
    bool locked;
    int32_t savedSeconds; // since 2001-01-01
    qint64 tag;
};

std::vector<PlainCard> plainCards(const QVariant& tree)
{
    std::vector<PlainCard> cards;
    for (const QVariant& v : tree.toMap().value(QStringLiteral("Components")).toList()) {
        const QVariantMap card = v.toMap();
        const QDateTime saved = card.value(QStringLiteral("Saved")).toDateTime();
        cards.push_back(
            {card.value(QStringLiteral("Frame")).toString().toStdString(),
             card.value(QStringLiteral("Text")).toString().toStdString(),
             card.value(QStringLiteral("Index")).toLongLong(),
             card.value(QStringLiteral("Opacity")).toDouble(),
             card.value(QStringLiteral("Locked")).toBool(),
             int32_t(saved.toSecsSinceEpoch() - platform::plist::kReferenceDateMSecs / 1000),
             card.value(QStringLiteral("Tags")).toList().value(1).toLongLong()});
    }
    return cards;
}

plist_t libplistTree(const std::vector<PlainCard>& cards)
{
    plist_t components = plist_new_array();
    for (const PlainCard& c : cards) {
        plist_t card = plist_new_dict();
        plist_dict_set_item(card, "Class ID", plist_new_string("Text"));
        plist_dict_set_item(card, "Frame", plist_new_string(c.frame.c_str()));
        plist_dict_set_item(card, "Index", plist_new_uint(uint64_t(c.index)));
        plist_dict_set_item(card, "Locked", plist_new_bool(c.locked));
        plist_dict_set_item(card, "Opacity", plist_new_real(c.opacity));
        plist_dict_set_item(card, "Saved", plist_new_date(c.savedSeconds, 0));
        plist_t tags = plist_new_array();
        plist_array_append_item(tags, plist_new_string("front"));
        plist_array_append_item(tags, plist_new_uint(uint64_t(c.tag)));
        plist_dict_set_item(card, "Tags", tags);
        plist_dict_set_item(card, "Text", plist_new_string(c.text.c_str()));
        plist_array_append_item(components, card);
    }
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "Bundle Version", plist_new_string("441"));
    plist_dict_set_item(root, "Components", components);
    return root;
}

void BM_WriteXml(benchmark::State& state)
{
    const QVariant tree = makeTree();
    const std::vector<PlainCard> cards = plainCards(tree);
    const qsizetype size = platform::plist::write(tree, platform::plist::Format::Xml).size();
    double serialiseOnly = 0;
    double ours = 0;
    qsizetype peerSize = 0;
    timeSideBySide(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray written = platform::plist::write(tree, platform::plist::Format::Xml);
            benchmark::DoNotOptimize(written.constData());
            ours += secondsSince(start);
            return written.size() == size ? QString() : QStringLiteral("the written size changed");
        },
        [&] {
            plist_t root = libplistTree(cards);
            const auto built = std::chrono::steady_clock::now();
            char* out = nullptr;
            uint32_t length = 0;
            plist_to_xml(root, &out, &length);
            benchmark::DoNotOptimize(out);
            serialiseOnly += secondsSince(built);
            peerSize = qsizetype(length);
            plist_to_xml_free(out);
            plist_free(root);
        });
    if (peerSize != size)
        state.SkipWithError("libplist wrote a list of another size: the jobs differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["ratio_to_serialising_only"] = benchmark::Counter(ours / serialiseOnly);
    plenwick::bench::reportRatioCounter(state, QStringLiteral("plist_write_xml"), 1.2);
}

} // namespace

BENCHMARK(BM_ReadXml)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteXml)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
