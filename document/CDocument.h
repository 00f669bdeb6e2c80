#pragma once

// The product's document: a two-sided card design (CQVDocument) with its
// merge person and card layout.
//
// "Person To" in a package is the stored merge person. Without a person
// store registered the dictionary is kept as read and written back
// unchanged, so no file loses its person.

#include "document/CCDocument.h"
#include "document/IMergePersonStore.h"
#include "platform/image/Image.h"

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class CQVComponent;
class CQVCoreDoc;
class CQVDocument;
class ILayoutService;
class IOnlineOrderProgress;
class IPrintshopUploader;

class CDocument : public CCDocument
{
    Q_OBJECT

public:
    // A new CQVDocument; the merge person is the own card of the store (its
    // names go to the model); the default layout of the layout service.
    CDocument();
    ~CDocument() override;

    CQVDocument* qvDocument() const;

    // Makes "CMainWindowController" through the registry, gives it its
    // editing controller and adds it.
    void makeWindowControllers() override;

    std::unique_ptr<CQVCoreDoc> makeModelDocument() const override;

    void beforeSaveDocumentDictionary(QVariantMap& root) override;
    void afterOpenDocumentDictionary(const QVariantMap& root) override;

    MergePersonPtr mergePerson() const { return m_Person; }
    void setMergePerson(MergePersonPtr person);
    // The "Person To" dictionary read from the file and kept while no store
    // could make a person of it.
    const QVariantMap& storedPersonData() const { return m_storedPersonTo; }

    // ---- The merge person on the card -----------------------------------------------
    using ComponentList = std::vector<CQVComponent*>;
    // A new merge person: its names go to the model, every field of every
    // page (not the master pages) shows its data, the pictures of the person
    // show its image. None leaves every text as it is.
    void changePerson(MergePersonPtr person);
    void updateObjectsTextWithPerson(const MergePersonPtr& person);
    // Refills the objects (flattened into their responding objects).
    void updateObjectsText(const ComponentList& objects, const MergePersonPtr& person);
    // Gives the page object another text category; one that needs its own
    // class replaces the object in its place (one undo step brings the old
    // one back). Answers whether anything changed.
    bool setTextCategoryForComponent(int category, CQVComponent* object);
    // The text of the first object of the category and address type (-1:
    // any); null when none.
    static QString stringForPersonCategoryFromComponents(const ComponentList& objects, int addressType,
                                                        int category);
    // Every page, background then foreground layer, flattened, in order.
    ComponentList personComponents() const;
    // The merge person's data on the card as a vCard 2.1 (when the setting
    // "QVUseVCardFormat" is on) or as plain lines.
    QString getPersonInformation() const;
    QString getPersonVCard2Information() const;
    QString getPersonInformationAsPlainText() const;
    // Whether a page shows the person's data in a named field.
    bool havePersonInformation() const;

    bool askedToAddNewLayout() const { return m_askedToAddNewLayout; }
    void setAskedToAddNewLayout(bool value) { m_askedToAddNewLayout = value; }

    static void setMergePersonStore(IMergePersonStore* store);
    static IMergePersonStore* mergePersonStore();
    static void setLayoutService(ILayoutService* service);
    static ILayoutService* layoutService();

    // ---- Online print-shop order ----------------------------------------------------------
    // Orders the card at the shop (a dictionary of the print-shop list:
    // "Upload", "URL", "ErrorURL", "Description"). A shop that takes no
    // uploads is only opened in the browser. Otherwise the front side is
    // rendered as a PDF with a 9-point bleed into the private temporary
    // folder, posted with the form fields cardname, type (the size class
    // "US", "EU" or "custom"), width and height (inches, long side first),
    // and the page the shop answers with is opened; on any failure its
    // "ErrorURL". Only https addresses are ever posted to or opened. The
    // progress is shown through `progress`, which must outlive the order;
    // `finished` runs when it is over.
    void onlinePrintDocument(const QString& cardType, const QVariantMap& shop,
                             IOnlineOrderProgress* progress, std::function<void()> finished = {});
    // The form fields of the order, in their order.
    QStringList onlineOrderFields(const QString& cardType) const;
    // The page to open for a shop's answer: one line holding an https
    // address with a host and nothing else; invalid for any other answer.
    static QUrl orderPageFromReply(const QByteArray& reply);
    // "PWKTempFiles" in the private temporary folder, made when missing;
    // null when it cannot be made. Files in it last modified more than a day
    // before `now` are removed first.
    static QString printshopTempFolder(const QDateTime& now = QDateTime::currentDateTimeUtc());
    static void setPrintshopUploader(IPrintshopUploader* uploader);
    static IPrintshopUploader* printshopUploader();
    // Opens a page in the browser (QDesktopServices unless set).
    using URLOpener = std::function<void(const QUrl& url)>;
    static void setURLOpener(URLOpener opener);
    static void openURL(const QUrl& url);

    // vCard data larger than this in a file is refused (the rest opens).
    static constexpr qsizetype kMaxPersonDataBytes = 1024 * 1024;

    // ---- Template previews -----------------------------------------------------------
    // Pictures of a template's front (side 0) and back (side 1), drawn on
    // the calling (main) thread from the template's own model, never from an
    // open document. The PNG pictures are kept in the user's cache folder,
    // "<category> Preview.cache/<file name> Preview <side>.png" (the category
    // is the name of the folder holding the template), and drawn again only
    // when the template is newer than its picture. A side without objects is
    // not drawn, unless both are empty (then the front is). A template that
    // cannot be read gives no picture and a log line.

    // One side drawn so that the card's longer edge is fitSize points, with
    // a 2-point rim for the shadow: (w / k + 4) x (h / k + 4) points with
    // k = max(w, h) / fitSize; resolution (dots per inch) sets the pixels
    // per point. Null for a side without a size.
    static platform::Image createImageWithqvDocument(const CQVCoreDoc& document, int side,
                                                     double resolution, double fitSize);
    static QSizeF previewImageSize(const QSizeF& card, double fitSize);
    // Refreshes the cache files of the template.
    static void createDocumentPreviewsWithPath(const QString& path);
    // The assistant's pictures: up to two maps {"Image": platform::Image},
    // front before back, from the cache when it is fresh. The rectangle is
    // not used.
    static QVariantList documentPreviewsDataWithPath(const QString& path,
                                                     const QRectF& rect = QRectF());
    // The template list's picture, kept under the name "<path> <side>" in
    // the bounded named images; null for an empty back or a template that
    // cannot be read.
    static platform::Image imageWithPath(const QString& path, double resolution, int side);
    // The named picture, else imageWithPath at 72 dots per inch; null
    // without a path.
    static platform::Image documentPreviewWithPath(const QString& path, int side);
    // The cache folder of a template and a side's picture file in it.
    static QString previewCacheFolder(const QString& path);
    static QString previewFilePath(const QString& path, int side);
    // The fit sizes of the cache files and of the named pictures.
    static constexpr double kPreviewFitSize = 205.0;
    static constexpr double kNamedPreviewFitSize = 295.0;

signals:
    // Around a change of the layout: the sheet preview changes with it.
    void previewWillChange();
    void previewChanged();

private:
    void replaceObject(CQVComponent* old, CQVComponent* replacement, int side, bool background,
                       bool master);
    void setCategoryInPlace(CQVComponent* object, int category, const QString& text, bool textSet,
                            const QString& label, bool showLabel);

    MergePersonPtr m_Person;
    QVariantMap m_storedPersonTo;
    bool m_askedToAddNewLayout = false;
};
