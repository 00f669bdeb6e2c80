#include "catalogs/ui/ImportAlbumOutlineModel.h"

#include "catalogs/CCAlbumLibrary.h"

struct ImportAlbumOutlineModel::Node
{
    QVariantMap album;
    QString name;
    QIcon icon;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
};

ImportAlbumOutlineModel::ImportAlbumOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

ImportAlbumOutlineModel::~ImportAlbumOutlineModel() = default;

void ImportAlbumOutlineModel::setRoots(const QVariantList& roots, const NameOf& nameOf,
                                       const IconOf& iconOf)
{
    beginResetModel();
    m_roots.clear();
    std::function<void(const QVariantList&, Node*, std::vector<std::unique_ptr<Node>>&)> build =
        [&](const QVariantList& items, Node* parent, std::vector<std::unique_ptr<Node>>& into) {
            for (const QVariant& entry : items) {
                auto node = std::make_unique<Node>();
                node->album = entry.toMap();
                node->name = nameOf ? nameOf(node->album) : QString();
                node->icon = iconOf ? iconOf(node->album) : QIcon();
                node->parent = parent;
                node->row = int(into.size());
                build(node->album.value(AlbumKeys::Folders).toList(), node.get(), node->children);
                into.push_back(std::move(node));
            }
        };
    build(roots, nullptr, m_roots);
    endResetModel();
}

void ImportAlbumOutlineModel::clear()
{
    beginResetModel();
    m_roots.clear();
    endResetModel();
}

ImportAlbumOutlineModel::Node* ImportAlbumOutlineModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<ImportAlbumOutlineModel::Node>>&
ImportAlbumOutlineModel::childrenOf(const QModelIndex& parent) const
{
    Node* node = nodeOf(parent);
    return node ? node->children : m_roots;
}

QVariantMap ImportAlbumOutlineModel::albumAt(const QModelIndex& index) const
{
    Node* node = nodeOf(index);
    return node ? node->album : QVariantMap();
}

QModelIndex ImportAlbumOutlineModel::indexOfAlbumId(const QVariant& albumId) const
{
    const QString wanted = albumId.toString();
    if (wanted.isEmpty())
        return QModelIndex();
    std::function<QModelIndex(const QModelIndex&)> search = [&](const QModelIndex& parent) {
        for (int row = 0; row < rowCount(parent); ++row) {
            const QModelIndex child = index(row, 0, parent);
            const QVariant id = nodeOf(child)->album.value(AlbumKeys::AlbumId);
            if (id.isValid() && id.toString() == wanted)
                return child;
            const QModelIndex inner = search(child);
            if (inner.isValid())
                return inner;
        }
        return QModelIndex();
    };
    return search(QModelIndex());
}

QModelIndex ImportAlbumOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& children = childrenOf(parent);
    if (row < 0 || row >= int(children.size()) || column != 0)
        return QModelIndex();
    return createIndex(row, column, children[size_t(row)].get());
}

QModelIndex ImportAlbumOutlineModel::parent(const QModelIndex& child) const
{
    Node* node = nodeOf(child);
    if (!node || !node->parent)
        return QModelIndex();
    return createIndex(node->parent->row, 0, node->parent);
}

int ImportAlbumOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int ImportAlbumOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ImportAlbumOutlineModel::data(const QModelIndex& index, int role) const
{
    Node* node = nodeOf(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return node->name.isNull() ? QVariant() : QVariant(node->name);
    case Qt::DecorationRole:
        return node->icon.isNull() ? QVariant() : QVariant(node->icon);
    default:
        return QVariant();
    }
}

QVariant ImportAlbumOutlineModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_header;
    return QVariant();
}

Qt::ItemFlags ImportAlbumOutlineModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
