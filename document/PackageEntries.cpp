/*
 * Settles under which names the data files of a package are written and finds the pictures whose
 * file is absent. Resolving runs in three passes: entries with plain names are gathered, each gets
 * a final name by comparing its bytes with earlier entries of that name, and the files are listed
 * once per final name. Only when a name changed is the root dictionary walked and its references
 * rewritten. That step pairs references with entries by position, so the walk must follow the
 * order in which the document writes its records.
 */
#include "document/PackageEntries.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

const QString kDocThread = QStringLiteral("doc.thread");

QString tr(const char* text)
{
    return QCoreApplication::translate("CCDocument", text);
}

bool isPlainName(const QString& name)
{
    // Without separators, dot names or a null character, a name joined to the package path stays
    // directly inside the package folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
        !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
        !name.contains(QChar(0));
}

// The reference keys of one record, in the order a picture writes its
// entries: the picture's file, its live-link data, the mask's file, the
// mask's live-link data.
const QStringList& referenceKeys()
{
    static const QStringList keys{QStringLiteral("Data Ref"), QStringLiteral("Picture-Tethra"),
                                  QStringLiteral("Mask Data Ref"),
                                  QStringLiteral("Picture Mask-Tethra")};
    return keys;
}

// Containers in the order the document writes them; the rest follow in key
// order.
const QStringList& containerOrder()
{
    static const QStringList keys{
        QStringLiteral("Default Settings"),      QStringLiteral("Default Settings Text"),
        QStringLiteral("Document Master Pages"), QStringLiteral("Document Contents"),
        QStringLiteral("Components"),            QStringLiteral("Back Components")};
    return keys;
}

// Every reference to a package file, in writing order.
void collectReferences(QVariant& value, QHash<QString, std::vector<QVariant*>>& refs)
{
    if (value.typeId() == QMetaType::QVariantList) {
        // data() detaches the shared value, so the pointers collected from here on reach into this
        // tree alone. They stay valid only while no list or map in it gains or loses an element.
        auto* list = static_cast<QVariantList*>(value.data());
        for (QVariant& element : *list)
            collectReferences(element, refs);
        return;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return;
    auto* map = static_cast<QVariantMap*>(value.data());
    for (const QString& key : referenceKeys()) {
        auto it = map->find(key);
        // Only a string counts as a reference. A value of another type under these keys is neither
        // collected nor searched, since the last loop skips the keys too.
        if (it != map->end() && it->typeId() == QMetaType::QString)
            refs[it->toString()].push_back(&*it);
    }
    for (const QString& key : containerOrder()) {
        auto it = map->find(key);
        if (it != map->end())
            collectReferences(*it, refs);
    }
    // The remaining values are searched last, in the sorted key order of QVariantMap. Adding a
    // container whose entries are written in another order means adding it to containerOrder(), or
    // references and entries pair up wrongly.
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (!containerOrder().contains(it.key()) && !referenceKeys().contains(it.key()))
            collectReferences(*it, refs);
    }
}

// Whether two entries of one name hold the same bytes; the files of entries
// given by their files are read only when the paths differ.
bool sameContents(const PackageEntry& first, const PackageEntry& second)
{
    if (first.isFromPath() && second.isFromPath() && first.path == second.path)
        return true;
    if (!first.isFromPath() && !second.isFromPath())
        return first.data == second.data;
    return first.contents() == second.contents();
}

} // namespace

QByteArray PackageEntry::contents() const
{
    if (!isFromPath())
        return data;
    QFile file(path);
    // A file that cannot be opened gives an empty array, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString nextFreePackageName(const QString& name, const QStringList& taken)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in front starts no extension: "photo.png" splits into "photo" and ".png", but
    // ".hidden" is all stem and becomes ".hidden-1".
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(extension);
        if (!taken.contains(candidate) && candidate != kDocThread)
            return candidate;
    }
}

