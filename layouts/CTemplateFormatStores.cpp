// The shared lists of layouts: the built-in stocks read from the resource,
// the user's custom layouts in "CustomPapers.plist", and the recently used
// and current layouts in the user defaults.

#include "layouts/CTemplateFormat.h"

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "foundation/MeasurementUnits.h"
#include "layouts/LayoutSheetCheck.h"
#include "layouts/LayoutXml.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// State shared by all the static functions below. A null list pointer means "not loaded yet",
// while an empty list counts as loaded and is not read again.
struct SharedLayouts
{
    std::unique_ptr<LayoutList> predefined;
    std::unique_ptr<LayoutList> custom;
    std::unique_ptr<LayoutList> recent;
    // Entries of the custom layouts file that are refused (their grid does
    // not fit their sheet): left out of the list, but written back as they
    // came, so that saving the list loses nothing of the user's file.
    QVariantList refusedCustom;
    // Empty means the default path from CCEnvironment.
    QString customPath;
};

SharedLayouts& shared()
{
    static SharedLayouts lists;
    return lists;
}

const QString kCustomKey = QStringLiteral("QVCustomLayout");
const QString kRecentKey = QStringLiteral("QVRecentLayouts");
const QString kCurrentKey = QStringLiteral("QVRecentLayout");

// The number setUnits takes: 1 for inches, 0 for every other unit.
int unitsOf(cardUnits unit)
{
    return unit == cardUnitsInches ? 1 : 0;
}

float length(const QString& text, cardUnits* unit = nullptr)
{
    return GetFloatFromCFStringWithUnits(text, unit);
}

// Builds one label from a card element. The layout is passed in because the card's width also
// decides the layout's units. Elements with other names are ignored.
CLabelFormat readCard(const layoutxml::Element& card, CTemplateFormat& layout)
{
    CLabelFormat label;
    for (const layoutxml::Element& e : card.children) {
        if (e.is("FoldLines")) {
            // A fold line that leaves out a coordinate keeps the previous one's.
            FoldLineList lines;
            _foldLine current;
            for (const layoutxml::Element& line : e.children) {
                for (const layoutxml::Element& c : line.children) {
                    const QString* text = layoutxml::content(c);
                    if (!text)
                        continue;
                    if (c.is("X1"))
                        current.x1 = length(*text);
                    else if (c.is("Y1"))
                        current.y1 = length(*text);
                    else if (c.is("X2"))
                        current.x2 = length(*text);
                    else if (c.is("Y2"))
                        current.y2 = length(*text);
                }
                // Added even when the line gave no coordinate at all; it then repeats the line
                // before it.
                lines.push_back(current);
            }
            label.setFoldLines(lines);
            continue;
        }
        // An element without content is skipped, so the label keeps the value it was constructed
        // with.
        const QString* text = layoutxml::content(e);
        if (!text)
            continue;
        cardUnits unit = cardUnitsMillimeters;
        if (e.is("LabelType")) {
            // Every stock of the file is a plain card sheet.
        } else if (e.is("BackgroundFile")) {
            label.setBackgroundFile(*text);
        } else if (e.is("LabelDescription")) {
            label.setDescription(*text);
        } else if (e.is("LeftMargin")) {
            label.setLeftMargin(length(*text));
        } else if (e.is("TopMargin")) {
            label.setTopMargin(length(*text));
        } else if (e.is("Width")) {
            // Of the card's lengths only the width reports its unit. With several cards, the last
            // width read decides the layout's units.
            label.setWidth(length(*text, &unit));
            layout.setUnits(unitsOf(unit));
        } else if (e.is("Height")) {
            label.setHeight(length(*text));
        } else if (e.is("InnerDiameter")) {
            label.setInnerDiameter(length(*text));
        } else if (e.is("OuterDiameter")) {
            label.setOuterDiameter(length(*text));
        } else if (e.is("CornerRadius")) {
            label.setCornerRadius(length(*text));
        } else if (e.is("Columns")) {
            label.setColumns(GetIntFromCFString(*text));
        } else if (e.is("Rows")) {
            label.setRows(GetIntFromCFString(*text));
        } else if (e.is("HSpace")) {
            label.setHSpace(length(*text));
        } else if (e.is("VSpace")) {
            label.setVSpace(length(*text));
        }
    }
    return label;
}

// Reads "red,green,blue" on a scale of 0 to 255 into an opaque colour: "255,128,0" gives 1.0,
// about 0.502 and 0.0. Fewer than three parts give no colour, parts after the third are ignored,
// and a part that is no number counts as 0.
std::optional<CDDColor> readColor(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3)
        return std::nullopt;
    auto part = [&](int i) {
        const double v = parts[i].trimmed().toDouble();
        return static_cast<float>(v / 255.0);
    };
    return CDDColor(part(0), part(1), part(2), 1.0f);
}

