#pragma once

// The album tree of an import sheet's outline: a snapshot of the library's
// tree taken when the outline is filled, one node per album with its
// "Folders" as children. Names and icons are decided once per fill by the
// sheet (only the reader's own albums are named in the iPhoto and Aperture
// sheets).

#include <QAbstractItemModel>
#include <QIcon>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class ImportAlbumOutlineModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The name shown for an item (a null string shows none) and its icon.
    using NameOf = std::function<QString(const QVariantMap& item)>;
    using IconOf = std::function<QIcon(const QVariantMap& item)>;

    explicit ImportAlbumOutlineModel(QObject* parent = nullptr);
    ~ImportAlbumOutlineModel() override;

    void setRoots(const QVariantList& roots, const NameOf& nameOf, const IconOf& iconOf);
    void clear();
    QVariantMap albumAt(const QModelIndex& index) const;
    // The first item (depth first) whose "AlbumId" reads as the value (the
    // libraries number their albums, Photos names its groups by path).
    QModelIndex indexOfAlbumId(const QVariant& albumId) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setHeaderTitle(const QString& title) { m_header = title; }

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    const std::vector<std::unique_ptr<Node>>& childrenOf(const QModelIndex& parent) const;

    std::vector<std::unique_ptr<Node>> m_roots;
    QString m_header;
};
