/*
 * Keeps the album data of an image library as an immutable snapshot, answers queries from it, and
 * helps to locate and prepare that data. buildTree links the flat album list into a tree and
 * writes the linked entries back into the data; replaceSnapshot publishes such a pair under the
 * mutex. Each query takes its own snapshot, so an index from one call may not fit the list seen by
 * the next. The AlbumValues helpers read loosely typed numbers and find the library's folder and
 * file.
 */
#include "catalogs/CCAlbumLibrary.h"

#include "environment/CCEnvironment.h"
#include "platform/Value.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <utility>
#include <vector>

using namespace AlbumKeys;

std::shared_ptr<const CCAlbumLibrary::Snapshot> CCAlbumLibrary::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_snapshot;
}

void CCAlbumLibrary::replaceSnapshot(QVariantMap data, QVariantList tree)
{
    // The new snapshot is built before the lock is taken, so readers wait only for the pointer
    // swap; those still holding the old one keep it alive until they let go.
    auto next = std::make_shared<Snapshot>(Snapshot{std::move(data), std::move(tree)});
    std::shared_ptr<const Snapshot> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_snapshot, std::move(next));
    }
    // The old data goes after the lock is given back.
}

QVariantMap CCAlbumLibrary::imageRecord(const Snapshot& s, const QString& key)
{
    // A missing list or key, or a value of another type, becomes an empty map here, so callers
    // read null values instead of failing.
    return s.data.value(MasterImageList).toMap().value(key).toMap();
}

qsizetype CCAlbumLibrary::albumsCount() const
{
    return snapshot()->data.value(ListOfAlbums).toList().size();
}

QString CCAlbumLibrary::albumName(qsizetype index) const
{
    const QVariantList list = snapshot()->data.value(ListOfAlbums).toList();
    if (index < 0 || index >= list.size())
        return QString();
    return list.at(index).toMap().value(AlbumName).toString();
}

QVariantList CCAlbumLibrary::albums() const
{
    return snapshot()->data.value(ListOfAlbums).toList();
}

QVariantList CCAlbumLibrary::albumsTree() const
{
    return snapshot()->tree;
}

QVariantMap CCAlbumLibrary::xmlDictionary() const
{
    return snapshot()->data;
}

qsizetype CCAlbumLibrary::indexOfObjectInAlbumsArray(const QVariantMap& album) const
{
    const QVariantList list = snapshot()->data.value(ListOfAlbums).toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Whole maps are compared, including the "Folders" that buildTree adds, so a copy of an
        // entry taken before that step does not match the one after it. Of equal entries the first
        // index wins.
        if (list.at(i).toMap() == album)
            return i;
    }
    return NSNotFound;
}

QString CCAlbumLibrary::thumbPathForKey(const QString& key) const
{
    return imageRecord(*snapshot(), key).value(ThumbPath).toString();
}

QString CCAlbumLibrary::captionForKey(const QString& key) const
{
    const QString caption = imageRecord(*snapshot(), key).value(Caption).toString();
    return caption.isNull() ? QStringLiteral("") : caption;
}

QStringList CCAlbumLibrary::albumsTreeNodeNames() const
{
    const std::shared_ptr<const Snapshot> s = snapshot();
    QStringList lines;
    // Depth first without recursion: a damaged file may nest deeply.
    std::vector<std::pair<QVariantMap, int>> stack;
    // Pushing in reverse makes the first sibling pop first: roots A (with children B and C) and D
    // come out as A, B, C, D.
    for (auto it = s->tree.crbegin(); it != s->tree.crend(); ++it)
        stack.emplace_back(it->toMap(), 0);
    while (!stack.empty()) {
        auto [node, level] = std::move(stack.back());
        stack.pop_back();
        // A damaged file may chain thousands of albums; indenting each by
        // its full depth would grow with the square of their number.
        lines.append(QString(std::min(level, kMaxIndentedLevel) * 4, u' ') +
                     node.value(AlbumName).toString());
        const QVariantList children = node.value(Folders).toList();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.emplace_back(it->toMap(), level + 1);
    }
    return lines;
}

