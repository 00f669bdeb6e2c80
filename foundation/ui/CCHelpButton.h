#pragma once

// The round help button of dialogs: it shows only its icon and opens its page
// of the application's help book when clicked.

#include <QString>
#include <QToolButton>

// Opens the page (a path relative to the help book folder) with the system's
// viewer; false (and a log line) without a help book, or when nothing could
// be asked to open it. A page that does not exist is for the viewer to report.
bool GoToMyHelpAnchor(const QString& page);

class CCHelpButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CCHelpButton(QWidget* parent = nullptr);
    explicit CCHelpButton(const QString& pageName, QWidget* parent = nullptr);

    QString pageName() const { return m_pageName; }
    void setPageName(const QString& pageName) { m_pageName = pageName; }

private:
    QString m_pageName;
};
