#include "tests/support/ShownWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QTest>

namespace plenwick::test {

ShownWindowWatch::ShownWindowWatch(Match match, Answer answer, int times)
    : m_match(std::move(match)), m_answer(std::move(answer)), m_times(times)
{
    qApp->installEventFilter(this);
}

ShownWindowWatch::~ShownWindowWatch()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

::testing::AssertionResult ShownWindowWatch::waitForAnswered(int count, int timeoutMs)
{
    if (QTest::qWaitFor([&] { return m_answered >= count; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited " << timeoutMs << " ms for " << count << " window(s) to be shown; "
           << m_shown << " shown, " << m_answered << " answered";
}

bool ShownWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || (m_times >= 0 && m_shown >= m_times) || !m_match(*window))
        return false;
    ++m_shown;
    // The show event comes before the window is on screen and before a modal
    // window's own event loop runs: answer from that loop.
    QMetaObject::invokeMethod(
        this, [this, target = QPointer<QWidget>(window)] { answer(target); },
        Qt::QueuedConnection);
    return false;
}

void ShownWindowWatch::answer(QPointer<QWidget> window)
{
    if (!window)
        return;
    ++m_answered;
    m_answer(*window);
    // An answer whose assertion failed returned early: close what it left
    // open, or the modal loop would wait for a user that never comes.
    if (::testing::Test::HasFatalFailure() && window && window->isVisible())
        dismiss(*window);
}

std::unique_ptr<ShownWindowWatch> whenShownNamed(const QString& name,
                                                 std::function<void(QWidget&)> answer, int times)
{
    return std::make_unique<ShownWindowWatch>(
        [name](QWidget& window) { return window.objectName() == name; }, std::move(answer),
        times);
}

void dismiss(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

void chooseFile(QFileDialog& panel, const QString& path)
{
    const QFileInfo file(path);
    // selectFile() goes to the file's folder and clears what is selected in
    // the list (a panel shown again keeps its last choice, which would win
    // over a typed name), but leaves the name field alone while it has the
    // focus, as it has once the panel is active: the name is typed as well.
    panel.selectFile(path);
    auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
        ADD_FAILURE() << "the file panel has no name field";
        panel.reject();
        return;
    }
    name->setText(file.isAbsolute() ? file.fileName() : path);
    QMetaObject::invokeMethod(&panel, "accept", Qt::QueuedConnection);
}

QAbstractButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    }
    return nullptr;
}

void clickButton(QMessageBox& box, const QString& text)
{
    if (QAbstractButton* button = buttonNamed(box, text)) {
        button->click();
        return;
    }
    QStringList names;
    for (QAbstractButton* button : box.buttons())
        names << button->text();
    ADD_FAILURE() << "the message \"" << box.text().toStdString() << "\" has no button \""
                  << text.toStdString() << "\", only: " << names.join(QStringLiteral(", ")).toStdString();
    dismiss(box);
}

} // namespace plenwick::test
