#include "foundation/ui/CCHelpButton.h"

#include "foundation/FoundationEnvironment.h"

#include <QDebug>
#include <QDesktopServices>
#include <QIcon>
#include <QUrl>

bool GoToMyHelpAnchor(const QString& page)
{
    const QString folder = FoundationEnvironment::shared().helpBookFolder();
    // Without a help book the page would be looked for at the root of the disk.
    if (folder.isEmpty()) {
        qWarning().noquote() << "No help book: the help page" << page << "cannot be shown";
        return false;
    }
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QStringLiteral("%1/%2").arg(folder, page)));
}

CCHelpButton::CCHelpButton(QWidget* parent) : CCHelpButton(QString(), parent) {}

CCHelpButton::CCHelpButton(const QString& pageName, QWidget* parent)
    : QToolButton(parent), m_pageName(pageName)
{
    setIcon(QIcon::fromTheme(QStringLiteral("help-contextual"),
                             QIcon::fromTheme(QStringLiteral("help-browser"))));
    if (icon().isNull())
        setText(QStringLiteral("?"));
    setToolButtonStyle(icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    setAccessibleName(tr("Help"));
    connect(this, &QToolButton::clicked, this, [this] { GoToMyHelpAnchor(m_pageName); });
}
