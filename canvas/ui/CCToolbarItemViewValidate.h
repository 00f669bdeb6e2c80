#pragma once

// A toolbar item that shows a palette and keeps it up to date: validate()
// asks the palette to validate itself when it can (a palette with an
// invokable "validate()", such as the tool palette). The window calls it
// whenever it validates its toolbar. The item's menu (the palette's
// text-only form) stands in for the palette in a text-only toolbar and in
// the toolbar's overflow menu.

#include <QPointer>
#include <QWidgetAction>
#include <memory>

class CCModeMatrix;

class CCToolbarItemViewValidate : public QWidgetAction
{
    Q_OBJECT

public:
    // The item shows the palette under the label and owns it from then on
    // (the window keeps the item, and so the palette, for its whole life);
    // the menu form is the palette's own menu.
    CCToolbarItemViewValidate(CCModeMatrix* palette, const QString& label,
                              QObject* parent = nullptr);
    ~CCToolbarItemViewValidate() override;

    CCModeMatrix* view() const { return m_view; }

public slots:
    void validate();

private:
    QPointer<CCModeMatrix> m_view;
    std::unique_ptr<QMenu> m_menu;
};
