#pragma once

// Runs the image-effects plug-in's editing dialog on a picture (the "Edit
// Image" and "Crop Image" commands). The plug-in is a Qt plug-in whose root
// object implements ICoreImageFilter; it is loaded on first use from the file
// the environment names, and only when that file is an absolute local path to
// a regular file that no other user may change (owned by the user or by root,
// not writable by group or others, in a folder that others cannot write
// either). Every load, refusal and failure is logged. Without a plug-in the
// editor answers NO and beeps.

#include "foundation/ICoreImageFilter.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPluginLoader;

class CCImageEditorController : public QObject
{
    Q_OBJECT

public:
    explicit CCImageEditorController(QObject* parent = nullptr);
    ~CCImageEditorController() override;

    // The process-wide editor, made on first use.
    static CCImageEditorController* sharedImageEditor();

    // Loads the plug-in once and answers it; null when there is none (the
    // next call tries again).
    ICoreImageFilter* createCIFPlugInInstance();

    // Shows the plug-in's dialog; YES when the user confirmed it. The source
    // size goes to plug-ins that take it; others get the older form.
    bool startEditor(const QImage& image, bool useSelection, const QRectF& rect,
                     const QSizeF& sourceSize);

    QRectF getSelectedRect() const;
    bool isSelected() const;
    // A null image without a plug-in.
    QImage outputImage() const;

    // Whether a plug-in may be loaded from the path; the reason when not.
    static bool isAcceptablePlugInPath(const QString& path, QString* reason = nullptr);

    // How a plug-in file becomes its root object (the plug-in loader by
    // default; tests give their own). The answer is owned by the loader.
    using Loader = std::function<QObject*(const QString& path, QString* error)>;
    void setLoader(Loader loader);

private:
    QObject* load(const QString& path, QString* error);

    Loader m_loader;
    std::unique_ptr<QPluginLoader> m_pluginLoader;
    ICoreImageFilter* m_CIFPlugInInstance = nullptr;
};
