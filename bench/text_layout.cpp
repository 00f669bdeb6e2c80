// Laying out and drawing 10,000 paragraphs of mixed text through the text
// engine (TextStorage, LayoutManager, containers of a page's size), next to
// raw QTextLayout doing the same job on the same text and formats in the
// same run.
//
// Each iteration times both, taking turns at going first, and the "ratio"
// counter (engine / raw QTextLayout) is their quotient; the goal is a ratio
// within 1.3. Both lay every paragraph out into lines of the same width,
// start a new page when a line does not fit, and draw every page onto the
// same image, so that shaping, line breaking and rasterising are the same
// work on both sides. Building the texts is not timed.

#include "bench/support/Ratio.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace attr = platform::text::attr;
using platform::text::LayoutManager;
using platform::text::TextAttributes;
using platform::text::TextContainer;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

constexpr int kParagraphs = 10000;
constexpr double kPageWidth = 400.0;
constexpr double kPageHeight = 1000.0;
constexpr double kPadding = 5.0;

// `start` counts from the beginning of the paragraph, not of the whole text; Engine adds the
// paragraph's offset, while Raw can use it as it is.
struct Run
{
    int start;
    int length;
    TextAttributes attributes;
};

// The runs follow one another without gaps and together cover the whole text, the space after the
// last word included.
struct Paragraph
{
    QString text;
    std::vector<Run> runs;
};

// The fixed seed gives the same paragraphs in every run. Adding, dropping or reordering a draw
// from `rng` changes all text after it, and with it the work being measured.
std::vector<Paragraph> makeParagraphs()
{
    static const char* words[] = {"card",   "business", "print", "sheet",  "label", "Plenwick",
                                  "layout", "café",     "naïve", "straße", "font",  "design",
                                  "a",      "of",       "the",   "and",    "text",  "frame"};
    const QString family = QStringLiteral("DejaVu Sans");
    std::mt19937 rng(7);
    std::vector<Paragraph> out;
    out.reserve(kParagraphs);
    for (int p = 0; p < kParagraphs; ++p) {
        Paragraph para;
        // Gives 4 to 33 words. With 12 words, runs start at words 0, 5 and 10, so they hold five,
        // five and two words.
        const int count = 4 + int(rng() % 30);
        int runStart = 0;
        TextAttributes current;
        for (int w = 0; w < count; ++w) {
            if (w % 5 == 0) {
                // A run's length is known only when the next one starts, so it is stored here; the
                // last run of a paragraph is stored after the loop.
                if (w > 0)
                    para.runs.push_back({runStart, int(para.text.size()) - runStart, current});
                runStart = int(para.text.size());
                // Starts from nothing, so that a colour or underline of the run before does not
                // carry over.
                current = TextAttributes();
                QFont f(family);
                f.setPointSizeF(9 + double(rng() % 8));
                f.setWeight(rng() % 3 == 0 ? QFont::Bold : QFont::Normal);
                f.setItalic(rng() % 4 == 0);
                current.setFont(f);
                if (rng() % 3 == 0)
                    current.insert(attr::ForegroundColor, QColor::fromRgb(rng() & 0xffffff));
                if (rng() % 7 == 0)
                    current.insert(attr::Underline, 1);
            }
            para.text += QString::fromUtf8(words[rng() % std::size(words)]);
            para.text += QLatin1Char(' ');
        }
        para.runs.push_back({runStart, int(para.text.size()) - runStart, current});
        out.push_back(std::move(para));
    }
    return out;
}

// ---- The engine -----------------------------------------------------------

struct Engine
{
    TextStorage storage;
    LayoutManager manager;
    // The manager is given plain pointers to the containers and is asked about them by pointer
    // later. Holding each through unique_ptr keeps its address the same while the vector grows.
    std::vector<std::unique_ptr<TextContainer>> pages;

    explicit Engine(const std::vector<Paragraph>& paragraphs)
    {
        QString all;
        for (const Paragraph& p : paragraphs)
            all += p.text + QLatin1Char('\n');
        // Newlines stand between paragraphs only: 10,000 paragraphs need 9,999. One at the end
        // would open an empty paragraph that the raw side does not have.
        all.chop(1);
        storage = TextStorage(all);
        storage.beginEditing();
        int at = 0;
        for (const Paragraph& p : paragraphs) {
            for (const Run& r : p.runs)
                storage.setAttributes(r.attributes, TextRange(at + r.start, r.length));
            // The extra 1 steps over the newline: after a first paragraph of 20 characters, the
            // next one starts at 21.
            at += int(p.text.size()) + 1;
        }
        storage.endEditing();
        // Attached only once the text and its attributes are complete, so the edits above are made
        // with no layout manager listening.
        storage.addLayoutManager(&manager);
        addPage();
    }

    void addPage()
    {
        pages.push_back(std::make_unique<TextContainer>(QSizeF(kPageWidth, kPageHeight)));
        pages.back()->setLineFragmentPadding(kPadding);
        manager.addTextContainer(pages.back().get());
    }

