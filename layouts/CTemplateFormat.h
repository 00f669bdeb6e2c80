#pragma once

// A sheet stock: the paper (a named size or a sheet of its own size), the
// card geometries laid out on it, and the names under which it is sold.
// Lengths are points; millimetres and inches appear only in stored forms.
//
// Layouts are plain values. The shared lists (predefined, custom and recent
// layouts) hold shared pointers: the recent list holds the very objects of
// the other two, so a caller that wants to edit one copies it first. Layouts
// are compared with isEqual() only (it is not transitive: equal IDs decide
// alone), so they are never hashed or kept in sets.

#include "drawing/CDDColor.h"
#include "layouts/CLabelFormat.h"

#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CQVCoreDoc;
class QPainter;
class CTemplateFormat;

using LayoutPtr = std::shared_ptr<CTemplateFormat>;
using LayoutList = std::vector<LayoutPtr>;

class CTemplateFormat
{
public:
    CTemplateFormat() = default;
    // A deep copy of the other layout, except its template number (0).
    CTemplateFormat(const CTemplateFormat& other);
    CTemplateFormat& operator=(const CTemplateFormat& other);
    CTemplateFormat(CTemplateFormat&&) = default;
    CTemplateFormat& operator=(CTemplateFormat&&) = default;

    // The layout the document is printed with now: its layout fields, its
    // current card size, paper colour and units.
    static CTemplateFormat initFromDocument(const CQVCoreDoc& document);

    // ---- Sheet -----------------------------------------------------------------
    const QString& ID() const { return _ID; }
    void setID(const QString& v) { _ID = v; }
    const QString& Manufacturer() const { return _Manufacturer; }
    void setManufacturer(const QString& v) { _Manufacturer = v; }
    const QString& Category() const { return _Category; }
    void setCategory(const QString& v) { _Category = v; }
    const QString& Description() const { return _Description; }
    void setDescription(const QString& v) { _Description = v; }
    const QString& PageSize() const { return _PageSize; }
    void setPageSize(const QString& v) { _PageSize = v; }
    int Template() const { return _Template; }
    void setTemplate(int v) { _Template = v; }
    double PageWidth() const { return _PageWidth; }
    void setPageWidth(double v) { _PageWidth = v; }
    double PageHeight() const { return _PageHeight; }
    void setPageHeight(double v) { _PageHeight = v; }
    // 0 millimetres, any other value inches.
    int Units() const { return _Units; }
    void setUnits(int v) { _Units = v; }
    const std::optional<CDDColor>& Color() const { return _Color; }
    void setColor(const std::optional<CDDColor>& v) { _Color = v; }

    // Stock names; none until one is added (a stored empty list is kept).
    const std::optional<QStringList>& modelsArray() const { return _Models; }
    void addModel(const QString& name);
    void removeModelsArray() { _Models.reset(); }

    // ---- Card geometries ---------------------------------------------------------
    int labelCount() const { return static_cast<int>(_labels.size()); }
    // Null, and a log line, for an index outside the list.
    CLabelFormat* labelAtIndex(int index);
    const CLabelFormat* labelAtIndex(int index) const;
    void addLabel(const CLabelFormat& label) { _labels.push_back(label); }

    // Fields of the first card geometry. Getters answer 0 (or empty) without
    // one; setters add an empty geometry first when there is none.
    documentType getDocumentType() const;
    double getTopMargin() const;
    double getLeftMargin() const;
    double getWidth() const;
    double getHeight() const;
    double getInnerDiameter() const;
    double getOuterDiameter() const;
    double getCornerRadius() const;
    int getColumns() const;
    int getRows() const;
    double getHSpace() const;
    double getVSpace() const;
    FoldLineList getFoldLines() const;
    QString BackgroundFile() const;
    void setDocumentType(documentType v) { firstLabel().setLabelType(v); }
    void setTopMargin(double v) { firstLabel().setTopMargin(v); }
    void setLeftMargin(double v) { firstLabel().setLeftMargin(v); }
    void setWidth(double v) { firstLabel().setWidth(v); }
    void setHeight(double v) { firstLabel().setHeight(v); }
    void setInnerDiameter(double v) { firstLabel().setInnerDiameter(v); }
    void setOuterDiameter(double v) { firstLabel().setOuterDiameter(v); }
    void setCornerRadius(double v) { firstLabel().setCornerRadius(v); }
    void setColumns(int v) { firstLabel().setColumns(v); }
    void setRows(int v) { firstLabel().setRows(v); }
    void setHSpace(double v) { firstLabel().setHSpace(v); }
    void setVSpace(double v) { firstLabel().setVSpace(v); }
    void setFoldLines(const FoldLineList& v) { firstLabel().setFoldLines(v); }
    void setBackgroundFile(const QString& v) { firstLabel().setBackgroundFile(v); }
    void rotateFoldLines() { firstLabel().rotateFoldLines(); }
    void calculateNewFoldLinesWidth(double d) { firstLabel().calculateNewFoldLinesWidth(d); }
    void calculateNewFoldLinesHeigth(double d) { firstLabel().calculateNewFoldLinesHeigth(d); }

