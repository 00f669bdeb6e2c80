/*
 * Builds a tree of template categories from a property list and a text list, and answers which
 * template files belong to a category. load makes the nodes, links them by parent, spreads the
 * listed names over the tree and adds the built-in categories at its ends. One list owns the nodes
 * and they refer to each other by raw pointers, so a new load invalidates nodes handed out before.
 * Listed names are fixed at load, while paths are checked on disk at each query.
 */
#include "layouts/TemplateCategories.h"

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/plist/PropertyList.h"
#include "platform/strings/TextCodec.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// The two built-in identifiers also serve as category names, and so as the keys displayName looks
// up.
const QString TemplateCategories::kAllID = QStringLiteral("All");
const QString TemplateCategories::kMyTemplatesID = QStringLiteral("My Templates");
// Held without its dot; code that builds a file name or suffix adds it.
const QString TemplateCategories::kTemplateExtension = QStringLiteral("bcard");

namespace {

// Larger resources are no category list of ours.
constexpr qint64 kMaxTemplateListBytes = 4 * 1024 * 1024;

std::unique_ptr<TemplateCategories>& sharedTree()
{
    static std::unique_ptr<TemplateCategories> tree;
    return tree;
}

// Keeps the first position of a name; names that differ in case count as different.
void appendUnique(QStringList& into, const QString& name)
{
    if (!into.contains(name))
        into.append(name);
}

} // namespace

// Null strings go last, and two of them count as equal, as a sort's comparison requires. An empty
// string that is not null goes first.
bool TemplateCategories::sortByFileName(const QString& a, const QString& b)
{
    if (a.isNull())
        return false;
    if (b.isNull())
        return true;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Stable, so names that differ only in case keep the order they came in.
void TemplateCategories::sortNames(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(), &TemplateCategories::sortByFileName);
}

// Folders count as templates as well as files. The paths share one parent, so sorting them sorts
// by name.
QStringList TemplateCategories::templateFilesInFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList paths;
    const QString suffix = QLatin1Char('.') + kTemplateExtension;
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // The match is case-sensitive, and an entry named just ".bcard" is left out because
        // nothing precedes the suffix.
        if (name.endsWith(suffix) && name.size() > suffix.size())
            paths.append(dir.filePath(name));
    }
    sortNames(paths);
    return paths;
}

// Maps each category to its template names, still without extension and with repeats. On failure
// the map is empty and error is set; on success error is not touched, so pass in an empty string.
QHash<QString, QStringList> TemplateCategories::loadTemplateFiles(const QString& path,
                                                                  QString* error)
{
    QHash<QString, QStringList> listed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return listed;
    }
    // Checked before reading, so an oversized file is never taken into memory.
    if (file.size() > kMaxTemplateListBytes) {
        if (error)
            *error = QStringLiteral("%1: larger than %2 bytes").arg(path).arg(kMaxTemplateListBytes);
        return listed;
    }
    const platform::TextCodec::Decoded text =
        platform::TextCodec(platform::TextCodec::Encoding::MacRoman).decode(file.readAll());
    if (!text.ok()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, text.error);
        return listed;
    }
    // Lines with fewer than two fields are no entries; further fields are
    // ignored and nothing is trimmed, as the list has always been read.
    for (const QString& line : text.text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < 2)
            continue;
        // "Blue;Sport,Music;x" puts "Blue" under both "Sport" and "Music". With a blank after the
        // comma the key would be " Music", which matches no category called "Music".
        for (const QString& category : fields.at(1).split(QLatin1Char(',')))
            listed[category].append(fields.at(0));
    }
    return listed;
}

// Each node is allocated on its own, so pointers to it hold while the list of owners grows.
TemplateCategories::Node* TemplateCategories::makeNode()
{
    m_nodes.push_back(std::make_unique<Node>());
    return m_nodes.back().get();
}

void TemplateCategories::problem(const QString& text)
{
    m_problems.append(text);
    qWarning().noquote() << "Template categories:" << text;
}

