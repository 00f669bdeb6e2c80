/*
 * Builds a check box from a stored setting and writes each toggle back to it. The view belongs to
 * the caller, so the class holds it through QPointers, which turn null when the view is deleted.
 */
#include "catalogs/ui/CCImportPicturesAccViewController.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {

const QString kOpenRecursivelyFolders = QStringLiteral("OpenRecursivelyFolders");

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

} // namespace

CCImportPicturesAccViewController::CCImportPicturesAccViewController() = default;

CCImportPicturesAccViewController::~CCImportPicturesAccViewController() = default;

QWidget* CCImportPicturesAccViewController::openView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("importPicturesAccessoryView"));
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* check = new QCheckBox(
        platform::localized(QStringLiteral("cc"), QStringLiteral("Include subfolders")), view);
    check->setObjectName(QStringLiteral("recursivelySubFoldersCheck"));
    // Set before the signal is connected, so showing the stored value does not write it back.
    check->setChecked(
        platform::UserDefaults::boolValue(defaults().objectForKey(kOpenRecursivelyFolders)));
    // The connection ends with the check box, but the lambda uses this object, which must
    // therefore live as long as the view can be clicked.
    QObject::connect(check, &QCheckBox::toggled, check, [this] { recursivelySubFolders(); });
    layout->addWidget(check);
    layout->addStretch(1);
    _openView = view;
    // A further openView() call replaces these pointers, so recursivelySubFolders() reads the
    // newest check box.
    _recursivelySubFoldersCheck = check;
    return view;
}

void CCImportPicturesAccViewController::recursivelySubFolders()
{
    // Null before the first openView() and after the view is gone; the setting is then left alone.
    if (!_recursivelySubFoldersCheck)
        return;
    defaults().setBool(_recursivelySubFoldersCheck->isChecked(), kOpenRecursivelyFolders);
    defaults().synchronize();
}
