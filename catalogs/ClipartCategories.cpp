/*
 * Reads the clip-art library from disk: it finds the category index files, gives them localised
 * titles and sorts them, loads a category's records on demand, and lists the pictures of plain
 * folders. A category's catName links the steps, since values() turns it back into the path of its
 * index file. Titles and picture extensions are worked out once per process, while loaded records
 * live in each ClipartCategoryCache. Unreadable indexes and missing folders give empty lists.
 */
#include "catalogs/ClipartCategories.h"

#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <algorithm>

namespace catalog {

const QStringList& clipartCategoryNames()
{
    static const QStringList names = {
        QStringLiteral("Agriculture"), QStringLiteral("Animals"),
        QStringLiteral("Architecture"), QStringLiteral("Art & Culture"),
        QStringLiteral("Backgrounds"), QStringLiteral("Borders"),
        QStringLiteral("Business & Office"), QStringLiteral("Cinema & Media"),
        QStringLiteral("Computers"), QStringLiteral("Education & Schools"),
        QStringLiteral("Flora"), QStringLiteral("Food"),
        QStringLiteral("Health & Medical"), QStringLiteral("Holidays & Celebrations"),
        QStringLiteral("House & Home"), QStringLiteral("Industry"),
        QStringLiteral("Kids"), QStringLiteral("Fun"),
        QStringLiteral("Maps & Flags"), QStringLiteral("Military"),
        QStringLiteral("Music"), QStringLiteral("Nature"),
        QStringLiteral("Ornament"), QStringLiteral("People"),
        QStringLiteral("Pets"), QStringLiteral("Religion & Myth"),
        QStringLiteral("Science & Technology"), QStringLiteral("Sports & Fitness"),
        QStringLiteral("Symbols"), QStringLiteral("Things"),
        QStringLiteral("Tools & Hardware"), QStringLiteral("Transportation"),
        QStringLiteral("Travel & Leisure"), QStringLiteral("Basic Shapes")};
    return names;
}

} // namespace catalog

QString localizedClipartCategory(const QString& name)
{
    // Filled at the first call and kept for the process, so titles keep the texts looked up then.
    // Afterwards it is only read, which is why the mutex below guards just the logged set.
    static const QHash<QString, QString> titles = [] {
        QHash<QString, QString> table;
        for (const QString& key : catalog::clipartCategoryNames())
            table.insert(key, platform::localized(QStringLiteral("cc"), key));
        return table;
    }();
    const auto found = titles.constFind(name);
    if (found != titles.constEnd())
        return *found;
    static QMutex mutex;
    static QSet<QString> logged;
    {
        QMutexLocker lock(&mutex);
        if (!logged.contains(name)) {
            logged.insert(name);
            qWarning().noquote()
                << QStringLiteral("Localization Error: Category '%1' have no localized string").arg(name);
        }
    }
    return name;
}

