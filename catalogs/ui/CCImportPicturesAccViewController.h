#pragma once

// The accessory of the folder chooser of the picture panel: the check box
// "Include subfolders", which stores "OpenRecursivelyFolders" at once.

#include <QCheckBox>
#include <QPointer>
#include <QWidget>

class CCImportPicturesAccViewController
{
public:
    CCImportPicturesAccViewController();
    ~CCImportPicturesAccViewController();
    CCImportPicturesAccViewController(const CCImportPicturesAccViewController&) = delete;
    CCImportPicturesAccViewController& operator=(const CCImportPicturesAccViewController&) = delete;

    // A new accessory view, checked from the setting; the caller (the
    // chooser) takes it.
    QWidget* openView();
    QCheckBox* recursivelySubFoldersCheck() const { return _recursivelySubFoldersCheck; }
    // The check box's action: stores its state and saves the settings.
    void recursivelySubFolders();

private:
    QPointer<QWidget> _openView;
    QPointer<QCheckBox> _recursivelySubFoldersCheck;
};
