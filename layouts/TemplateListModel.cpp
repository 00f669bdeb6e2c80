/*
 * Holds the designs to be printed together as rows of a Qt table and turns each design file into a
 * layout description. The rows in m_entries are the shared state: load() fills them from the user
 * defaults, while adding, removing and editing change them, write the whole list back and then
 * emit listChanged(). The layouts are kept apart from that path. Rows count as having a layout
 * until refreshLayouts() has read their files, so it has to run after load() or addPaths() before
 * layouts() and the marking of unreadable designs match the rows.
 */
#include "layouts/TemplateListModel.h"

#include "drawing/CDDArchive.h"
#include "layouts/CPageSizeFormats.h"
#include "layouts/DesignFileReader.h"
#include "platform/defaults/UserDefaults.h"

#include <QBrush>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// These keys are the stored form of a row, shared by load() and store(). Changing one makes lists
// saved earlier unreadable: without its "filename" or "count" a row is dropped on loading.
const QString kFilename = QStringLiteral("filename");
const QString kCaption = QStringLiteral("caption");
const QString kCount = QStringLiteral("count");
const QString kCheck = QStringLiteral("check");
// The position in this array is the column number. The table methods branch on the identifier
// instead of the number, so columns can be reordered here alone.
const char* const kColumns[] = {"name", "amount", "stepper", "check"};