    // Lays out and draws the whole text once and returns the number of lines. Pages added by the
    // first call stay for later ones, which add more only if the text does not fit.
    int run(QPainter& painter)
    {
        // Discards the layout from the first character on, so that each pass has to lay the text
        // out afresh as the raw side does, rather than draw an earlier result.
        manager.invalidateLayout(0);
        int lines = 0;
        for (size_t i = 0;; ++i) {
            // Past the last page, either all text has a place and the loop ends, or one more page
            // is added and handled at once. With three pages this is first asked at i = 3.
            if (i == pages.size()) {
                if (manager.containersHoldAllText())
                    break;
                addPage();
            }
            const TextRange range = manager.characterRangeForTextContainer(pages[i].get());
            manager.drawGlyphsForCharacterRange(range, QPointF(0, 0), &painter);
            lines += int(manager.lineFragmentsForTextContainer(pages[i].get()).size());
        }
        return lines;
    }
};

// ---- Raw QTextLayout ------------------------------------------------------

struct Raw
{
    std::vector<std::unique_ptr<QTextLayout>> layouts;

    explicit Raw(const std::vector<Paragraph>& paragraphs)
    {
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Base font and layout device come from the engine's own TextAttributes, as do the run
        // formats below, so both sides measure the text alike.
        QFont base = TextAttributes::layoutFont(TextAttributes::defaultFont());
        for (const Paragraph& p : paragraphs) {
            auto layout =
                std::make_unique<QTextLayout>(p.text, base, TextAttributes::layoutDevice());
            layout->setTextOption(option);
            // Keeps the shaped text after endLayout(), since run() draws straight away; without it
            // the drawing would have to shape again and the peer would look slower than it is.
            layout->setCacheEnabled(true);
            QList<QTextLayout::FormatRange> formats;
            for (const Run& r : p.runs)
                formats.append({r.start, r.length, r.attributes.charFormat()});
            layout->setFormats(formats);
            layouts.push_back(std::move(layout));
        }
    }

    int run(QPainter& painter)
    {
        int lines = 0;
        // Runs on from paragraph to paragraph, so a page fills up with several of them, and one
        // may continue on the next page.
        double y = 0;
        for (auto& layout : layouts) {
            layout->beginLayout();
            while (true) {
                QTextLine line = layout->createLine();
                if (!line.isValid())
                    break;
                // The width is 400 less 5 on each side, so 390, to match the padding set on the
                // engine's containers.
                line.setLineWidth(kPageWidth - 2 * kPadding);
                const double h = line.ascent() + line.descent() + std::max(0.0, line.leading());
                if (y + h > kPageHeight)
                    y = 0; // the next page
                line.setPosition(QPointF(kPadding, y));
                y += h;
                ++lines;
            }
            layout->endLayout();
            painter.setPen(Qt::black);
            // The line positions already hold the padding and the place on the page, so the layout
            // is drawn without an offset.
            layout->draw(&painter, QPointF(0, 0));
        }
        return lines;
    }
};

void BM_TextLayout(benchmark::State& state)
{
    const std::vector<Paragraph> paragraphs = makeParagraphs();
    Engine engine(paragraphs);
    Raw raw(paragraphs);
    QImage image(int(kPageWidth), int(kPageHeight), QImage::Format_ARGB32_Premultiplied);
    double engineSeconds = 0;
    double rawSeconds = 0;
    int engineLines = 0;
    int rawLines = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        auto timeEngine = [&] {
            // Made before the clock starts and destroyed after it is read, so the painter's own
            // setup is not timed. Each job gets a new one, so the pen set by the raw side cannot
            // reach the engine.
            QPainter painter(&image);
            const auto t0 = std::chrono::steady_clock::now();
            engineLines = engine.run(painter);
            engineSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        auto timeRaw = [&] {
            QPainter painter(&image);
            const auto t0 = std::chrono::steady_clock::now();
            rawLines = raw.run(painter);
            rawSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        if (engineFirst) {
            timeEngine();
            timeRaw();
        } else {
            timeRaw();
            timeEngine();
        }
        engineFirst = !engineFirst;
    }
    state.counters["engine_ms"] = 1000.0 * engineSeconds / double(state.iterations());
    state.counters["raw_ms"] = 1000.0 * rawSeconds / double(state.iterations());
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0.0;
    if (rawSeconds > 0)
        plenwick::bench::reportRatio(QStringLiteral("text_layout"), engineSeconds / rawSeconds, 1.3);
    // The counts are those of the last pass, not sums. They are shown side by side because the
    // ratio means little if the two sides broke the text into different numbers of lines.
    state.counters["lines"] = engineLines;
    state.counters["raw_lines"] = rawLines;
}

} // namespace

// Without manual time, the time shown for an iteration covers both jobs; the separate means are in
// the counters. Six is even, so each side goes first three times.
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond)->Iterations(6);
