// The smallest program of the same kind: one main window with a menu bar.
// Prints the same marker as Plenwick when its window is on screen.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>
#include <cstdio>

namespace {

class Marker : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && object->isWindowType()
            && static_cast<QWindow*>(object)->isExposed()) {
            std::fputs("plenwick: first window shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Marker marker;
    app.installEventFilter(&marker);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    window.resize(754, 448);
    window.show();
    return app.exec();
}