    // What the printer calibration can measure on this stock.
    bool hasCalHorizontal() const { return getColumns() > 1; }
    bool hasCalVertical() const { return getRows() > 1; }
    bool hasCalScale() const { return getRows() > 2; }

    // Whether both describe the same stock: equal IDs decide alone; otherwise
    // maker, category, paper and the card grid to a hundredth of a point.
    bool isEqual(const CTemplateFormat& other) const;

    // ---- Stored forms --------------------------------------------------------------
    // The layout dictionary of the user defaults (lengths in the layout's unit).
    static QVariantMap layoutFormatDataRepresentation(const CTemplateFormat& layout);
    // The same with the five strings always written and the background file:
    // the entries of the custom and recent lists.
    static QVariantMap layoutListRepresentation(const CTemplateFormat& layout);
    // Reads either form, and the keys earlier versions wrote. Never fails.
    static CTemplateFormat layoutFormatFromDataRepresentation(const QVariantMap& dictionary);

    // The card size for display, "85.0x54.0 mm" or "3.5x2.0 in".
    QString sizeString() const;

    // ---- Layout mail ---------------------------------------------------------------------
    // The text of the mail that describes this stock to the developer: what
    // the user fills in, then the layout dictionary in the old plain-text
    // property-list form.
    QString paperMailBody() const;
    // The information key "QVPaperMailURL" followed by the escaped body; an
    // empty URL when that key is not a mailto: address.
    QUrl paperMailUrl() const;
    // Opens that link in the user's mail program; false when there is none
    // or it could not be opened.
    bool sendPaperFormat() const;
    // What opens the link (the desktop's handler unless set; tests set a fake).
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);

    // ---- Card outline ----------------------------------------------------------------
    // The outline of one card: a rounded rectangle, a disc cut flat by the
    // card's sides, or the rectangle, plus the hole of a disc card; even-odd
    // filled, computed in single precision.
    static QPainterPath documentSurfacePathForRect(const QRectF& rect, double cornerRadius,
                                                   double outerDiameter, double innerDiameter,
                                                   bool horizontal);
    QPainterPath documentSurfacePathForRect(const QRectF& rect) const;

    // ---- Sheet preview -----------------------------------------------------------------
    // The sheet's size in points: its own for "Other", else its paper size's.
    QSizeF sheetSize() const;
    // The image size that fits `bounds` with the sheet's proportions.
    static QSize layoutPreviewSize(const CTemplateFormat& layout, const QSizeF& bounds);
    // A small picture of one sheet: paper, card outlines and fold lines, one
    // pixel per unit of `bounds`.
    static QImage layoutPreview(const CTemplateFormat& layout, const QSizeF& bounds);
    // Draws that picture on a painter whose device is `imageSize` pixels.
    static void drawLayoutPreview(QPainter& painter, const CTemplateFormat& layout,
                                  const QSize& imageSize);

    // ---- Predefined layouts ------------------------------------------------------------
    // The built-in stocks, read once from the resource "PWK_Formats.xml";
    // null while the resource cannot be read (the next call tries again).
    static const LayoutList* parseFormatXML();
    // Reads a stock file into a list (what parseFormatXML does for the
    // resource); false when the file cannot be read or parsed at all.
    static bool readFormatFile(const QString& path, LayoutList& out);
    static LayoutPtr layoutFormatByManufacturer(const QString& manufacturer, const QString& id);
    static LayoutPtr findPredefinedLayoutByFormat(const CTemplateFormat& layout);

    // ---- Custom and recent layouts -----------------------------------------------------
    static LayoutList& loadCustomLayouts();
    // Writes the custom list to "CustomPapers.plist", keeping the file's other
    // keys; false (and a log line) when it cannot be written.
    static bool saveCustomLayouts();
    // Loads the list, appends the layout when given, and saves.
    static bool addCustomLayout(const LayoutPtr& layout);
    static LayoutPtr customLayoutFormatByID(const QString& id);
    static LayoutPtr findCustomLayoutByFormat(const CTemplateFormat& layout);
    static LayoutList& loadRecentLayouts();
    static bool saveRecentLayouts();
    // The layout last confirmed in the chooser ("QVRecentLayout"), and storing it.
    static std::optional<CTemplateFormat> currentLayout();
    static void setCurrentLayout(const CTemplateFormat& layout);

    // The custom-layouts file; CCEnvironment::userSettingsPath() unless set.
    static QString customLayoutsFilePath();
    static void setCustomLayoutsFilePath(const QString& path);
    // Forgets the shared lists, so that the next use reads them again (tests,
    // and a change of the resource folder).
    static void resetSharedLayouts();

private:
    CLabelFormat& firstLabel();
    const CLabelFormat* first() const { return _labels.empty() ? nullptr : &_labels.front(); }
    static QVariantMap representation(const CTemplateFormat& layout, bool listForm);

    QString _ID;
    QString _Manufacturer;
    QString _Category;
    QString _Description;
    QString _PageSize;
    int _Template = 0;
    double _PageWidth = 0.0;
    double _PageHeight = 0.0;
    int _Units = 0;
    std::optional<CDDColor> _Color;
    std::optional<QStringList> _Models;
    std::vector<CLabelFormat> _labels;
};