// Turns a stored array into layouts, keeping their order. A missing value is an ordinary empty
// list and gives no warning; a value of another type gives one. The text in what only labels the
// warnings.
LayoutList readList(const QVariant& value, const char* what, QVariantList* refused = nullptr)
{
    LayoutList list;
    if (!value.isValid())
        return list;
    if (value.typeId() != QMetaType::QVariantList) {
        qWarning() << what << "is not a list of layouts; ignored";
        return list;
    }
    const QVariantList entries = value.toList();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].typeId() != QMetaType::QVariantMap) {
            qWarning() << what << "entry" << i << "is not a layout dictionary; skipped";
            continue;
        }
        auto layout = std::make_shared<CTemplateFormat>(
            CTemplateFormat::layoutFormatFromDataRepresentation(entries[i].toMap()));
        // An empty problem text means the layout fits its sheet. Only dictionaries that fail this
        // check are handed back through refused, in their stored form; entries of another type are
        // not.
        if (const QString problem = layoutSheetProblem(*layout); !problem.isEmpty()) {
            qWarning().noquote() << what << "entry" << i << "skipped:" << problem;
            if (refused)
                refused->append(entries[i]);
            continue;
        }
        list.push_back(std::move(layout));
    }
    return list;
}

} // namespace

// ---- Predefined layouts -----------------------------------------------------------

bool CTemplateFormat::readFormatFile(const QString& path, LayoutList& out)
{
    // Cleared before reading, so a failed read leaves the caller an empty list and not an old one.
    out.clear();
    std::vector<layoutxml::Element> entries;
    if (!layoutxml::readEntries(path, entries))
        return false;
    out.clear();
    out.reserve(entries.size());
    for (const layoutxml::Element& entry : entries) {
        if (!entry.hasContent)
            continue;
        auto layout = std::make_shared<CTemplateFormat>();
        for (const layoutxml::Element& e : entry.children) {
            if (e.is("Labels")) {
                for (const layoutxml::Element& card : e.children) {
                    // The card may set the units of this layout while it is read, so the layout
                    // must exist before its cards.
                    if (card.hasContent)
                        layout->addLabel(readCard(card, *layout));
                }
                continue;
            }
            if (e.is("Models")) {
                // Each description found one level below a model element becomes a model name of
                // its own.
                for (const layoutxml::Element& model : e.children) {
                    for (const layoutxml::Element& d : model.children) {
                        if (d.is("Description") && d.hasContent)
                            layout->addModel(d.text);
                    }
                }
                continue;
            }
            const QString* text = layoutxml::content(e);
            if (!text)
                continue;
            // Stays millimetres unless length reports another unit for this element.
            cardUnits unit = cardUnitsMillimeters;
            if (e.is("Manufacturer")) {
                layout->setManufacturer(*text);
            } else if (e.is("ID")) {
                layout->setID(*text);
            } else if (e.is("Category")) {
                layout->setCategory(*text);
            } else if (e.is("Description")) {
                layout->setDescription(*text);
            } else if (e.is("PageSize")) {
                layout->setPageSize(*text);
            } else if (e.is("PageWidth") || e.is("PageHeight")) {
                const double v = length(*text, &unit);
                if (e.is("PageWidth"))
                    layout->setPageWidth(v);
                else
                    layout->setPageHeight(v);
                // Explicit dimensions without a page size name make the page "Other". A PageSize
                // element that comes later in the entry still replaces that name.
                if (layout->PageSize().isEmpty())
                    layout->setPageSize(QStringLiteral("Other"));
                // Page width, page height and card width all set the units, so the last of them in
                // file order wins: a page in inches followed by a card width in millimetres ends
                // with 0.
                layout->setUnits(unitsOf(unit));
            } else if (e.is("Template")) {
                layout->setTemplate(GetIntFromCFString(*text));
            } else if (e.is("Color")) {
                if (auto color = readColor(*text))
                    layout->setColor(color);
            }
        }
        // A stock that does not fit its sheet is dropped with a warning. The other stocks are
        // still read and the function still returns true.
        if (const QString problem = layoutSheetProblem(*layout); !problem.isEmpty()) {
            qWarning().noquote() << path << ":" << problem;
            continue;
        }
        out.push_back(std::move(layout));
    }
    return true;
}

// Reads the built-in stocks on first use and returns the cached list afterwards. The list is
// stored only after a successful read, so after a failure the result is null and the next call
// tries again. The pointer is valid until resetSharedLayouts.
const LayoutList* CTemplateFormat::parseFormatXML()
{
    SharedLayouts& s = shared();
    if (!s.predefined) {
        auto list = std::make_unique<LayoutList>();
        const QString path =
            ApplicationBundle::resourcesPath() + QStringLiteral("/layouts/PWK_Formats.xml");
        if (!readFormatFile(path, *list))
            return nullptr;
        s.predefined = std::move(list);
    }
    return s.predefined.get();
}