// Replaces the whole tree. Failures are collected as problems rather than ending the load, so the
// built-in category for the template folder is there even when both lists are unreadable.
void TemplateCategories::load(const QString& categoriesFile, const QString& templatesFile,
                              const QString& templateFolder, const QString& userFolder)
{
    m_nodes.clear();
    m_top.clear();
    m_templates.clear();
    m_problems.clear();
    m_templateFolder = templateFolder;
    m_userFolder = userFolder;
    m_hasUserFolder = false;

    // Has to be first in m_top: the filling loop below starts at index 1 to pass over it.
    Node* all = makeNode();
    all->categoryID = kAllID;
    all->categoryName = kAllID;
    all->categoryPath = templateFolder;
    m_top.push_back(all);

    QVariantList categories;
    const platform::plist::ReadResult read =
        platform::plist::readFile(categoriesFile, platform::plist::Root::Dictionary);
    if (!read.ok())
        problem(QStringLiteral("%1: %2").arg(categoriesFile, read.error));
    else
        categories = read.value.toMap().value(QStringLiteral("Categories")).toList();

    // The nodes in file order; entries that are no category are skipped.
    std::vector<Node*> nodes;
    for (const QVariant& entry : categories) {
        const QVariantMap category = entry.toMap();
        const QVariant id = category.value(QStringLiteral("Category ID"));
        // Only a real string will do: a number is turned down although it could be converted to
        // text.
        if (id.typeId() != QMetaType::QString || id.toString().isEmpty()) {
            problem(QStringLiteral("%1: a category without an identifier is left out")
                        .arg(categoriesFile));
            continue;
        }
        Node* node = makeNode();
        node->categoryID = id.toString();
        node->categoryName = category.value(QStringLiteral("Category Name")).toString();
        if (node->categoryName.isEmpty())
            node->categoryName = node->categoryID;
        node->parentID = category.value(QStringLiteral("Category Parent ID")).toString();
        node->categoryPath = templateFolder;
        nodes.push_back(node);
    }
    // Linking waits until all nodes exist, so a category may stand before its parent in the file.
    for (Node* node : nodes) {
        if (node->parentID.isEmpty()) {
            m_top.push_back(node);
            continue;
        }
        // With repeated identifiers the first in file order becomes the parent. A node naming
        // itself finds no match and is dropped like one whose parent is missing.
        const auto parent = std::find_if(nodes.begin(), nodes.end(), [node](const Node* other) {
            return other != node && other->categoryID == node->parentID;
        });
        // A node whose parent is not there is dropped. The nodes stay owned
        // by the tree, so a loop of parents is only unreachable, never owned
        // twice or walked forever.
        if (parent == nodes.end()) {
            problem(QStringLiteral("%1: the parent \"%2\" of \"%3\" is missing")
                        .arg(categoriesFile, node->parentID, node->categoryID));
            continue;
        }
        node->parent = *parent;
        (*parent)->folders.push_back(node);
    }

    // Without categories the names would have nowhere to go, so the text list is not even opened.
    if (!categories.isEmpty()) {
        QString error;
        const QHash<QString, QStringList> listed = loadTemplateFiles(templatesFile, &error);
        if (!error.isEmpty())
            problem(error);
        for (std::size_t i = 1; i < m_top.size(); ++i) {
            QStringList collected;
            fillTemplatesForCategory(*m_top[i], collected, listed);
        }
    }

    // Added after the filling loop, so this node gets no list from the file; templatesForCategory
    // reads its folder instead.
    if (!userFolder.isEmpty()) {
        if (!QFileInfo(userFolder).isDir())
            QDir().mkpath(userFolder);
        if (QFileInfo(userFolder).isDir()) {
            Node* mine = makeNode();
            mine->categoryID = kMyTemplatesID;
            mine->categoryName = kMyTemplatesID;
            mine->categoryPath = userFolder;
            m_top.push_back(mine);
            m_hasUserFolder = true;
        } else {
            problem(QStringLiteral("%1 could not be created").arg(userFolder));
        }
    }
}

