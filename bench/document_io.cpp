// Saving and opening a document of 20,000 page objects of mixed kinds
// (shapes with fills and outlines, pictures, per-card counters, smart
// fields, groups, guidelines) on two pages and a master page, next to
// libplist handling the same "doc.thread" bytes in the same run.
//
// Opening: our whole read (the XML parsed into values, the document read
// from them with every object made through the class factory, and the
// document destroyed again) against libplist parsing the same bytes and
// freeing its tree. Saving: our whole write (the document serialised into
// the archive and the root written as XML) against libplist building the
// same tree from the same values held in plain C++ types, serialising it to
// XML and freeing it; a second counter compares with serialising the ready
// tree alone.
//
// Each iteration times both, taking turns at going first. The goals are
// ratios within 3.

#include "bench/support/SideBySide.h"
#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVDocument.h"
#include "model/CQVGroup.h"
#include "model/CQVLayoutGuideline.h"
#include "platform/plist/PropertyList.h"
#include "text/CDDTextArchiveCoder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <plist/plist.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kObjects = 20000;

// A page object of any identifier that stores the base record and a few
// values of its own, as the real kinds do.
class BenchKind : public CQVComponent
{
public:
    explicit BenchKind(int classID) : CQVComponent(0, 0, 0, 0), mClassID(classID) {}

    int getClassID() const override { return mClassID; }
    bool haveIterator() const override
    {
        return mClassID == CQVComponentFactory::classCounterField;
    }
    bool Serialize(const CDDArchive& archive, ComponentList* list) override
    {
        CQVComponent::Serialize(archive, list);
        if (archive.IsStoring()) {
            archive.SetData("Shape Type", mNumber);
            archive.SetData("Curve Radius", mRadius);
            archive.SetData("Data Ref", mName);
        } else {
            archive.GetData("Shape Type", &mNumber);
            archive.GetData("Curve Radius", &mRadius);
            archive.GetData("Data Ref", mName);
        }
        return true;
    }

    int mClassID;
    int mNumber = 0;
    double mRadius = 0.5;
    CDDString mName;
};

constexpr int kKinds[] = {CQVComponentFactory::classBoxField, CQVComponentFactory::classPicture,
                          CQVComponentFactory::classCounterField,
                          CQVComponentFactory::classSmartField,
                          CQVComponentFactory::classFilledBasicShape};

void registerKinds()
{
    for (const int id : kKinds) {
        CQVComponentFactory::registerMaker(
            id, [id](CQVComponent*) { return std::make_unique<BenchKind>(id); });
    }
}

BenchKind* makeObject(int i)
{
    auto* object = new BenchKind(kKinds[i % 5]);
    object->SetOrigin(i % 250, (i * 7) % 140);
    object->SetSize(20 + i % 30, 10 + i % 20);
    object->mNumber = i % 46;
    object->mName = CDDString(QStringLiteral("picture-%1.png").arg(i));
    if (i % 3 == 0) {
        object->SetFilled(true);
        const CDDColor fill(float(i % 10) / 10.f, 0.5f, 0.25f, 1.f);
        object->SetFillColor(&fill);
    }
    if (i % 4 == 0) {
        const CDDColor outline(0.f, 0.f, float(i % 7) / 7.f, 1.f);
        object->SetStrokeColor(&outline);
        object->SetLineWidth(0.5 + i % 3);
    }
    if (i % 6 == 0)
        object->SetAngle(0.1 * (i % 10));
    return object;
}

std::unique_ptr<CQVDocument> makeDocument()
{
    auto doc = std::make_unique<CQVDocument>();
    doc->addMasterPageForPage(1);
    const std::pair<int, bool> sides[] = {{0, false}, {1, false}, {0, true}};
    int made = 0;
    for (int i = 0; made < kObjects; ++i) {
        const auto [index, master] = sides[i % 3];
        const bool background = (i / 3) % 2 == 0;
        CQVComponent* object = nullptr;
        if (i % 50 == 0) {
            object = new CQVGroup({makeObject(made), makeObject(made + 1)});
            made += 2;
        } else {
            object = makeObject(made++);
        }
        // Straight into the layer: AddObject refreshes every smart value of
        // the document each time, which building is not about.
        doc->GetComponentsPtr(index, background, master, 0)->push_back(object);
    }
    for (int i = 0; i < 10; ++i)
        doc->AddLayoutGuideline(new CQVLayoutGuideline(guidelineType(i % 2), 10.0 * i), i % 2,
                                false, 0);
    return doc;
}

QVariantMap saveRoot(CQVDocument& doc)
{
    CDDArchive archive(true, packageTypePackage, CDDString());
    doc.Serialize(archive);
    return archive.Dettach();
}

