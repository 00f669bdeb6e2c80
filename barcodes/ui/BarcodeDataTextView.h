#pragma once

// The data view of the barcode properties sheet: several lines of free text
// that show the selected barcodes' data and follow it.
//
// Every change of the text, whatever makes it (typing, paste, drop, an input
// method's commit, cut or delete), is put to the judge as the text it leaves.
// A refused change is taken back at once, the text and the selection
// returning to what they were, with a beep; an accepted one is announced with
// dataTextChanged, and the owner stores it in the barcodes.
//
// The view keeps no undo history of its own: undo and redo (their keys and
// the context menu's entries) go to the document's undo manager, in which the
// barcodes' setters record every edit.
//
// The text widgets of the binder have no multi-line view, so this one follows
// its "value" key path itself, with the binder's rules: the transformer of the
// options, a placeholder for a marker or null (shown greyed in an empty
// view), and a disabled view while there is no selection or the value does
// not apply.

#include "platform/kvc/BindingOptions.h"
#include "platform/undo/UndoManager.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform::kvc {
class KeyPathObserver;
}

class BarcodeDataTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Whether the text may become the text given.
    using Judge = std::function<bool(const QString& resultingText)>;

    explicit BarcodeDataTextView(QWidget* parent = nullptr);
    ~BarcodeDataTextView() override;

    // Without a judge every change is taken.
    void setJudge(Judge judge) { m_judge = std::move(judge); }

    void setUndoManager(platform::UndoManager* undoManager);
    platform::UndoManager* undoManager() const { return m_undoManager; }

    // Shows the value at observable.keyPath and follows its changes.
    void bindValue(QObject* observable, const QString& keyPath,
                   const platform::kvc::BindingOptions& options);
    // Shows the bound value again; the text is left alone (caret and all)
    // when it already reads so.
    void refreshValue();

signals:
    // An accepted change: the whole text now shown.
    void dataTextChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void textDidChange();
    void rememberSelection();
    // Puts the text into the view without judging or announcing it.
    void showText(const QString& text, bool keepSelection);

    Judge m_judge;
    QPointer<platform::UndoManager> m_undoManager;
    std::unique_ptr<platform::kvc::KeyPathObserver> m_observer;
    platform::kvc::BindingOptions m_options;
    // The last text that was shown or taken, and its selection.
    QString m_acceptedText;
    int m_anchor = 0;
    int m_position = 0;
    bool m_showing = false;
};
