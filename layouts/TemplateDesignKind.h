#pragma once

// What kind of card a design template is, for the layouts the assistant
// offers with it: folded cards (a preview much longer than wide, or almost
// square), disc-shaped cards (a layout with a centre hole) or ordinary cards.

#include <QSizeF>
#include <QString>

namespace TemplateDesignKind {

// The longer side of the preview over its shorter side is above 2 or below
// 1.2. An empty preview is no folded design.
bool isFoldedDesign(const QSizeF& previewSize);
// A folded design whose sides are below 1.2 of each other: the vertical
// folded layouts.
bool isFoldedDesignVertical(const QSizeF& previewSize);
// The template's stored layout ("Predefined Layout", else "Custom Layout"
// of its "doc.thread") has an inner diameter other than 0. A template that
// cannot be read or parsed is none.
bool isBCDRDesign(const QString& templatePath);

} // namespace TemplateDesignKind