std::vector<PackageEntry> resolvePackageEntries(const QVariantList& content, QVariantMap& root)
{
    using Raw = PackageEntry;
    std::vector<Raw> raw;
    for (const QVariant& element : content) {
        const QVariantMap entry = element.toMap();
        const QString name = entry.value(QStringLiteral("dataRef")).toString();
        if (!isPlainName(name)) {
            qWarning().noquote()
                << tr("The package entry \"%1\" is not a plain file name; left out.").arg(name);
            continue;
        }
        raw.push_back({name, entry.value(QStringLiteral("data")).toByteArray(),
                       entry.value(QStringLiteral("path")).toString()});
    }

    // Final name of every entry: per name, one file per distinct content.
    QStringList taken{kDocThread};
    // Names of later entries are taken from the start, so a made-up name cannot clash with them.
    // With two different "a.png" followed by "a-1.png", the second "a.png" becomes "a-2.png".
    for (const Raw& entry : raw)
        taken << entry.name;
    std::vector<QString> finalNames(raw.size());
    QHash<QString, std::vector<std::pair<size_t, QString>>> contents; // name -> (entry, final)
    bool renamed = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Holds one item per distinct content seen under this name. For three entries "photo.png"
        // with the bytes A, B, A, the first keeps its name, the second becomes "photo-1.png" and
        // the third finds A again and shares "photo.png".
        auto& known = contents[raw[i].name];
        auto same = std::find_if(known.begin(), known.end(),
                                 [&](const auto& item) { return sameContents(raw[item.first], raw[i]); });
        if (same != known.end()) {
            finalNames[i] = same->second;
            continue;
        }
        QString name = raw[i].name;
        // The first content keeps its name, except that "doc.thread" belongs to the root
        // dictionary, so even a single entry of that name becomes "doc-1.thread".
        if (!known.empty() || name == kDocThread) {
            name = nextFreePackageName(raw[i].name, taken);
            taken << name;
            renamed = true;
        }
        known.emplace_back(i, name);
        finalNames[i] = name;
    }

    // When no entry was renamed, the references already name the right files and root is left
    // untouched.
    if (renamed) {
        // The references follow their entries: the k-th reference to a name
        // belongs to the k-th entry of that name.
        QVariant tree(root);
        QHash<QString, std::vector<QVariant*>> refs;
        collectReferences(tree, refs);
        QHash<QString, std::vector<size_t>> entriesOfName;
        for (size_t i = 0; i < raw.size(); ++i)
            entriesOfName[raw[i].name].push_back(i);
        for (auto it = entriesOfName.begin(); it != entriesOfName.end(); ++it) {
            const std::vector<size_t>& indices = it.value();
            const bool anyRenamed = std::any_of(indices.begin(), indices.end(), [&](size_t i) {
                return finalNames[i] != raw[i].name;
            });
            // Names whose entries all kept them need no pairing, so a differing number of
            // references does no harm there.
            if (!anyRenamed)
                continue;
            const std::vector<QVariant*>& found = refs.value(it.key());
            if (found.size() != indices.size()) {
                // Which record owns which data cannot be told: keep the first
                // content under the name, as older versions did.
                qWarning().noquote()
                    << tr("The package files named \"%1\" cannot be told apart; only the first "
                          "is stored.")
                           .arg(it.key());
                for (size_t i : indices)
                    finalNames[i] = it.key() == kDocThread ? QString() : it.key();
                continue;
            }
            // In the A, B, A example the three references become "photo.png", "photo-1.png" and
            // "photo.png" in turn.
            for (size_t k = 0; k < indices.size(); ++k)
                *found[k] = finalNames[indices[k]];
        }
        // The pointers led into the copy, so root takes over the new names only here, after the
        // last of them is written.
        root = tree.toMap();
    }

    std::vector<PackageEntry> files;
    QSet<QString> written;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Entries sharing a final name hold equal bytes, or fell back to the first content above;
        // either way the first one supplies the file.
        if (finalNames[i].isEmpty() || written.contains(finalNames[i]))
            continue;
        written.insert(finalNames[i]);
        files.push_back({finalNames[i], raw[i].data, raw[i].path});
    }
    return files;
}

namespace {

void collectMissing(const QVariant& value, const QString& package, QStringList& missing)
{
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : value.toList())
            collectMissing(element, package, missing);
        return;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = value.toMap();
    const QVariant reference = map.value(QStringLiteral("Data Ref"));
    // A picture of the package keeps no data of its own in its record.
    if (reference.typeId() == QMetaType::QString && !map.contains(QStringLiteral("Picture"))) {
        const QString name = reference.toString();
        // An empty reference is passed over. A name that is not plain is reported without looking
        // at the disk, so the check never leaves the package folder.
        if (!name.isEmpty() &&
            (!isPlainName(name) || !QFileInfo(package + QLatin1Char('/') + name).isFile()))
            missing << tr("The picture file \"%1\" is missing from the package.").arg(name);
    }
    // The search goes on below a picture record as well, because records can be nested at any
    // depth.
    for (auto it = map.begin(); it != map.end(); ++it)
        collectMissing(*it, package, missing);
}

} // namespace

QStringList missingPackageFiles(const QVariantMap& root, const QString& package)
{
    QStringList missing;
    collectMissing(QVariant(root), package, missing);
    // Several records may refer to one file; its line is kept once, at its first place.
    missing.removeDuplicates();
    return missing;
}