int sortByCategoryName(const QVariantMap& a, const QVariantMap& b, void*)
{
    const QVariant titleA = a.value(QStringLiteral("catTitle"));
    const QVariant titleB = b.value(QStringLiteral("catTitle"));
    const bool hasA = titleA.isValid() && !titleA.isNull();
    const bool hasB = titleB.isValid() && !titleB.isNull();
    // Two untitled entries must count as equal; calling either one smaller would give the sort a
    // contradictory order.
    if (!hasA || !hasB)
        return hasA == hasB ? 0 : (hasA ? -1 : 1);
    const int order = titleA.toString().compare(titleB.toString(), Qt::CaseInsensitive);
    // compare() promises only the sign, so it is reduced to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

namespace catalog {

QVariantList clipArtCategoriesList(const QString& indexFolder)
{
    QVariantList list;
    const QDir root(indexFolder);
    if (root.exists()) {
        QDirIterator it(indexFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            // Only a dot at the very start of the relative path excludes a file: ".old/Food.idx"
            // is skipped, "Food/.old.idx" is not. The suffix is compared with case.
            if (relative.startsWith(QLatin1Char('.')) ||
                QFileInfo(path).suffix() != QLatin1String("idx"))
                continue;
            // Cuts ".idx": "Food/Fruit.idx" becomes "Food/Fruit", which is not among the known
            // names and so is its own title.
            const QString name = relative.left(relative.size() - 4);
            list.append(QVariantMap{{QStringLiteral("catName"), name},
                                    {QStringLiteral("catTitle"), localizedClipartCategory(name)}});
        }
    }
    // Stable, so categories with equal titles keep the order in which the folder walk found them.
    std::stable_sort(list.begin(), list.end(), [](const QVariant& a, const QVariant& b) {
        return sortByCategoryName(a.toMap(), b.toMap()) < 0;
    });
    if (list.isEmpty())
        qWarning().noquote() << QStringLiteral("No categories index found in '%1'").arg(indexFolder);
    return list;
}

// Checks the whole structure before handing out anything, so callers can read "name" from every
// record as a string; one bad record rejects the file. The error text is written only on failure,
// and an empty "values" array is a valid result.
std::optional<QVariantList> ClipartCategoryCache::readIndexFile(const QString& path, QString* error)
{
    const platform::archiver::UnarchiveResult read =
        platform::archiver::KeyedUnarchiver::unarchiveFile(path);
    auto fail = [error](const QString& why) -> std::optional<QVariantList> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!read.ok())
        return fail(read.error);
    if (read.value.metaType() != QMetaType::fromType<QVariantMap>())
        return fail(QStringLiteral("the root is no dictionary"));
    const QVariant values = read.value.toMap().value(QStringLiteral("values"));
    if (values.metaType() != QMetaType::fromType<QVariantList>())
        return fail(QStringLiteral("\"values\" is no array"));
    const QVariantList records = values.toList();
    for (const QVariant& record : records) {
        if (record.metaType() != QMetaType::fromType<QVariantMap>() ||
            record.toMap().value(QStringLiteral("name")).metaType() != QMetaType::fromType<QString>())
            return fail(QStringLiteral("\"values\" holds an entry that is no picture record"));
    }
    return records;
}

QVariantList ClipartCategoryCache::values(const QString& indexFolder, const QString& name)
{
    // The category name alone is the key; indexFolder matters just until the first successful
    // read.
    const auto found = m_entries.constFind(name);
    if (found != m_entries.constEnd())
        return found->value(QStringLiteral("values")).toList();
    const QString path = QDir(indexFolder).filePath(name + QStringLiteral(".idx"));
    // Counted before the outcome is known, so a failing file, which is never cached, adds one at
    // each call.
    ++m_reads;
    QString error;
    const std::optional<QVariantList> records = readIndexFile(path, &error);
    if (!records) {
        qWarning().noquote()
            << QStringLiteral("Error while loading category index '%1'").arg(path) << error;
        return {};
    }
    m_entries.insert(name, QVariantMap{{QStringLiteral("values"), *records},
                                       {QStringLiteral("pos"), 0},
                                       {QStringLiteral("name"), name}});
    return *records;
}

QVariantList pictureRecordsInFolder(const QString& folder)
{
    // All in lower case, because suffixes are lowered before the lookup. The fixed names count
    // whether or not Qt has a reader for them.
    static const QSet<QString> extensions = [] {
        QSet<QString> set{QStringLiteral("eps"), QStringLiteral("ps"), QStringLiteral("hpi"),
                          QStringLiteral("pdf"), QStringLiteral("epsf"), QStringLiteral("epsi")};
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            set.insert(QString::fromLatin1(format).toLower());
        return set;
    }();
    QStringList paths;
    const QDir root(folder);
    // An empty path must be caught by itself: QDir would take it for the current directory, which
    // exists.
    if (folder.isEmpty() || !root.exists())
        return {};
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(root.relativeFilePath(it.next()));
    // Listed by name, as the file manager shows them, whatever order the
    // file system keeps.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    QVariantList records;
    for (const QString& relative : paths) {
        // Only the text of the relative path is parsed here; no file is opened. "Trees/Oak.v2.PDF"
        // passes as pdf and gets the hint "Oak.v2".
        const QFileInfo info(relative);
        if (!extensions.contains(info.suffix().toLower()))
            continue;
        records.append(QVariantMap{{QStringLiteral("name"), relative},
                                   {QStringLiteral("hint"), info.completeBaseName()}});
    }
    return records;
}

int restoredCategoryPopupIndex(const std::optional<qint64>& stored, int popupCount,
                               int categoryCount)
{
    if (stored) {
        // Item 2 is the first category, so with 34 categories the last is item 35: a stored 3
        // gives 5, a stored 50 gives 35, a negative one 2. Without categories last is 1, and the
        // max keeps the clamp's upper bound from falling below its lower one.
        const qint64 last = qint64(categoryCount) + 1;
        return int(std::clamp<qint64>(*stored + 2, 2, std::max<qint64>(2, last)));
    }
    // Never past the last category (four categories would land on the
    // separator that follows them).
    return std::min(popupCount >= 8 ? 6 : 2, std::max(2, categoryCount + 1));
}

} // namespace catalog
