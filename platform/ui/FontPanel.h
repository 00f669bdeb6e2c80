#pragma once

// The one font panel: a non-modal font chooser in a tool window, without
// buttons. It shows a font without telling anyone (setPanelFont) and reports
// only what the user changes (fontChanged). The font manager owns it and
// turns those changes into "changeFont:".

#include <QFont>
#include <QObject>
#include <QPointer>

class QFontDialog;

namespace platform {

class FontPanel : public QObject
{
    Q_OBJECT

public:
    explicit FontPanel(QObject* parent = nullptr);
    ~FontPanel() override;

    // The panel of the shared font manager.
    static FontPanel* sharedFontPanel();

    // The chooser, made on first use.
    QFontDialog* dialog();

    void setPanelFont(const QFont& font);
    QFont panelFont() const { return m_font; }

    bool isVisible() const;
    void orderFront();
    void close();

signals:
    void fontChanged(const QFont& font);

private:
    QPointer<QFontDialog> m_dialog;
    QFont m_font;
    bool m_settingFont = false;
};

} // namespace platform
