#pragma once

// What the layout chooser knows without its widgets: the three filter
// pop-ups, the filtered predefined list, the selected row of each list, the
// moves of the recent list and the custom-layout operations. The chooser's
// window shows this state and forwards its actions here.
//
// The lists are the shared ones of CTemplateFormat (the custom and recent
// lists are changed in place, as every chooser must see the same lists).

#include "layouts/CTemplateFormat.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class LayoutChooserModel
{
public:
    enum Tab
    {
        TabPredefined = 0,
        TabCustom = 1,
        TabRecent = 2,
    };
    enum Popup
    {
        PopupManufacturer = 0,
        PopupCategory = 1,
        PopupPaperSize = 2,
    };

    // Which of the chooser's buttons may be used.
    struct ButtonStates
    {
        bool createCustom = false;
        bool duplicate = false;
        bool edit = false;
        bool remove = false;
        bool sendToDeveloper = false;
    };

    // Takes the shared lists (reading them on first use), fills the pop-ups
    // and restores their choices; no search text.
    void load();

    // ---- Filter pop-ups --------------------------------------------------------------
    const QStringList& popupItems(Popup popup) const { return m_items[popup]; }
    int popupIndex(Popup popup) const { return m_index[popup]; }
    QString popupTitle(Popup popup) const;
    // Selects an item (out of range selects "All") and filters again.
    void setPopupIndex(Popup popup, int index);
    // The stored titles; "All" for a missing one or one no item has.
    void selectPopups();
    // Stores the three selected titles.
    void setPopups() const;
    // Presets for the new-document assistant, used at the next selectPopups.
    static void setBusinessCards();
    static void setFoldedBusinessCards();
    static void setCDRBusinessCards();
    // Writes "All" for each filter default that has no value yet.
    static void registerPopupDefaults();

    // ---- Filtering -------------------------------------------------------------------
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& text);
    bool fromManufacturer(const QString& manufacturer) const;
    bool fromCategory(const QString& category) const;
    bool fromSize(const QString& pageSize) const;
    // Lists the predefined layouts that pass, keeping the selected one
    // selected while it is listed (else the first row).
    void updateFilteredAll();
    const LayoutList& filtered() const { return m_filtered; }

    // ---- Lists and selection -----------------------------------------------------------
    const LayoutList& list(Tab tab) const;
    int rowCount(Tab tab) const { return int(list(tab).size()); }
    Tab currentTab() const { return m_tab; }
    void setCurrentTab(Tab tab) { m_tab = tab; }
    int selectedRow(Tab tab) const { return m_selected[tab]; }
    // -1 deselects; a row outside the list deselects too.
    void selectRow(Tab tab, int row);
    LayoutPtr layoutAt(Tab tab, int row) const;
    // The selected layout of the shown tab, shared; null without one.
    LayoutPtr selectedLayout() const { return layoutAt(m_tab, m_selected[m_tab]); }
    // A copy of it, or none.
    std::optional<CTemplateFormat> getSelectedFormat() const;
    ButtonStates buttonStates() const;

    // Selects the layout equal to `current` in the filtered predefined list,
    // else in the custom list, else the first predefined row. Returns the
    // tab shown.
    Tab selectLayout(const CTemplateFormat& current);

    // ---- Texts -----------------------------------------------------------------------
    // "Not Selected", or "Page Size:" and the sheet's size or paper name.
    static QString paperSizeText(const CTemplateFormat* layout);
    // The stock names one a line, "a/b" shown as "a, b"; empty without any.
    static QString modelsText(const CTemplateFormat* layout);

    // ---- OK --------------------------------------------------------------------------
    // Moves the selected layout to the front of the recent list and selects
    // it there; returns the layout to apply, or none without a selection.
    std::optional<CTemplateFormat> takeSelectionForOK();
    // Stores "QVRecentLayout" (when a layout was applied), the recent list
    // and the filter choices; false when the recent list could not be saved.
    bool finishOK(const std::optional<CTemplateFormat>& applied);

    // ---- Custom layouts --------------------------------------------------------------
    // The name, or the name with a number that no custom layout has.
    QString generateName(const QString& name) const;
    // A copy of the base named "<ID> Copy" (made unique), no description.
    CTemplateFormat newCustomFrom(const CTemplateFormat& base) const;
    // Each returns false when the custom list could not be saved (the
    // change stays in the list).
    bool duplicateSelected();
    bool deleteSelected();
    // Appends (createNew) or replaces the selected custom layout, selects it.
    bool addLayout(const CTemplateFormat& layout, bool createNew);
    bool clearRecents();

private:
    void fillPopups();
    bool passesSearch(size_t predefinedIndex) const;

    const LayoutList* m_predefined = nullptr;
    LayoutList* m_custom = nullptr;
    LayoutList* m_recent = nullptr;
    LayoutList m_filtered;
    // Lower-case ID, maker, size text and stock names of each predefined
    // layout, made once per load so typing does not format sizes again.
    std::vector<QString> m_searchText;
    std::array<QStringList, 3> m_items;
    std::array<int, 3> m_index{0, 0, 0};
    QString m_filter;
    Tab m_tab = TabPredefined;
    std::array<int, 3> m_selected{-1, -1, -1};
};