namespace {

// Stocks renamed since documents and settings began to name them: the name a
// document may still hold, and the stock's name now.
QString currentStockID(const QString& id)
{
    // Its grid has always held ten tags; the name said twelve.
    if (id == QLatin1String("Your Own - 12 Name Tags (70*50 mm)"))
        return QStringLiteral("Your Own - 10 Name Tags (70*50 mm)");
    // Every other name is passed through unchanged.
    return id;
}

} // namespace

// Finds a built-in stock by exact maker and ID, loading the stocks if needed. Only null strings
// are turned away at once; an empty string is compared like any other. The result is the shared
// object from the list, not a copy.
LayoutPtr CTemplateFormat::layoutFormatByManufacturer(const QString& manufacturer,
                                                      const QString& id)
{
    if (manufacturer.isNull() || id.isNull())
        return nullptr;
    // The old name is translated once before the search, because the list holds only present
    // names. A document that names the stock with 12 tags thus finds the one with 10.
    const QString current = currentStockID(id);
    if (const LayoutList* list = parseFormatXML()) {
        for (const LayoutPtr& layout : *list) {
            if (layout->Manufacturer() == manufacturer && layout->ID() == current)
                return layout;
        }
    }
    return nullptr;
}

// Searches by isEqual instead of by name. It does not load the stocks, so the result is null until
// parseFormatXML has succeeded.
LayoutPtr CTemplateFormat::findPredefinedLayoutByFormat(const CTemplateFormat& format)
{
    if (const LayoutList* list = shared().predefined.get()) {
        for (const LayoutPtr& layout : *list) {
            if (layout->isEqual(format))
                return layout;
        }
    }
    return nullptr;
}

// ---- Custom layouts ---------------------------------------------------------------------

QString CTemplateFormat::customLayoutsFilePath()
{
    const QString& path = shared().customPath;
    return path.isEmpty() ? CCEnvironment::userSettingsPath() : path;
}

// Changes only the path. A custom list already in memory stays as it is and would be saved to the
// new path, so call this before the first load or follow it with resetSharedLayouts.
void CTemplateFormat::setCustomLayoutsFilePath(const QString& path)
{
    shared().customPath = path;
}

// Loads the custom layouts once and then returns the same list, so changes made through the
// reference are what saveCustomLayouts writes. There is a list even when nothing could be read.
// The reference is valid until resetSharedLayouts.
LayoutList& CTemplateFormat::loadCustomLayouts()
{
    SharedLayouts& s = shared();
    if (s.custom)
        return *s.custom;
    QVariant array;
    const QString path = customLayoutsFilePath();
    bool fromFile = false;
    if (QFileInfo::exists(path)) {
        const platform::plist::ReadResult file =
            platform::plist::readFile(path, platform::plist::Root::Dictionary);
        if (!file.ok())
            qWarning().noquote() << "Custom layouts could not be read from" << path << ":"
                                 << file.error;
        else if (file.value.toMap().contains(kCustomKey)) {
            // The presence of the key decides, not what it holds: an empty list in the file is a
            // valid answer and must not bring back layouts from the old settings. An unreadable
            // file or one without the key does fall back to them.
            array = file.value.toMap().value(kCustomKey);
            fromFile = true;
        }
    }
    // Earlier versions kept the list in the application's settings.
    if (!fromFile)
        array = platform::UserDefaults::standardUserDefaults().objectForKey(kCustomKey);
    // readList appends to this list, so entries from an earlier load must go first or they would
    // be saved twice.
    s.refusedCustom.clear();
    s.custom = std::make_unique<LayoutList>(readList(array, "Custom layout list", &s.refusedCustom));
    return *s.custom;
}

