#pragma once

// Stand-ins for what the text editors reach above the text layer: the
// document window's controller, its canvas, the inspector's colour wells and
// page objects with texts and linked frames. Each test fixture gets a fresh
// window with its own settings file.

#include "environment/CAEnvironment.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/Notification.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextAttributes.h"
#include "platform/ui/IRulerClient.h"
#include "platform/ui/RulerView.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"
#include "text/CDDText.h"
#include "text/CDDTextBlock.h"
#include "text/ITextComponent.h"
#include "text/ITextExtOwner.h"
#include "text/TextBlockEditor.h"
#include "text/ui/CCFieldEditor.h"
#include "text/ui/ICanvasView.h"
#include "text/ui/IInspectorColorState.h"
#include "text/ui/ITextEditingWindow.h"

#include <QFont>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace texteditingtest {

inline platform::text::TextAttributes look(double size, const QColor& color = Qt::black)
{
    platform::text::TextAttributes a;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    a.setFont(f);
    a.insert(platform::text::attr::ForegroundColor, color);
    return a;
}

class FakeCanvas : public QWidget, public ICanvasView, public platform::IRulerClient
{
public:
    QWidget* canvasWidget() override { return this; }
    QTransform pageToViewTransform() const override { return transform; }
    void setNeedsDisplayYESWithUndo() override { ++needsDisplay; }
    void invalidateObject(ITextComponent* component) override { invalidated.push_back(component); }
    void setupRulerView() override
    {
        ++rulerSetups;
        if (ruler)
            ruler->setClientView(this);
    }
    platform::RulerView* horizontalRulerView() const override { return ruler; }
    void endEditingFromEditor(int movement) override
    {
        movements.push_back(movement);
        if (onEndEditing)
            onEndEditing();
    }
    QWidget* rulerClientWidget() override { return this; }

    QTransform transform;
    platform::RulerView* ruler = nullptr;
    int needsDisplay = 0;
    int rulerSetups = 0;
    std::vector<ITextComponent*> invalidated;
    std::vector<int> movements;
    std::function<void()> onEndEditing;
};

class FakeWindow : public ITextEditingWindow
{
public:
    ICanvasView* docView() override { return canvas; }
    std::vector<ITextComponent*> currentComponents() override { return components; }
    ITextComponent* firstSelectedComponent() override
    {
        return selection.empty() ? nullptr : selection.front();
    }
    platform::UndoManager* undoManager() override { return &undo; }
    QVariant notificationObject() override { return platform::Notification::objectRef(this); }

    FakeCanvas* canvas = nullptr;
    std::vector<ITextComponent*> components;
    std::vector<ITextComponent*> selection;
    platform::UndoManager undo;
};

class FakeInspector : public IInspectorColorState
{
public:
    bool isActiveColor() const override { return activeColor; }
    bool isActiveTextColor() const override { return activeTextColor; }
    bool activeColor = false;
    bool activeTextColor = false;
};

// A text box: a page object with a single-frame text.
class FakeTextObject : public ITextComponent
{
public:
    explicit FakeTextObject(FakeWindow* window) : window(window) {}
    ITextComponent* isTextEqual(const platform::text::TextStorage* storage) override
    {
        return storage && storage == &text.contents() ? this : nullptr;
    }
    void setNeedAutoExpand(bool need) override { autoExpand = need; }
    CDDText* GetText() override { return &text; }
    QVariant windowNotificationObject() const override
    {
        return platform::Notification::objectRef(window);
    }

    FakeWindow* window;
    CDDText text;
    bool autoExpand = false;
};

// A linked text frame: owns a block and, like the frame object, starts the
// edit of its block with the caret the chain remembers.
class FakeTextFrame : public ITextExtOwner, public ITextComponent
{
public:
    FakeTextFrame(FakeWindow* window, const QRectF& frame)
        : window(window), frame(frame), block(frame.width(), frame.height())
    {
        block.textContainer()->setOwner(this);
        block.recalculateTextContainerBounds();
    }
    ~FakeTextFrame() override { block.endEditing(); }

    QRectF textExtFrame() const override { return frame; }
    const ITextWrapDocument* textWrapDocument() const override { return nullptr; }
    ITextComponent* isTextEqual(const platform::text::TextStorage*) override { return nullptr; }
    QVariant windowNotificationObject() const override
    {
        return platform::Notification::objectRef(window);
    }
    void startEditText() override
    {
        ++starts;
        block.startEditing();
        if (CCLayoutManager* lm = block.layoutManager())
            block.getEditor()->setSelectedRange(lm->lastSelectedRange());
    }

    FakeWindow* window;
    QRectF frame;
    CDDTextBlock block;
    int starts = 0;
};

// Settings of the test's own, a shown canvas in a window registered as the
// main window, and nothing left behind.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        window.canvas = &canvas;
        ITextEditingWindow::setMainWindow(&window);
        canvas.resize(600, 500);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas, plenwick::test::kEventTimeoutMs))
            << "the canvas was not shown";
    }

    void TearDown() override
    {
        if (CDDText* edited = CCFieldEditor::editedText())
            CCFieldEditor::endEditing(*edited);
        ITextEditingWindow::setMainWindow(nullptr);
        IInspectorColorState::setShared(nullptr);
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setFilePath(QString());
        for (const QString& key : defaults.persistentValues().keys())
            defaults.removeObjectForKey(key);
    }

    // Lets the undo manager close the step of the last event and the queue
    // post what waits for idle time.
    static void endEvent()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    FakeCanvas canvas;
    FakeWindow window;
};

} // namespace texteditingtest
