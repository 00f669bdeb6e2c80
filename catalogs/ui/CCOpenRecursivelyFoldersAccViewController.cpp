/*
 * Builds a row with one check box on first request, and reads or sets its state. Both members are
 * QPointers: once the owner of the row has destroyed it they turn null, isRecursively() answers
 * false and view() builds a new row.
 */
#include "catalogs/ui/CCOpenRecursivelyFoldersAccViewController.h"

#include "platform/strings/StringTable.h"

#include <QCheckBox>
#include <QHBoxLayout>

CCOpenRecursivelyFoldersAccViewController::CCOpenRecursivelyFoldersAccViewController() = default;

CCOpenRecursivelyFoldersAccViewController::~CCOpenRecursivelyFoldersAccViewController() = default;

QWidget* CCOpenRecursivelyFoldersAccViewController::view()
{
    if (_view)
        return _view;
    auto* view = new QWidget;
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    _checkButton = new QCheckBox(
        platform::localized(QStringLiteral("cc"), QStringLiteral("Include subfolders")), view);
    QObject::connect(_checkButton.data(), &QCheckBox::toggled, _checkButton.data(),
                     [this] { checkButton(); });
    layout->addWidget(_checkButton);
    layout->addStretch(1);
    _view = view;
    return view;
}

bool CCOpenRecursivelyFoldersAccViewController::isRecursively() const
{
    return _checkButton && _checkButton->isChecked();
}

// Before view() has made the check box the value is dropped, and the box later starts unchecked.
void CCOpenRecursivelyFoldersAccViewController::setRecursively(bool recursively)
{
    if (_checkButton)
        _checkButton->setChecked(recursively);
}