// Writes the custom layouts into their file and returns false, with a warning, if any step fails.
// The list in memory is not changed by a failure.
bool CTemplateFormat::saveCustomLayouts()
{
    SharedLayouts& s = shared();
    // Without this, a save before the first load would replace the user's stored layouts with an
    // empty list.
    if (!s.custom)
        loadCustomLayouts();
    QVariantList array;
    for (const LayoutPtr& layout : *s.custom)
        array.append(layoutListRepresentation(*layout));
    // Appends the entries one by one, not as a nested list. Refused entries therefore move behind
    // the accepted ones in the file.
    array.append(s.refusedCustom);

    const QString path = customLayoutsFilePath();
    QVariantMap root;
    // The file is read again so that its other keys survive; only the custom layout key is
    // replaced below.
    if (QFileInfo::exists(path)) {
        const platform::plist::ReadResult file =
            platform::plist::readFile(path, platform::plist::Root::Dictionary);
        if (file.ok()) {
            root = file.value.toMap();
        } else {
            // Keep the damaged file for the user instead of overwriting it.
            const QString aside = path + QStringLiteral(".unreadable");
            // QFile::rename does not overwrite an existing file, so a copy set aside earlier has
            // to go first. Only the latest unreadable file is kept.
            QFile::remove(aside);
            if (!QFile::rename(path, aside)) {
                qWarning().noquote() << "Custom layouts not saved: the unreadable file" << path
                                     << "could not be moved aside";
                // Stops before anything is written, which leaves the unreadable file in its place.
                return false;
            }
            qWarning().noquote() << "Unreadable custom layouts file kept as" << aside;
        }
    }
    // After an unreadable file was moved aside, or when there was none, root is empty and the new
    // file holds this key alone.
    root.insert(kCustomKey, array);
    // The folder may not exist at the first save; mkpath also succeeds when it is already there.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "Custom layouts not saved: cannot create" << folder;
        return false;
    }
    QString error;
    if (!platform::plist::writeFile(path, root, platform::plist::Format::Xml, &error)) {
        qWarning().noquote() << "Custom layouts not saved to" << path << ":" << error;
        return false;
    }
    return true;
}

// Adds the layout to the end of the shared list and saves at once. The list shares the caller's
// object and duplicates are not looked for. A null layout adds nothing but the save still runs. If
// saving fails, the layout stays in the list in memory.
bool CTemplateFormat::addCustomLayout(const LayoutPtr& layout)
{
    LayoutList& list = loadCustomLayouts();
    if (layout)
        list.push_back(layout);
    return saveCustomLayouts();
}

// Loads the custom layouts if needed and returns the first with this ID, so of two layouts with
// one ID the earlier is found.
LayoutPtr CTemplateFormat::customLayoutFormatByID(const QString& id)
{
    if (id.isNull())
        return nullptr;
    for (const LayoutPtr& layout : loadCustomLayouts()) {
        if (layout->ID() == id)
            return layout;
    }
    return nullptr;
}

// Like findPredefinedLayoutByFormat, looks only at a list already in memory and does not load one.
LayoutPtr CTemplateFormat::findCustomLayoutByFormat(const CTemplateFormat& format)
{
    if (const LayoutList* list = shared().custom.get()) {
        for (const LayoutPtr& layout : *list) {
            if (layout->isEqual(format))
                return layout;
        }
    }
    return nullptr;
}

// ---- Recent and current layouts -------------------------------------------------------

LayoutList& CTemplateFormat::loadRecentLayouts()
{
    SharedLayouts& s = shared();
    if (s.recent)
        return *s.recent;
    // Loaded here even if no recent entry is stored, so that the searches by format have these
    // lists to look in afterwards.
    parseFormatXML();
    loadCustomLayouts();
    auto recent = std::make_unique<LayoutList>();
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(kRecentKey);
    // Only the maker and ID of a stored entry matter: it names a layout of
    // the other lists, whose object the recent list shares.
    for (const LayoutPtr& entry : readList(stored, "Recent layout list")) {
        // Built-in stocks take precedence. Custom layouts are matched by ID alone, so the stored
        // maker does not matter for them. An entry found in neither list is left out.
        LayoutPtr found = layoutFormatByManufacturer(entry->Manufacturer(), entry->ID());
        if (!found)
            found = customLayoutFormatByID(entry->ID());
        if (found)
            recent->push_back(found);
    }
    s.recent = std::move(recent);
    return *s.recent;
}

// Going through loadRecentLayouts first keeps a save before the first load from emptying the
// stored list. Entries that were not found on loading are gone from the settings after this.
bool CTemplateFormat::saveRecentLayouts()
{
    QVariantList array;
    for (const LayoutPtr& layout : loadRecentLayouts())
        array.append(layoutListRepresentation(*layout));
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(array, kRecentKey);
    return defaults.synchronize();
}

// Returns an independent copy built from the settings, not an object of the shared lists. It is
// not checked against its sheet here. No value, or one that is not a dictionary, gives none.
std::optional<CTemplateFormat> CTemplateFormat::currentLayout()
{
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(kCurrentKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return layoutFormatFromDataRepresentation(stored.toMap());
}

// Stores the full data of the layout and not just its name, so it can be restored even if no list
// contains it any more.
void CTemplateFormat::setCurrentLayout(const CTemplateFormat& layout)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(layoutFormatDataRepresentation(layout), kCurrentKey);
    defaults.synchronize();
}

// Makes the next use read everything again. List references and pointers returned earlier become
// invalid, while a LayoutPtr held elsewhere keeps its layout alive. Unsaved changes to the lists
// are lost; the custom path is kept.
void CTemplateFormat::resetSharedLayouts()
{
    SharedLayouts& s = shared();
    s.predefined.reset();
    s.custom.reset();
    s.refusedCustom.clear();
    s.recent.reset();
}