// Stores a sorted list for the node and hands its names up through collected. If "Sport" lists b
// and a, and "Music" lists b and c, a parent without lines gets a, b and c, each once. The
// recursion ends because a node has at most one parent, so no loop can be reached from the top.
void TemplateCategories::fillTemplatesForCategory(const Node& node, QStringList& collected,
                                                  const QHash<QString, QStringList>& listed)
{
    const auto own = listed.constFind(node.categoryID);
    if (own != listed.cend() && !own->isEmpty()) {
        // A category with lines of its own: its sub-categories stay empty.
        QStringList names;
        for (const QString& name : *own)
            appendUnique(names, name + QLatin1Char('.') + kTemplateExtension);
        sortNames(names);
        for (const QString& name : std::as_const(names))
            appendUnique(collected, name);
        m_templates.insert(node.categoryID, names);
        return;
    }
    for (const Node* sub : node.folders) {
        QStringList subCollected;
        fillTemplatesForCategory(*sub, subCollected, listed);
        for (const QString& name : std::as_const(subCollected))
            appendUnique(collected, name);
    }
    // Sorts a copy; collected keeps the order of the sub-categories.
    QStringList names = collected;
    sortNames(names);
    m_templates.insert(node.categoryID, names);
}

// Walks depth first in display order and gives the first match, or null. Dropped nodes and loops
// of parents are not found, as no path from the top leads to them.
const TemplateCategories::Node* TemplateCategories::findNode(const QString& categoryID) const
{
    std::vector<const Node*> stack(m_top.rbegin(), m_top.rend());
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node->categoryID == categoryID)
            return node;
        // Pushed in reverse so that the first sub-category is popped first: with A holding C, and
        // B after A, the visits go A, C, B.
        for (auto it = node->folders.rbegin(); it != node->folders.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

// The capitals depend on the identifier, not on the name, which may be translated.
QString TemplateCategories::displayName(const Node& node)
{
    const QString name = localizedString(QStringLiteral("pw"), node.categoryName);
    if (node.categoryID == kAllID || node.categoryID == kMyTemplatesID)
        return name.toUpper();
    return name;
}

// Gives names, not paths, and does not look at the disk; an unknown identifier gives an empty
// list.
QStringList TemplateCategories::listedTemplates(const QString& categoryID) const
{
    return m_templates.value(categoryID);
}

// The built-in categories read their folders at each call, so a template added since load shows
// up. Other categories are limited to the names listed at load.
QStringList TemplateCategories::templatesForCategory(const QString& categoryID) const
{
    if (categoryID == kMyTemplatesID)
        return m_hasUserFolder ? templateFilesInFolder(m_userFolder) : QStringList();
    if (categoryID == kAllID)
        return templateFilesInFolder(m_templateFolder);
    QStringList paths;
    const QDir folder(m_templateFolder);
    for (const QString& name : m_templates.value(categoryID)) {
        const QString path = folder.filePath(name);
        // A template listed but not shipped is left out.
        if (QFileInfo::exists(path))
            paths.append(path);
    }
    return paths;
}

// Loads on the first call and keeps the result; later changes to the two lists are seen only after
// resetShared().
const TemplateCategories& TemplateCategories::shared()
{
    std::unique_ptr<TemplateCategories>& tree = sharedTree();
    if (!tree) {
        tree = std::make_unique<TemplateCategories>();
        const QDir resources(ApplicationBundle::resourcesPath());
        tree->load(resources.filePath(QStringLiteral("TemplateCategories.xml")),
                   resources.filePath(QStringLiteral("Templates.txt")),
                   CCEnvironment::templatePath(), CCEnvironment::userTemplatesPath());
    }
    return *tree;
}

// Ends the tree that shared() handed out, so references and nodes taken from it must no longer be
// used. The next shared() loads anew.
void TemplateCategories::resetShared()
{
    sharedTree().reset();
}
