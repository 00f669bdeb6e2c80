#include "platform/ui/FontManager.h"

#include "platform/ui/ActionRouter.h"

#include <QApplication>
#include "platform/ui/FontPanel.h"

namespace platform {

FontManager::FontManager(ActionRouter* router, QObject* parent)
    : QObject(parent), m_router(router), m_useSharedRouter(!router),
      m_panel(new FontPanel(this)), m_selectedFont(QApplication::font()), m_panelFont(m_selectedFont)
{
    m_panel->setPanelFont(m_selectedFont);
    connect(m_panel, &FontPanel::fontChanged, this, &FontManager::panelChangedFont);
}

FontManager::~FontManager() = default;

FontManager* FontManager::sharedFontManager()
{
    static QPointer<FontManager> manager;
    if (!manager)
        manager = new FontManager(nullptr, qApp);
    return manager;
}

void FontManager::setSelectedFont(const QFont& font, bool isMultiple)
{
    m_selectedFont = font;
    m_panelFont = font;
    m_isMultiple = isMultiple;
    m_panel->setPanelFont(font);
}

QFont FontManager::convertFont(const QFont& font) const
{
    QFont result = font;
    switch (m_change) {
    case Change::None:
        break;
    case Change::Family:
        result.setFamilies({m_panelFont.family()});
        break;
    case Change::Size:
        if (m_panelFont.pointSizeF() > 0)
            result.setPointSizeF(m_panelFont.pointSizeF());
        break;
    case Change::Traits:
        if (m_boldChanged)
            result.setWeight(m_panelFont.weight());
        if (m_italicChanged)
            result.setItalic(m_panelFont.italic());
        break;
    case Change::AddTrait:
        if (m_addedTrait == BoldTrait)
            result.setBold(m_traitOn);
        else if (m_addedTrait == ItalicTrait)
            result.setItalic(m_traitOn);
        break;
    }
    return result;
}

bool FontManager::isFontPanelVisible() const
{
    return m_panel->isVisible();
}

void FontManager::orderFrontFontPanel(QObject*)
{
    m_panel->setPanelFont(m_selectedFont);
    m_panel->orderFront();
}

void FontManager::closeFontPanel()
{
    m_panel->close();
}

void FontManager::toggleFontPanel()
{
    if (isFontPanelVisible())
        closeFontPanel();
    else
        orderFrontFontPanel();
}

void FontManager::addFontTrait(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag != BoldTrait && tag != ItalicTrait)
        return;
    const bool has = tag == BoldTrait ? m_selectedFont.bold() : m_selectedFont.italic();
    m_traitOn = m_isMultiple || !has;
    m_change = Change::AddTrait;
    m_addedTrait = tag;
    send();
    // The selection now has the trait as chosen, so choosing again toggles
    // it, whether or not its owner reports the new font.
    if (!m_isMultiple)
        m_selectedFont = convertFont(m_selectedFont);
}

void FontManager::panelChangedFont(const QFont& font)
{
    const QFont before = m_panelFont;
    if (font.family() != before.family()) {
        m_change = Change::Family;
    } else if (!qFuzzyCompare(font.pointSizeF(), before.pointSizeF())) {
        m_change = Change::Size;
    } else {
        m_boldChanged = font.weight() != before.weight();
        m_italicChanged = font.italic() != before.italic();
        if (!m_boldChanged && !m_italicChanged)
            return; // nothing a text can take changed
        m_change = Change::Traits;
    }
    m_panelFont = font;
    m_selectedFont = font;
    send();
}

void FontManager::send()
{
    ActionRouter* router = m_useSharedRouter ? ActionRouter::shared() : m_router.data();
    if (router)
        router->perform("changeFont:", this);
}

} // namespace platform
