#pragma once

// The product's application environment: the process's one environment
// object and what only the product knows (its document type, the paper of
// the print settings, the online print shops).

#include "environment/CCEnvironment.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class CAEnvironment : public CCEnvironment
{
public:
    // Records the paper size of the print settings as defSize. Everything
    // else uses the shared object; tests make their own.
    CAEnvironment();
    ~CAEnvironment() override;

    // The one environment object, made on the first call and kept for the run.
    static CAEnvironment& sharedEnvironment();

    // The paper size (points) of the print settings when the object was made.
    QSizeF defSize() const { return m_defSize; }

    // The export file type chosen last in this run; 0 at start, never stored.
    static int recentExportSaveType();
    static void setRecentExportSaveType(int type);

    static bool orderFirstLast() { return true; }

    // The document type of the native document package.
    static QString productDocumentType() { return QStringLiteral("BusinessCardFormat"); }

    // 1 (inches) when the paper of the print settings is at most as high as
    // US Letter (792 points), else 0 (millimetres).
    static int defaultUnits();
    // "mm" for 0, "in" for 1, "pt" for any other unit.
    static QString stringForMeasurementUnit(int unit);

    // The https address of the list of online print shops; invalid when the
    // information dictionary has none. The list is fetched by the caller,
    // away from the main thread's event handling.
    static QUrl printshopListURL();
    // The fetched list: an array with one dictionary per shop, or an invalid
    // value (the parser's complaint is logged) when it is no such list.
    static QVariant parsePrintshopDictionary(const QByteArray& data);

    // Every byte of the UTF-8 form written as "%" and two lower-case
    // hexadecimal digits, unreserved characters included.
    static QString urlEncode(const QString& text);

    // Answers the paper size (points) of the application's print settings;
    // registered by the printing code at start-up, before the first call of
    // sharedEnvironment(). Without it the paper follows the locale (US Letter
    // where the locale measures in US units, else A4).
    static void setPrintInfoPaperSizeProvider(std::function<QSizeF()> provider);
    static QSizeF printInfoPaperSize();

    // --- Text categories ---------------------------------------------------

    // The text categories that pop-ups offer, in their order: each entry a
    // map with "id" (the category) and "lname" (its name from the "pw"
    // table). Made on the first call, with the labels of the language the
    // application runs in, and kept for the run.
    static QVariantList textCategoryTypes();
    // The localised name of a category: "Simple Text" for plain text, the
    // table's name for the categories it holds, a null string for counter
    // and data-file fields and for every category it does not hold.
    static QString getLabelFromTextCategory(int category);
    // The table as it is made with or without the Photos library's titles.
    static QVariantList buildTextCategoryTypes(bool withPhotos);
    // Whether the Photos library can be read here (the photo-library reader
    // says so at start-up, before the table is first asked for); off until then.
    static void setPhotosLibraryAvailable(bool available);
    static bool isPhotosLibraryAvailable();
    // The English key words of categories and back; not every word goes both
    // ways. Null, or -1, for what the tables do not hold.
    static QString getKeyFromTextCategory(int category);
    static int getTextCategoryFromKey(const QString& key);
    // The localised name of one of the four layout categories; the empty
    // string for null; any other name unchanged.
    static QString localizedStringsForCategory(const QString& category);

private:
    QSizeF m_defSize;
};