// The values of our archive held in plain C++ types (it stores strings,
// data, arrays and dictionaries only), for libplist to build its tree from.
struct PlainNode
{
    enum Kind
    {
        string,
        data,
        array,
        dictionary
    } kind = string;
    std::string text; // string or data bytes
    std::vector<std::pair<std::string, PlainNode>> entries;
    std::vector<PlainNode> elements;
};

PlainNode plainTree(const QVariant& value)
{
    PlainNode node;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        node.kind = PlainNode::dictionary;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            node.entries.emplace_back(it.key().toStdString(), plainTree(it.value()));
        break;
    }
    case QMetaType::QVariantList:
        node.kind = PlainNode::array;
        for (const QVariant& element : value.toList())
            node.elements.push_back(plainTree(element));
        break;
    case QMetaType::QByteArray:
        node.kind = PlainNode::data;
        node.text = value.toByteArray().toStdString();
        break;
    default:
        node.text = value.toString().toStdString();
        break;
    }
    return node;
}

plist_t libplistTree(const PlainNode& node)
{
    switch (node.kind) {
    case PlainNode::dictionary: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, entry] : node.entries)
            plist_dict_set_item(dict, key.c_str(), libplistTree(entry));
        return dict;
    }
    case PlainNode::array: {
        plist_t array = plist_new_array();
        for (const PlainNode& element : node.elements)
            plist_array_append_item(array, libplistTree(element));
        return array;
    }
    case PlainNode::data:
        return plist_new_data(node.text.data(), uint64_t(node.text.size()));
    case PlainNode::string:
        break;
    }
    return plist_new_string(node.text.c_str());
}

using plenwick::bench::secondsSince;
using plenwick::bench::timeSideBySide;

void BM_OpenDocument(benchmark::State& state)
{
    CDDTextArchiveCoder::install();
    registerKinds();
    QByteArray xml;
    {
        const std::unique_ptr<CQVDocument> doc = makeDocument();
        xml = platform::plist::write(saveRoot(*doc), platform::plist::Format::Xml);
    }
    timeSideBySide(
        state,
        [&]() -> QString {
            const platform::plist::ReadResult parsed = platform::plist::read(xml);
            if (!parsed.ok())
                return parsed.error;
            CDDArchive archive(false, packageTypePackage, CDDString());
            archive.Attach(parsed.value.toMap());
            CQVDocument doc;
            if (!doc.Serialize(archive))
                return QStringLiteral("the document was read in part: ") +
                       doc.getReadFailures().join(QLatin1String("; "));
            int objects = 0;
            for (const bool master : {false, true}) {
                for (int i = 0; i < doc.getSidesCount(master); ++i) {
                    objects += int(doc.GetComponents(i, true, master, 0).size() +
                                   doc.GetComponents(i, false, master, 0).size());
                }
            }
            return objects > 0 ? QString() : QStringLiteral("no objects were read");
        },
        [&] {
            plist_t root = nullptr;
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
    plenwick::bench::reportRatioCounter(state, QStringLiteral("document_open"), 3.0);
}

void BM_SaveDocument(benchmark::State& state)
{
    CDDTextArchiveCoder::install();
    registerKinds();
    const std::unique_ptr<CQVDocument> doc = makeDocument();
    const QVariantMap root = saveRoot(*doc);
    const qsizetype size = platform::plist::write(root, platform::plist::Format::Xml).size();
    const PlainNode plain = plainTree(root);
    double ours = 0;
    double serialiseOnly = 0;
    qsizetype peerSize = 0;
    timeSideBySide(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray written =
                platform::plist::write(saveRoot(*doc), platform::plist::Format::Xml);
            benchmark::DoNotOptimize(written.constData());
            ours += secondsSince(start);
            // The same document every time: the size cannot change.
            return written.size() == size ? QString() : QStringLiteral("the written size changed");
        },
        [&] {
            plist_t tree = libplistTree(plain);
            const auto built = std::chrono::steady_clock::now();
            char* out = nullptr;
            uint32_t length = 0;
            plist_to_xml(tree, &out, &length);
            benchmark::DoNotOptimize(out);
            serialiseOnly += secondsSince(built);
            peerSize = qsizetype(length);
            plist_to_xml_free(out);
            plist_free(tree);
        });
    if (peerSize != size)
        state.SkipWithError("libplist wrote a file of another size: the jobs differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["ratio_to_serialising_only"] = benchmark::Counter(ours / serialiseOnly);
    plenwick::bench::reportRatioCounter(state, QStringLiteral("document_save"), 3.0);
}

} // namespace

BENCHMARK(BM_OpenDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
