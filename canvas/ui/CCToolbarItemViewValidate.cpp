/*
 * Wraps a palette widget in a toolbar action, takes over the palette's own menu as the action's
 * menu, and forwards validate() by name through Qt's meta-object, so a palette without such a
 * method is passed over.
 */
#include "canvas/ui/CCToolbarItemViewValidate.h"

#include "canvas/ui/CCModeMatrix.h"

#include <QMenu>
#include <QMetaMethod>

CCToolbarItemViewValidate::CCToolbarItemViewValidate(CCModeMatrix* palette, const QString& label,
                                                     QObject* parent)
    : QWidgetAction(parent), m_view(palette)
{
    setText(label);
    setIconText(label);
    if (palette) {
        setDefaultWidget(palette);
        // QAction::setMenu() does not take ownership, so the unique_ptr is what frees this menu.
        m_menu.reset(palette->menu());
        if (m_menu) {
            m_menu->setTitle(label);
            setMenu(m_menu.get());
        }
    }
}

CCToolbarItemViewValidate::~CCToolbarItemViewValidate() = default;

void CCToolbarItemViewValidate::validate()
{
    // The guarded call: only a view that answers validate() is asked.
    if (!m_view)
        return;
    const QMetaObject* meta = m_view->metaObject();
    if (meta->indexOfMethod("validate()") >= 0)
        QMetaObject::invokeMethod(m_view.data(), "validate", Qt::DirectConnection);
}
