#pragma once

// The folder browser of the picture panel: the pictures of a folder the user
// chose, in the shared picture catalog. Thumbnails load only for the cells
// drawn, so a folder of many thousand pictures lists at once.

#include <QVariantList>
#include <QWidget>

class CCPictCatalog;
class CCScrollViewWithText;

class CCCustomFolderBrowserView : public QWidget
{
    Q_OBJECT

public:
    explicit CCCustomFolderBrowserView(QWidget* parent = nullptr);
    ~CCCustomFolderBrowserView() override;

    // Shows the records (names relative to the folder) and scrolls to the
    // top-left corner.
    void changeBySearch(const QVariantList& records, const QString& folder);
    bool isLoaded() const { return m_isLoaded; }

    CCPictCatalog* pictCatalog() const { return _pictCatalog; }
    CCScrollViewWithText* scrollView() const { return m_scrollView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_isLoaded = false;
    CCPictCatalog* _pictCatalog = nullptr;
    CCScrollViewWithText* m_scrollView = nullptr;
};
