#include "environment/ui/EnvironmentCursors.h"

#include "environment/ApplicationBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QtDebug>
#include <map>
#include <memory>

namespace {

struct CursorPicture
{
    const char* image;
    int hotX;
    int hotY;
};

// The picture and hot spot (pixels from the top-left corner) of the image
// cursors; null image for types without one.
CursorPicture pictureOf(int type)
{
    switch (type) {
    case cursorResizeH:
    case cursorGuidelineResizeH:
        return {"resizeHCursor", 7, 7};
    case cursorResizeV:
    case cursorGuidelineResizeV:
        return {"resizeVCursor", 7, 7};
    case cursorResizeD1:
        return {"resizeD1Cursor", 7, 7};
    case cursorResizeD2:
        return {"resizeD2Cursor", 7, 7};
    case cursorBox:
        return {"boxCursor", 5, 6};
    case cursorSep:
        return {"sepCursor", 6, 6};
    case cursorOpenHand:
        return {"openhandCursor", 5, 6};
    case cursorClosedHand:
        return {"closedhandCursor", 5, 6};
    case cursorTextContinue:
        return {"textContinueCursor", 0, 0};
    case cursorCircleTextContinue:
        return {"circleTextContinueCursor", 0, 0};
    case cursorCloud:
        return {"cloudCursor", 11, 4};
    case cursorBan:
        return {"banCursor", 4, 4};
    case cursorCircle:
        return {"circleCursor", 6, 6};
    case cursorRotateN:
        return {"RotateN", 7, 7};
    case cursorRotateNE:
        return {"RotateNE", 7, 7};
    case cursorRotateE:
        return {"RotateE", 7, 7};
    case cursorRotateSE:
        return {"RotateSE", 7, 7};
    case cursorRotateS:
        return {"RotateS", 7, 7};
    case cursorRotateSW:
        return {"RotateSW", 7, 7};
    case cursorRotateW:
        return {"RotateW", 7, 7};
    case cursorRotateNW:
        return {"RotateNW", 7, 7};
    case cursorCropTool:
        return {"cropToolCursor", 1, 1};
    default:
        return {nullptr, 0, 0};
    }
}

using CursorCache = std::map<int, std::unique_ptr<QCursor>>;

CursorCache*& cacheSlot()
{
    static CursorCache* cache = nullptr;
    return cache;
}

// Cursors hold pixmaps, which must go while the application object still
// exists; post routines run at the start of its destruction.
void dropCursors()
{
    delete cacheSlot();
    cacheSlot() = nullptr;
}

CursorCache& cache()
{
    CursorCache*& slot = cacheSlot();
    if (!slot) {
        slot = new CursorCache;
        qAddPostRoutine(dropCursors);
    }
    return *slot;
}

std::unique_ptr<QCursor> makeCursor(int type)
{
    if (type == cursorIBeam)
        return std::make_unique<QCursor>(Qt::IBeamCursor);
    if (type == cursorArrow)
        return std::make_unique<QCursor>(Qt::ArrowCursor);
    const CursorPicture picture = pictureOf(type);
    if (!picture.image)
        return nullptr;
    const QString name = QString::fromLatin1(picture.image);
    const QString path = EnvironmentCursors::cursorImagePath(name);
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        qWarning().noquote() << QStringLiteral("The cursor picture %1 cannot be read.").arg(name);
        return nullptr;
    }
    return std::make_unique<QCursor>(pixmap, picture.hotX, picture.hotY);
}

} // namespace

const QCursor* EnvironmentCursors::cursorFromType(int type)
{
    if (type == cursorCurrent)
        return QGuiApplication::overrideCursor();
    CursorCache& cursors = cache();
    if (const auto found = cursors.find(type); found != cursors.end())
        return found->second.get();
    std::unique_ptr<QCursor> cursor = makeCursor(type);
    if (!cursor)
        return nullptr;
    return cursors.emplace(type, std::move(cursor)).first->second.get();
}

QString EnvironmentCursors::cursorImagePath(const QString& name)
{
    const QDir folder(QDir(ApplicationBundle::resourcesPath()).filePath(QStringLiteral("cursors")));
    const QString png = folder.filePath(name + QStringLiteral(".png"));
    if (QFileInfo::exists(png))
        return png;
    return folder.filePath(name + QStringLiteral(".svg"));
}
