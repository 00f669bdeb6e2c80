#include "foundation/ui/CCImageEditorController.h"

#include "foundation/FoundationEnvironment.h"
#include "foundation/PlugInFile.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

CCImageEditorController::CCImageEditorController(QObject* parent) : QObject(parent) {}

CCImageEditorController::~CCImageEditorController()
{
    // The plug-in's root object is owned by its loader, which unloads it.
    m_CIFPlugInInstance = nullptr;
}

CCImageEditorController* CCImageEditorController::sharedImageEditor()
{
    static CCImageEditorController* shared = new CCImageEditorController;
    return shared;
}

void CCImageEditorController::setLoader(Loader loader)
{
    m_loader = std::move(loader);
}

bool CCImageEditorController::isAcceptablePlugInPath(const QString& path, QString* reason)
{
    return PlugInFile::isAcceptable(path, reason);
}

QObject* CCImageEditorController::load(const QString& path, QString* error)
{
    if (m_loader)
        return m_loader(path, error);
    m_pluginLoader = std::make_unique<QPluginLoader>(path);
    QObject* root = m_pluginLoader->instance();
    if (!root) {
        *error = m_pluginLoader->errorString();
        m_pluginLoader.reset();
    }
    return root;
}

ICoreImageFilter* CCImageEditorController::createCIFPlugInInstance()
{
    if (m_CIFPlugInInstance)
        return m_CIFPlugInInstance;
    const QString path = FoundationEnvironment::shared().plugInCIFPath();
    if (path.isEmpty())
        return nullptr;
    QString reason;
    if (!isAcceptablePlugInPath(path, &reason)) {
        qWarning().noquote() << "The image-effects plug-in is not loaded:" << reason;
        return nullptr;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    qInfo().noquote() << "Loading the image-effects plug-in" << canonical;
    QString error;
    QObject* root = load(canonical, &error);
    if (!root) {
        qWarning().noquote() << "The image-effects plug-in" << canonical
                             << "cannot be loaded:" << error;
        return nullptr;
    }
    auto* filter = qobject_cast<ICoreImageFilter*>(root);
    if (!filter) {
        qWarning().noquote() << "The plug-in" << canonical << "is no image filter; not used";
        if (m_pluginLoader) {
            m_pluginLoader->unload();
            m_pluginLoader.reset();
        }
        return nullptr;
    }
    m_CIFPlugInInstance = filter;
    return filter;
}

bool CCImageEditorController::startEditor(const QImage& image, bool useSelection,
                                          const QRectF& rect, const QSizeF& sourceSize)
{
    ICoreImageFilter* filter = createCIFPlugInInstance();
    if (!filter) {
        qWarning().noquote() << "Failed to load Imbrilo plug-in.";
        QApplication::beep();
        return false;
    }
    if (filter->supportsSourceSize())
        return filter->CIFShowDialog(image, useSelection, rect, sourceSize);
    return filter->CIFShowDialog(image, useSelection, rect);
}

QRectF CCImageEditorController::getSelectedRect() const
{
    return m_CIFPlugInInstance ? m_CIFPlugInInstance->CIFSelectionRect() : QRectF();
}

bool CCImageEditorController::isSelected() const
{
    return m_CIFPlugInInstance && m_CIFPlugInInstance->CIFIsSelected();
}

QImage CCImageEditorController::outputImage() const
{
    return m_CIFPlugInInstance ? m_CIFPlugInInstance->CIFOutputImage() : QImage();
}
