#pragma once

// Answering the dialogs, panels and alerts a test makes the program show.
//
// A window is answered when it is shown, not after some time: the watch sees
// the window's show event and hands the window to the answer from the event
// loop right after, which for a modal window is the window's own loop. When an
// answer fails a fatal assertion and leaves the window open, the watch closes
// it, so that the modal loop ends and the test reports instead of hanging.
//
//   const auto panel = whenShown<QFileDialog>([&](QFileDialog& p) { chooseFile(p, path); });
//   window->trigger("saveDocumentTo:");
//   ASSERT_TRUE(panel->answered()) << "the export panel was not shown";

#include "tests/support/Waits.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;
class QMessageBox;
class QAbstractButton;

namespace plenwick::test {

class ShownWindowWatch : public QObject
{
public:
    using Match = std::function<bool(QWidget&)>;
    using Answer = std::function<void(QWidget&)>;

    // Answers the next `times` windows that `match` accepts (every one while
    // the watch lives when `times` is negative).
    ShownWindowWatch(Match match, Answer answer, int times = 1);
    ~ShownWindowWatch() override;

    // How many windows were answered so far.
    int answered() const { return m_answered; }
    // How many matching windows were shown so far (answered or waiting to be).
    int shown() const { return m_shown; }
    // Waits until `count` windows have been answered.
    ::testing::AssertionResult waitForAnswered(int count = 1, int timeoutMs = kEventTimeoutMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QPointer<QWidget> window);

    Match m_match;
    Answer m_answer;
    int m_times;
    int m_shown = 0;
    int m_answered = 0;
};

// Answers the next shown window of class W (a QObject class) with `answer`.
template <class W>
std::unique_ptr<ShownWindowWatch> whenShown(std::function<void(W&)> answer, int times = 1)
{
    return std::make_unique<ShownWindowWatch>(
        [](QWidget& window) { return qobject_cast<W*>(&window) != nullptr; },
        [answer = std::move(answer)](QWidget& window) { answer(*qobject_cast<W*>(&window)); },
        times);
}

// Answers the next shown window whose object name is `name`.
std::unique_ptr<ShownWindowWatch> whenShownNamed(const QString& name,
                                                 std::function<void(QWidget&)> answer,
                                                 int times = 1);

// Closes a window as its user would: a dialog is rejected, any other window
// closed.
void dismiss(QWidget& window);

// Chooses `path` in a file panel as a user does (its folder, then its name
// typed into the name field, replacing an earlier choice of a panel shown
// again) and accepts the panel once its event loop runs. A relative path is a
// name in the panel's current folder.
void chooseFile(QFileDialog& panel, const QString& path);

// The button of a message box whose text (without mnemonics) is `text`;
// null when it has none.
QAbstractButton* buttonNamed(QMessageBox& box, const QString& text);

// Clicks the button of a message box whose text is `text`; fails the test,
// and dismisses the box, when it has none.
void clickButton(QMessageBox& box, const QString& text);

} // namespace plenwick::test
