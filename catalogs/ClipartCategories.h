#pragma once

// The clip-art library as the browser reads it: the list of categories (one
// keyed-archive index file per category under the categories index folder),
// their localised titles, the records of a category (read once per browser),
// the records of a picture folder (smart shapes, post art, and the folders of
// a library without indexes), and which pop-up item a browser restores.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace catalog {

// The 34 category names that have a title in the "cc" table.
const QStringList& clipartCategoryNames();

} // namespace catalog

// The title of a category: its text in the "cc" table for one of the known
// names; any other name is logged once and is its own title.
QString localizedClipartCategory(const QString& name);

// Orders category list entries by "catTitle" without case; entries without a
// title come after every titled one (a strict weak order for std::sort).
// Answers -1, 0 or 1.
int sortByCategoryName(const QVariantMap& a, const QVariantMap& b, void* context = nullptr);

namespace catalog {

// Every "*.idx" file under the folder at any depth whose relative path does
// not begin with ".": {"catName": relative path without extension,
// "catTitle": its title}, sorted by title. An empty list is logged.
QVariantList clipArtCategoriesList(const QString& indexFolder);

// The records of category index files, each file read once.
class ClipartCategoryCache
{
public:
    // The records of the category; read from indexFolder/name.idx on first
    // use. A file that cannot be read, is no keyed archive or whose "values"
    // are no records is logged and gives an empty list (and is not cached).
    QVariantList values(const QString& indexFolder, const QString& name);
    bool contains(const QString& name) const { return m_entries.contains(name); }
    // How many index files were read (for the tests of the cache).
    int reads() const { return m_reads; }

    // The records of one index file; nullopt when it cannot be read.
    static std::optional<QVariantList> readIndexFile(const QString& path, QString* error = nullptr);

private:
    QHash<QString, QVariantMap> m_entries;
    int m_reads = 0;
};

// The picture files under the folder at any depth, as records {"name":
// relative path, "hint": file name without extension}: files of the
// extensions "eps", "ps" and "hpi" and of every picture format the readers
// know, compared without case; by relative path without case. Empty for a
// missing folder.
QVariantList pictureRecordsInFolder(const QString& folder);

// The pop-up index a browser restores: with categories, the stored category
// + 2 capped at the last category item, else 6 when the pop-up has 8 items or
// more, else 2, never past the last category item.
int restoredCategoryPopupIndex(const std::optional<qint64>& stored, int popupCount,
                               int categoryCount);

} // namespace catalog