QVariantList CCAlbumLibrary::buildTree(QVariantMap& data,
                                       const std::function<bool(const QVariantMap&)>& isRoot)
{
    if (!data.contains(ListOfAlbums))
        return {};
    const QVariantList list = data.value(ListOfAlbums).toList();
    const qsizetype n = list.size();
    std::vector<QVariantMap> entries;
    entries.reserve(size_t(n));
    QHash<qint64, std::vector<qsizetype>> byId;
    for (qsizetype i = 0; i < n; ++i) {
        entries.push_back(list.at(i).toMap());
        if (const auto id = AlbumValues::integerOf(entries.back().value(AlbumId))) {
            // Two holders of an id are enough: an entry passes over itself at most once when it
            // looks for its parent, so a third would never be reached. If entries 0 and 1 both
            // have id 7 and entry 0 names parent 7, it goes under entry 1.
            std::vector<qsizetype>& same = byId[*id];
            if (same.size() < 2)
                same.push_back(i);
        }
    }

    std::vector<std::vector<qsizetype>> children(static_cast<size_t>(n));
    std::vector<qsizetype> roots;
    for (qsizetype i = 0; i < n; ++i) {
        const QVariantMap& entry = entries[size_t(i)];
        if (!entry.contains(Parent) || isRoot(entry)) {
            roots.push_back(i);
            continue;
        }
        // An entry whose parent is unreadable, unknown or only itself gets no place in the tree,
        // yet stays in the flat list written back at the end.
        const auto parent = AlbumValues::integerOf(entry.value(Parent));
        if (!parent)
            continue;
        const auto found = byId.constFind(*parent);
        if (found == byId.constEnd())
            continue;
        for (const qsizetype candidate : *found) {
            if (candidate != i) {
                children[size_t(candidate)].push_back(i);
                break;
            }
        }
    }

    // Each entry with its "Folders", children first. An entry met again
    // below itself (parents naming each other) is cut there.
    enum State : char { Unvisited, Open, Done };
    std::vector<State> state(static_cast<size_t>(n), Unvisited);
    std::vector<QVariantMap> built(static_cast<size_t>(n));
    for (qsizetype start = 0; start < n; ++start) {
        if (state[size_t(start)] != Unvisited)
            continue;
        std::vector<std::pair<qsizetype, size_t>> stack{{start, 0}};
        state[size_t(start)] = Open;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const std::vector<qsizetype>& kids = children[size_t(node)];
            if (next < kids.size()) {
                // next advances before the push, since emplace_back may invalidate the references
                // into the stack; the continue then fetches them afresh.
                const qsizetype child = kids[next++];
                if (state[size_t(child)] == Unvisited) {
                    state[size_t(child)] = Open;
                    stack.emplace_back(child, 0);
                }
                continue;
            }
            QVariantList folders;
            for (const qsizetype child : kids) {
                // A child not yet Done is an ancestor still on the stack. If 0 and 1 name each
                // other, the walk from 0 builds 1 without folders and then 0 holding 1; neither
                // hangs below a root, so both appear only in the flat list.
                if (state[size_t(child)] == Done)
                    folders.append(built[size_t(child)]);
            }
            QVariantMap entry = entries[size_t(node)];
            entry.insert(Folders, folders);
            built[size_t(node)] = std::move(entry);
            state[size_t(node)] = Done;
            stack.pop_back();
        }
    }

    // The list keeps its order and length, so indexes into it still name the same albums.
    QVariantList withFolders;
    withFolders.reserve(n);
    for (const QVariantMap& entry : built)
        withFolders.append(entry);
    data.insert(ListOfAlbums, withFolders);
    QVariantList tree;
    for (const qsizetype root : roots)
        tree.append(built[size_t(root)]);
    return tree;
}

namespace AlbumValues {

std::optional<qint64> integerOf(const QVariant& value)
{
    const int type = value.metaType().id();
    if (platform::isIntegerMetaType(type))
        return value.toLongLong();
    if (platform::isRealMetaType(type))
        return qint64(value.toDouble());
    if (type == QMetaType::QString) {
        // Only the leading number counts: "12abc" gives 12, while "abc", a lone sign or a number
        // too large for 64 bits gives nothing.
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
            ++end;
        const qsizetype digitsFrom = end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 0x80)
            ++end;
        if (end == digitsFrom)
            return std::nullopt;
        bool ok = false;
        const qint64 parsed = text.left(end).toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

QString homeFolder()
{
    return QDir::homePath();
}

namespace {

QString expandTilde(const QString& path)
{
    if (path == u"~")
        return homeFolder();
    // mid(1) keeps the slash; a path such as "~name/x" is returned unchanged.
    if (path.startsWith(QStringLiteral("~/")))
        return homeFolder() + path.mid(1);
    return path;
}

} // namespace

// A non-empty string setting wins without a check that the folder exists; otherwise the first of
// the keys, in their given order, that holds a non-empty string decides. The null string means
// that no folder was found, which albumFileIn tests for.
QString libraryFolder(const QString& settingKey, const QString& preferencesFile,
                      const QStringList& keys)
{
    const QVariant setting = CCEnvironment::objectForUserDefaultsKey(settingKey);
    if (setting.metaType().id() == QMetaType::QString && !setting.toString().isEmpty())
        return expandTilde(setting.toString());
    const QString preferences =
        QDir(homeFolder()).filePath(QStringLiteral("Library/Preferences/") + preferencesFile);
    if (!QFileInfo(preferences).isFile())
        return QString();
    const platform::plist::ReadResult read =
        platform::plist::readFile(preferences, platform::plist::Root::Dictionary);
    if (!read.ok())
        return QString();
    const QVariantMap values = read.value.toMap();
    for (const QString& key : keys) {
        const QVariant value = values.value(key);
        if (value.metaType().id() == QMetaType::QString && !value.toString().isEmpty())
            return expandTilde(value.toString());
    }
    return QString();
}

QString albumFileIn(const QString& folder)
{
    if (folder.isNull())
        return QString();
    for (const char* name : {"ApertureData.xml", "AlbumData.xml"}) {
        const QString candidate = QDir(folder).filePath(QLatin1StringView(name));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // With neither file present the path itself is returned, so a setting that already names a
    // file passes through unchanged.
    return folder;
}

} // namespace AlbumValues
