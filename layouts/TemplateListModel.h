#pragma once

// The list of the window that prints several saved designs together: one
// row per design file with its shown name, the number of cards to print
// and whether it is printed at all, and the distinct layouts the listed
// designs use.
//
// The list is stored as "RecentTemplateList" (an array of {"filename",
// "caption", "count", "check"}) after every change; entries whose files are
// gone, and entries of the wrong shape, are dropped when it is loaded.
//
// Columns by identifier: "name" (the caption; a design that gives no layout
// is marked), "amount" and "stepper" (the count, 0 to 999), "check" (a check
// box). Editing a count stores max(count, 0) and ticks the row exactly when
// the count is not 0.

#include "layouts/CTemplateFormat.h"
#include "layouts/PrintSettings.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TemplateListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static inline const QString kRecentTemplateList = QStringLiteral("RecentTemplateList");
    static constexpr int kMaxCount = 999;

    struct Entry
    {
        QString filename;
        QString caption;
        int count = 1;
        bool check = true;
        // Whether a layout could be read from the file (last refresh).
        bool hasLayout = true;
    };

    explicit TemplateListModel(QObject* parent = nullptr);

    // The layout of a saved design: the card size, units, the layout record
    // ("Predefined Layout", else "Custom Layout") and the fold lines (the old
    // single-fold flag gives a centre line across the longer side). None for
    // a file that is not a readable design or lacks the layout record.
    static std::optional<CTemplateFormat> createTemplateFormatFromDocumentPath(const QString& path);
    // The paper the list prints on for the layout: A4 while
    // "QVIgnorePrinterPageSize" is on; the layout's own sheet for "Other"
    // with both lengths set; else its named paper size.
    static QSizeF paperSizeForLayout(const CTemplateFormat& layout);
    // Sets the paper (and the orientation it implies) of the print settings.
    static void applyPaper(PrintSettings& settings, const QSizeF& paper);

    // ---- The list ------------------------------------------------------------------
    const std::vector<Entry>& entries() const { return m_entries; }
    // Reads "RecentTemplateList" again.
    void load();
    void store() const;
    // Appends the paths no entry has yet (exact comparison); answers how
    // many were added.
    int addPaths(const QStringList& paths);
    void removeRows(const QList<int>& rows);
    // The entries that print: ticked, with a count above 0.
    std::vector<Entry> printEntries() const;

    // ---- Layouts ---------------------------------------------------------------------
    // Reads the layout of every entry, keeping each distinct layout once in
    // list order, and marks the entries without one.
    void refreshLayouts();
    const std::vector<CTemplateFormat>& layouts() const { return m_layouts; }

    // ---- Table -------------------------------------------------------------------------
    static QString columnIdentifier(int column);
    static int columnOf(const QString& identifier);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The list changed (rows added or removed, a count or check edited).
    void listChanged();

private:
    std::vector<Entry> m_entries;
    std::vector<CTemplateFormat> m_layouts;
};
