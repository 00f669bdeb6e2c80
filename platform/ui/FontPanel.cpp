#include "platform/ui/FontPanel.h"

#include "platform/ui/FontManager.h"

#include <QCoreApplication>
#include <QFontDialog>

namespace platform {

FontPanel::FontPanel(QObject* parent) : QObject(parent) {}

FontPanel::~FontPanel()
{
    // A shared panel goes with the application object, after the window
    // system is gone: its dialog can no longer be taken down then, and the
    // process is ending anyway.
    if (QCoreApplication::instance())
        delete m_dialog;
}

FontPanel* FontPanel::sharedFontPanel()
{
    return FontManager::sharedFontManager()->panel();
}

QFontDialog* FontPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QFontDialog(m_font);
        m_dialog->setObjectName(QStringLiteral("NSFontPanel"));
        m_dialog->setWindowFlags(Qt::Tool);
        m_dialog->setModal(false);
        m_dialog->setOption(QFontDialog::NoButtons, true);
        m_dialog->setOption(QFontDialog::DontUseNativeDialog, true);
        m_dialog->setWindowTitle(QFontDialog::tr("Fonts"));
        connect(m_dialog, &QFontDialog::currentFontChanged, this, [this](const QFont& font) {
            if (m_settingFont)
                return;
            m_font = font;
            emit fontChanged(font);
        });
    }
    return m_dialog;
}

void FontPanel::setPanelFont(const QFont& font)
{
    m_font = font;
    if (m_dialog) {
        m_settingFont = true;
        m_dialog->setCurrentFont(font);
        m_settingFont = false;
    }
}

bool FontPanel::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void FontPanel::orderFront()
{
    QFontDialog* chooser = dialog();
    setPanelFont(m_font);
    chooser->show();
    chooser->raise();
}

void FontPanel::close()
{
    if (m_dialog)
        m_dialog->hide();
}

} // namespace platform