QString tr(const char* text)
{
    return QCoreApplication::translate("TemplateListModel", text);
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

double number(const CDDArchive& archive, const char* key)
{
    double value = 0.0;
    // A missing, unreadable or non-finite value becomes 0, so the geometry computed from it stays
    // finite.
    if (!archive.GetData(key, &value) || !std::isfinite(value))
        return 0.0;
    return value;
}

int integer(const CDDArchive& archive, const char* key)
{
    int value = 0;
    return archive.GetData(key, &value) ? value : 0;
}

QString text(const CDDArchive& archive, const char* key)
{
    QString value;
    return archive.GetData(key, &value) ? value : QString();
}

// A whole number of the stored list; none for any other value.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    // Strings, booleans and missing values fall to the default branch and give no number; load()
    // then drops the row.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // A count stored as 3.0 is accepted as 3, while 2.5 is refused. The bound keeps the
        // conversion to an integer well defined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

TemplateListModel::TemplateListModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

// The file's root dictionary is wrapped in an archive and read on two levels: card size, units and
// fold lines come from the root, the sheet and its grid of cards from the layout record. Absent
// numbers and texts do not make it fail; they become 0 or an empty string. Both failures are
// logged with the path.
std::optional<CTemplateFormat>
TemplateListModel::createTemplateFormatFromDocumentPath(const QString& path)
{
    QString error;
    const std::optional<QVariantMap> root = DesignFileReader::readRootDictionary(path, &error);
    if (!root) {
        qInfo().noquote() << QStringLiteral("No layout in \"%1\": %2").arg(path, error);
        return std::nullopt;
    }
    CDDArchive archive(false, packageTypePackage, CDDString(QString()));
    archive.Attach(*root);
    CDDArchive record(&archive, nullptr, nullptr);
    // The second lookup runs only when the first fails, so a predefined layout wins if a design
    // holds both.
    if (!archive.GetData("Predefined Layout", record) && !archive.GetData("Custom Layout", record)) {
        qInfo().noquote() << QStringLiteral("No layout in \"%1\": it holds no layout record.").arg(path);
        return std::nullopt;
    }

    const double width = number(archive, "Card Width");
    const double height = number(archive, "Card Height");
    CTemplateFormat layout;
    layout.setManufacturer(text(record, "Manufacturer"));
    layout.setID(text(record, "ID"));
    layout.setDescription(text(record, "Description"));
    layout.setCategory(text(record, "Category"));
    layout.setPageSize(text(record, "PageSize"));
    layout.setPageWidth(number(record, "Page Width"));
    layout.setPageHeight(number(record, "Page Height"));
    layout.setTemplate(0);
    layout.setUnits(integer(archive, "Units"));

    CLabelFormat card;
    card.setLabelType(documentType(0));
    card.setBackgroundFile(text(record, "Background File"));
    card.setColumns(integer(record, "Columns"));
    card.setRows(integer(record, "Rows"));
    card.setTopMargin(number(record, "TopMargin"));
    card.setLeftMargin(number(record, "LeftMargin"));
    card.setHSpace(number(record, "HSpace"));
    card.setVSpace(number(record, "VSpace"));
    card.setWidth(width);
    card.setHeight(height);
    card.setInnerDiameter(number(record, "InnerDiameterLarge"));
    card.setOuterDiameter(number(record, "OuterDiameter"));
    card.setCornerRadius(number(record, "CornerRadius"));

    FoldLineList folds;
    CDDArchive foldRecord(&archive, nullptr, nullptr);
    if (archive.GetData("key_FoldLinesArray", foldRecord)) {
        CDDArchive lines(&foldRecord, nullptr, nullptr);
        if (foldRecord.GetData("FoldLineLeft", lines)) {
            const int count = lines.countObjectsInArray();
            for (int i = 0; i < count; ++i) {
                const CDDArchive element(&lines, i);
                const _foldLine line{number(element, "PredefFoldX1"), number(element, "PredefFoldY1"),
                                     number(element, "PredefFoldX2"), number(element, "PredefFoldY2")};
                // Lines equal to a default-constructed one are skipped. If nothing else is listed,
                // folds stays empty and the single-fold flag below still decides.
                if (line != _foldLine())
                    folds.push_back(line);
            }
        }
    }
    bool foldLine = false;
    // The flag counts only when no explicit line was found, so a design with both does not get an
    // extra fold. A card of 252 by 144 gets the line (126, 0) to (126, 144); one of 144 by 252
    // gets (0, 126) to (144, 126). A square card takes the second branch.
    if (folds.empty() && record.GetData("FoldLine", &foldLine) && foldLine) {
        if (width > height)
            folds.push_back({width / 2.0, 0.0, width / 2.0, height});
        else
            folds.push_back({0.0, height / 2.0, width, height / 2.0});
    }
    card.setFoldLines(folds);
    layout.addLabel(card);
    return layout;
}

QSizeF TemplateListModel::paperSizeForLayout(const CTemplateFormat& layout)
{
    if (platform::UserDefaults::boolValue(
            defaults().objectForKey(QStringLiteral("QVIgnorePrinterPageSize"))))
        return CPageSizeFormats::getSizeById(QStringLiteral("A4"));
    // An "Other" sheet lacking a positive width or height falls through to the lookup by name
    // below.
    if (layout.PageSize() == QLatin1String("Other") && layout.PageWidth() > 0.0 &&
        layout.PageHeight() > 0.0)
        return QSizeF(layout.PageWidth(), layout.PageHeight());
    return CPageSizeFormats::getSizeById(layout.PageSize());
}

void TemplateListModel::applyPaper(PrintSettings& settings, const QSizeF& paper)
{
    // Without a usable size the settings keep the paper and orientation they had.
    if (paper.isEmpty() || !std::isfinite(paper.width()) || !std::isfinite(paper.height()))
        return;
    // The page size is given in portrait form and the turn is carried by the orientation alone.
    // Paper of 842 by 595 becomes a 595 by 842 page set to landscape; passing the wide size with
    // landscape would state the turn twice. Square paper counts as portrait.
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    settings.paper = QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    settings.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// ---- The list ---------------------------------------------------------------------------------

void TemplateListModel::load()
{
    beginResetModel();
    m_entries.clear();
    // With nothing stored, the variant converts to an empty list and the model ends up empty.
    const QVariant stored = defaults().objectForKey(kRecentTemplateList);
    for (const QVariant& value : stored.toList()) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = value.toMap();
        const QVariant filename = map.value(kFilename);
        if (filename.typeId() != QMetaType::QString || !QFileInfo::exists(filename.toString()))
            continue;
        Entry entry;
        entry.filename = filename.toString();
        // A row without a stored caption is named after its file less the last suffix: "a.b.bcard"
        // gives "a.b".
        const QVariant caption = map.value(kCaption);
        entry.caption = caption.typeId() == QMetaType::QString
                            ? caption.toString()
                            : QFileInfo(entry.filename).completeBaseName();
        const std::optional<qint64> count = wholeNumber(map.value(kCount));
        if (!count)
            continue;
        // Clamping happens on the 64-bit value, before it is narrowed to int: 1500 becomes 999 and
        // -3 becomes 0.
        entry.count = int(std::clamp<qint64>(*count, 0, kMaxCount));
        const QVariant check = map.value(kCheck);
        // Without a stored tick, the row is ticked exactly when it has cards to print.
        entry.check = check.typeId() == QMetaType::Bool ? check.toBool() : entry.count > 0;
        m_entries.push_back(entry);
    }
    // Nothing is written back here and listChanged() is not emitted. Dropped rows therefore stay
    // in the defaults until the next store().
    endResetModel();
}

void TemplateListModel::store() const
{
    // hasLayout is left out because it describes the file at the last refresh; loaded rows start
    // with it set.
    QVariantList list;
    for (const Entry& entry : m_entries)
        list << QVariantMap{{kFilename, entry.filename},
                            {kCaption, entry.caption},
                            {kCount, qint64(entry.count)},
                            {kCheck, entry.check}};
    defaults().setObject(list, kRecentTemplateList);
}

int TemplateListModel::addPaths(const QStringList& paths)
{
    // New rows are gathered first because beginInsertRows() needs their final number before
    // m_entries changes. Checking this list as well catches a path given twice in one call.
    std::vector<Entry> added;
    for (const QString& path : paths) {
        const auto known = [&path](const Entry& e) { return e.filename == path; };
        if (path.isEmpty() || std::any_of(m_entries.begin(), m_entries.end(), known) ||
            std::any_of(added.begin(), added.end(), known))
            continue;
        Entry entry;
        entry.filename = path;
        entry.caption = QFileInfo(path).completeBaseName();
        added.push_back(entry);
    }
    if (added.empty())
        return 0;
    // The last row is inclusive: adding 2 rows to 3 announces rows 3 to 4.
    beginInsertRows(QModelIndex(), int(m_entries.size()), int(m_entries.size() + added.size()) - 1);
    m_entries.insert(m_entries.end(), added.begin(), added.end());
    endInsertRows();
    store();
    emit listChanged();
    return int(added.size());
}

void TemplateListModel::removeRows(const QList<int>& rows)
{
    QList<int> sorted = rows;
    // Removing from the highest row down keeps the remaining numbers valid. For rows 1 and 3,
    // removing 1 first would move the old row 3 to 2. Duplicates must go too, since a second
    // removal at the same number would take the row that moved up.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool removed = false;
    for (const int row : sorted) {
        if (row < 0 || row >= int(m_entries.size()))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_entries.erase(m_entries.begin() + row);
        endRemoveRows();
        removed = true;
    }
    if (!removed)
        return;
    store();
    emit listChanged();
}

std::vector<TemplateListModel::Entry> TemplateListModel::printEntries() const
{
    std::vector<Entry> entries;
    for (const Entry& entry : m_entries) {
        // Both conditions are needed, because the check box can be ticked on a row whose count is
        // 0.
        if (entry.check && entry.count > 0)
            entries.push_back(entry);
    }
    return entries;
}

void TemplateListModel::refreshLayouts()
{
    // Every file is read again on each call, so changed or deleted designs are noticed. m_layouts
    // is rebuilt without a signal of its own; callers fetch it afterwards.
    m_layouts.clear();
    for (size_t row = 0; row < m_entries.size(); ++row) {
        const std::optional<CTemplateFormat> layout =
            createTemplateFormatFromDocumentPath(m_entries[row].filename);
        const bool had = m_entries[row].hasLayout;
        m_entries[row].hasLayout = layout.has_value();
        // The marking appears only in the name column, so just that cell is announced, and only
        // when its state flips.
        if (had != m_entries[row].hasLayout)
            emit dataChanged(index(int(row), 0), index(int(row), 0));
        if (!layout)
            continue;
        // Of equal layouts the first in row order is kept.
        const auto same = [&layout](const CTemplateFormat& known) { return known.isEqual(*layout); };
        if (std::none_of(m_layouts.begin(), m_layouts.end(), same))
            m_layouts.push_back(*layout);
    }
}

// ---- Table ------------------------------------------------------------------------------------

QString TemplateListModel::columnIdentifier(int column)
{
    if (column < 0 || column >= int(std::size(kColumns)))
        return QString();
    return QString::fromLatin1(kColumns[column]);
}

int TemplateListModel::columnOf(const QString& identifier)
{
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        if (identifier == QLatin1String(kColumns[i]))
            return i;
    }
    return -1;
}

int TemplateListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no rows, which keeps the table flat, without children under its cells.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int TemplateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return QVariant();
    const Entry& entry = m_entries[size_t(index.row())];
    const QString column = columnIdentifier(index.column());
    if (column == QLatin1String("name")) {
        if (role == Qt::DisplayRole)
            return entry.caption;
        if (role == Qt::ToolTipRole)
            return entry.hasLayout ? entry.filename
                                   : tr("%1\nNo layout can be read from this design.")
                                         .arg(entry.filename);
        if (role == Qt::ForegroundRole && !entry.hasLayout)
            return QBrush(QColor(170, 30, 30));
    } else if (column == QLatin1String("amount") || column == QLatin1String("stepper")) {
        // The stepper shows its arrows only; the amount shows the number.
        if (role == Qt::EditRole || (role == Qt::DisplayRole && column == QLatin1String("amount")))
            return entry.count;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    } else if (column == QLatin1String("check")) {
        if (role == Qt::CheckStateRole)
            return entry.check ? Qt::Checked : Qt::Unchecked;
    }
    return QVariant();
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    const QString column = columnIdentifier(section);
    if (column == QLatin1String("name"))
        return tr("Design");
    if (column == QLatin1String("amount"))
        return tr("Cards");
    if (column == QLatin1String("check"))
        return tr("Print");
    // The stepper column gets a blank heading.
    return QString();
}

