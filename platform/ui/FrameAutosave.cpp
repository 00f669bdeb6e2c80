#include "platform/ui/FrameAutosave.h"

#include "platform/defaults/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

UserDefaults& defaultsOr(UserDefaults* defaults)
{
    return defaults ? *defaults : UserDefaults::standardUserDefaults();
}

QRect availableGeometry(const QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

class Saver : public QObject
{
public:
    Saver(QWidget* window, QString name) : QObject(window), m_name(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
            if (auto* window = qobject_cast<QWidget*>(watched))
                FrameAutosave::save(window, m_name);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QString m_name;
};

} // namespace

std::optional<QRect> FrameAutosave::frameFromSavedFrame(const QString& text, const QRect& screen)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4 && parts.size() != 8)
        return std::nullopt;
    double v[8] = {0, 0, 0, 0, 0, 0, double(screen.width()), double(screen.height())};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        v[i] = parts.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(v[i]) || std::fabs(v[i]) > 1e6)
            return std::nullopt;
    }
    const double width = v[2], height = v[3];
    const double savedScreenHeight = v[7];
    if (width < 1 || height < 1 || savedScreenHeight < 1)
        return std::nullopt;
    // From the bottom-left origin of the saved screen to the top left of ours.
    const double left = v[0] - v[4];
    const double top = savedScreenHeight - (v[1] - v[5]) - height;
    QRect frame(screen.x() + int(std::lround(left)), screen.y() + int(std::lround(top)),
                int(std::lround(std::min<double>(width, screen.width()))),
                int(std::lround(std::min<double>(height, screen.height()))));
    frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - frame.height()));
    return frame;
}

bool FrameAutosave::restore(QWidget* window, const QString& name, UserDefaults* defaults)
{
    if (!window)
        return false;
    const QVariant value = defaultsOr(defaults).objectForKey(key(name));
    if (value.typeId() == QMetaType::QByteArray)
        return window->restoreGeometry(value.toByteArray());
    if (value.typeId() == QMetaType::QString) {
        if (const auto frame = frameFromSavedFrame(value.toString(), availableGeometry(window))) {
            window->setGeometry(*frame);
            return true;
        }
    }
    return false;
}

void FrameAutosave::save(const QWidget* window, const QString& name, UserDefaults* defaults)
{
    if (window)
        defaultsOr(defaults).setObject(window->saveGeometry(), key(name));
}

void FrameAutosave::attach(QWidget* window, const QString& name)
{
    if (!window)
        return;
    restore(window, name);
    window->installEventFilter(new Saver(window, name));
}

} // namespace platform
