#pragma once

// A stand-in for the window side of page objects: places objects on sides
// as a test says, records the window steps asked of it, runs the frames'
// container operations with a history of its own, answers a fixed list of
// misspelt words, and holds the circle-text sheet open until the test
// closes it.

#include "objects/IPageObjectHost.h"
#include "objects/TextExtLinking.h"
#include "platform/text/TextStorage.h"
#include "platform/undo/UndoManager.h"
#include "text/TextBlockEditor.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <map>
#include <vector>

namespace objectstest {

class FakePageObjectHost : public IPageObjectHost
{
public:
    FakePageObjectHost() { IPageObjectHost::setShared(this); }
    ~FakePageObjectHost() override { IPageObjectHost::setShared(nullptr); }
    FakePageObjectHost(const FakePageObjectHost&) = delete;
    FakePageObjectHost& operator=(const FakePageObjectHost&) = delete;

    platform::UndoManager* undoManagerFor(const CQVComponent*) override { return &undo; }
    void runCircleTextSheet(const CQVComponent* object, const QString& words,
                            std::function<void(std::optional<QString>)> done) override
    {
        sheetObject = object;
        sheetWords = words;
        finish = std::move(done);
    }
    bool isDropTarget(const CQVComponent* object) const override { return object == dropTarget; }

    std::optional<Place> placeOf(const CQVComponent* object) const override
    {
        const auto it = places.find(object);
        return it == places.end() ? std::nullopt : std::optional<Place>(it->second);
    }
    void showAndSelectOnly(CQVComponent* object, const Place& place) override
    {
        shown = place;
        selectedOnly = object;
    }
    bool isShowLayoutElements(const CQVComponent*) const override { return showLayoutElements; }
    void contentOfPageChangesNotify(const CQVComponent* object) override
    {
        steps << QStringLiteral("content changed");
        (void)object;
    }
    void invalidateObject(const CQVComponent* object) override { invalidated.push_back(object); }

    void insertTextContainer(const CQVComponent*, platform::text::TextContainer* container,
                             platform::text::TextStorage* storage, int index) override
    {
        TextExtLinking::insertTextContainer(&undo, container, storage, index, redraw());
    }
    void removeTextContainerAtIndex(const CQVComponent*, int index,
                                    platform::text::TextStorage* storage) override
    {
        steps << QStringLiteral("unlink %1").arg(index);
        TextExtLinking::removeTextContainerAtIndex(&undo, index, storage, redraw());
    }

    std::optional<platform::text::TextRange> firstMisspelling(const QString& text,
                                                              int from) const override
    {
        static const QRegularExpression word(QStringLiteral("\\w+"));
        auto it = word.globalMatch(text, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (misspelt.contains(m.captured()))
                return platform::text::TextRange(int(m.capturedStart()), int(m.capturedLength()));
        }
        return std::nullopt;
    }

    platform::UndoManager undo;
    std::map<const CQVComponent*, Place> places;
    std::optional<Place> shown;
    CQVComponent* selectedOnly = nullptr;
    bool showLayoutElements = false;
    const CQVComponent* dropTarget = nullptr;
    QSet<QString> misspelt;
    QStringList steps;
    std::vector<const CQVComponent*> invalidated;
    const CQVComponent* sheetObject = nullptr;
    QString sheetWords;
    std::function<void(std::optional<QString>)> finish;

private:
    TextExtLinking::Invalidate redraw()
    {
        return [this](const CQVComponent* frame) { invalidated.push_back(frame); };
    }
};

// An editor that records what a frame's block asks of it.
class FakeBlockEditor : public TextBlockEditor
{
public:
    void setTextContainer(CCTextExtContainer*) override {}
    void setFrame(const QRectF&) override {}
    void setMaxSize(const QSizeF&) override {}
    void setFrameRotation(double) override {}
    void showInDocumentView() override { ++shows; }
    void removeFromDocumentView() override { ++removes; }
    platform::text::TextRange selectedRange() const override { return selection; }
    void setSelectedRange(platform::text::TextRange range) override { selection = range; }
    platform::text::TextAttributes typingAttributes() const override { return {}; }
    void setTypingAttributes(const platform::text::TextAttributes&) override {}
    void insertText(const platform::text::TextStorage&) override {}
    void deleteSelection() override {}
    void align(platform::text::ParagraphStyle::Alignment) override {}
    platform::text::TextRange rangeForUserParagraphAttributeChange() const override
    {
        return selection;
    }
    void registerUndo(std::function<void()>) override {}
    void takeMouseDown(QInputEvent*) override { ++mouseDowns; }
    bool checkSpelling() override
    {
        ++spellChecks;
        spellCheckFrom = selection;
        return true;
    }

    platform::text::TextRange selection;
    platform::text::TextRange spellCheckFrom;
    int shows = 0;
    int removes = 0;
    int mouseDowns = 0;
    int spellChecks = 0;
};

} // namespace objectstest