bool TemplateListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return false;
    Entry& entry = m_entries[size_t(index.row())];
    const QString column = columnIdentifier(index.column());
    if ((column == QLatin1String("amount") || column == QLatin1String("stepper")) &&
        role == Qt::EditRole) {
        bool ok = false;
        // Going through text lets one path take both numbers from a control and typed input with
        // spaces around it.
        const double typed = value.toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(typed))
            return false;
        // The fraction is cut off and the range applied while the value is still a double, so a
        // huge input cannot overflow the int: "12.7" gives 12, "1e12" gives 999 and "-4" gives 0.
        entry.count = int(std::clamp(std::trunc(typed), 0.0, double(kMaxCount)));
        entry.check = entry.count != 0;
    } else if (column == QLatin1String("check") && role == Qt::CheckStateRole) {
        // Ticking leaves the count alone, and a partially checked state counts as unticked.
        entry.check = value.toInt() == Qt::Checked;
    } else {
        return false;
    }
    // The whole row is announced because a count edit also changes the tick, and the amount and
    // stepper columns share one count.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    store();
    emit listChanged();
    return true;
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString column = columnIdentifier(index.column());
    // The stepper is not flagged editable although setData() accepts a count for it, so a view's
    // standard editing does not open there.
    if (column == QLatin1String("amount"))
        flags |= Qt::ItemIsEditable;
    else if (column == QLatin1String("check"))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
