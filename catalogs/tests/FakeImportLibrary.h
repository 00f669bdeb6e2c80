#pragma once

// A photo library of the test's own for the import sheets and grids: albums
// and images set up in memory, reloads counted, a reload that can be made to
// wait for the runner's terminate flag.

#include "catalogs/ImportLibrary.h"
#include "foundation/FoundationEnvironment.h"

#include <QList>
#include <QMap>
#include <QThread>
#include <atomic>
#include <functional>

namespace plenwick::test {

class FakeImportLibrary : public ImportLibrary
{
public:
    explicit FakeImportLibrary(Kind kind) : m_kind(kind) {}

    void addImage(const QString& key, const QString& caption, const QString& path,
                  const QString& thumb)
    {
        images[key] = {{"Caption", caption}, {"ImagePath", path}, {"ThumbPath", thumb}};
    }
    // An album of the list; a root of the tree unless `parent` is given.
    QVariantMap& addAlbum(qint64 id, const QString& name, const QStringList& keys,
                          const QString& type = QStringLiteral("Regular"))
    {
        QVariantList keyList;
        for (const QString& k : keys)
            keyList << k;
        list.append(QVariantMap{
            {"AlbumId", id}, {"AlbumName", name}, {"Album Type", type}, {"KeyList", keyList}});
        return list.last();
    }

    Kind kind() const override { return m_kind; }
    bool reloadData() override
    {
        ++reloads;
        if (waitForCancel) {
            while (!FoundationEnvironment::shared().isTerminateScriptExecutionFlag())
                QThread::msleep(2);
            return false;
        }
        return readable;
    }
    QVariantList outlineRoots() const override
    {
        return tree.isEmpty() && !useTree ? albums() : tree;
    }
    qsizetype albumsCount() const override
    {
        return m_kind == Kind::Photos ? outlineRoots().size() : list.size();
    }
    qsizetype indexOfObjectInAlbumsArray(const QVariantMap& album) const override
    {
        if (m_kind == Kind::Photos)
            return NSNotFound;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].value("AlbumId") == album.value("AlbumId"))
                return i;
        return NSNotFound;
    }
    QVariantList albums() const override
    {
        QVariantList all;
        for (const QVariantMap& album : list)
            all.append(album);
        return all;
    }
    QVariantList imageKeys(qsizetype index) const override
    {
        return list.value(index).value("KeyList").toList();
    }
    QString albumName(qsizetype index) const override
    {
        return list.value(index).value("AlbumName").toString();
    }
    QString captionForKey(const QString& key) const override
    {
        return images.value(key).value("Caption").toString();
    }
    QString thumbPathForKey(const QString& key) const override
    {
        return images.value(key).value("ThumbPath").toString();
    }
    QString imagePathForKey(const QString& key) const override
    {
        return images.value(key).value("ImagePath").toString();
    }

    QMap<QString, QVariantMap> images;
    // The album list and, when set (or useTree), the tree shown instead of it.
    QList<QVariantMap> list;
    QVariantList tree;
    bool useTree = false;
    bool readable = true;
    std::atomic<bool> waitForCancel{false};
    std::atomic<int> reloads{0};

private:
    Kind m_kind;
};

} // namespace plenwick::test
