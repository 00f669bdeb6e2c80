#pragma once

#include <QString>

// Posted at once on the default centre after a document was reverted; the
// object is the document (platform::Notification::objectRef of the
// CCDocument). The window library uses this constant rather than its own.
inline const QString PageCountChanged = QStringLiteral("Page Count Changed");
