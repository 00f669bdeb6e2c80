/*
 * Builds the table of key-value properties through which bindings read and write a main window.
 * One table, made on first use, serves every MainWindowKeys object: its getters and setters
 * receive the host on each call and reach that host's window through windowOf(). Reads return the
 * window's state as QVariant, and writes convert the QVariant and pass it to a window setter. Keys
 * are registered first, partly by static helpers of the window controller, and links between them
 * are declared along the way and at the end, so that a change of one key is announced for those
 * that depend on it.
 */
#include "mainwindow/ui/MainWindowKeys.h"

#include "foundation/IArrayController.h"
#include "mainwindow/ZoomMath.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyTable.h"


using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;
using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

// The downcast is unchecked, so the table may only be used with hosts that really are
// MainWindowKeys. The pointer is dereferenced without a test, so the window must exist whenever a
// key is read or written. A const host still yields a mutable window, which lets getters and
// setters share this helper.
CCMainWindowController& windowOf(const PropertyHost& host)
{
    return *static_cast<const MainWindowKeys&>(host).window();
}

} // namespace

MainWindowKeys::MainWindowKeys(CCMainWindowController* window) : PropertyHost(window), m_window(window)
{}

// Keys that propertyTable() registers in one loop with a getter answering notApplicable and a
// setter that drops the value. The list is built on the first call and lives until the program
// ends, so the returned reference stays valid.
const QStringList& MainWindowKeys::pendingActionKeys()
{
    static const QStringList keys = {
        QStringLiteral("searchInternet"),
        QStringLiteral("lockAllGuidelines"),
        QStringLiteral("lockCurrentGuideline"),
        QStringLiteral("currentPageOrientation"),
        QStringLiteral("currentPageSizeX"),
        QStringLiteral("currentPageSizeY"),
    };
    return keys;
}

const PropertyTable& MainWindowKeys::propertyTable() const
{
    // The static initializer runs once, for whichever window asks first. A lambda in here must
    // therefore not capture this or a window, or all later windows would act on the first one.
    static const PropertyTable table = [] {
        PropertyTable t;
        const auto object = [](QObject* o) { return KeyValueCoding::fromObject(o); };
        // The empty setter accepts a write from a binding and ignores it, so the controller can't
        // be replaced through its key.
        t.add(QStringLiteral("selectedComponentsController"),
              [object](const PropertyHost& h) {
                  return object(windowOf(h).selectedComponentsController());
              },
              [](PropertyHost&, const QVariant&) {});
        t.add(QStringLiteral("selectedComponents2Controller"),
              [object](const PropertyHost& h) {
                  return object(windowOf(h).selectedComponents2Controller());
              },
              [](PropertyHost&, const QVariant&) {});
        // "window.toolbar.visible" goes on through the window's own property.
        t.add(QStringLiteral("window"),
              [object](const PropertyHost& h) { return object(&windowOf(h)); });
        // Reads give an invalid QVariant and writes are dropped. The key still matters as the
        // source that currentSide and the two edit modes depend on further down.
        t.add(QStringLiteral("currentDocument"), [](const PropertyHost&) { return QVariant(); },
              [](PropertyHost&, const QVariant&) {});
        t.add(QStringLiteral("fitSizeMode"),
              [](const PropertyHost& h) { return QVariant(qint64(windowOf(h).fitSizeMode())); },
              [](PropertyHost& h, const QVariant& v) {
                  windowOf(h).setFitSizeMode(int(v.toLongLong()));
              });
        const struct
        {
            const char* key;
            int mode;
        } fits[] = {{"zoomFitWidth", ZoomFitWidth},
                    {"zoomFitHeight", ZoomFitHeight},
                    {"zoomFitPage", ZoomFitPage}};
        for (const auto& fit : fits) {
            // Copied to a local so that the lambdas capture the number itself. They outlive both
            // this loop and the fits array, so capturing fit by reference would leave them
            // dangling.
            const int mode = fit.mode;
            t.add(QString::fromLatin1(fit.key),
                  [mode](const PropertyHost& h) {
                      // The state is worked out from the window's current mode and this row's mode
                      // at each read. Nothing is stored per key, so the three zoom keys can't
                      // drift away from fitSizeMode.
                      return QVariant(qint64(ZoomMath::fitKeyValue(windowOf(h).fitSizeMode(), mode)));
                  },
                  [mode](PropertyHost& h, const QVariant& v) {
                      // Menu items bound here send their check state flipped.
                      const int value = KeyValueCoding::isNumber(v) || v.typeId() == QMetaType::Bool
                                            ? int(v.toLongLong())
                                            : 1;
                      // Numbers and booleans keep their value, so true gives 1 and false gives 0;
                      // anything else, such as an invalid QVariant, counts as 1. The row's mode
                      // goes along because the same value means a different fit for each key.
                      windowOf(h).setFitSizeMode(ZoomMath::fitModeForKeyValue(value, mode));
                  });
            // All three keys are computed from fitSizeMode, so setting one of them can change what
            // the others read. Without this link their bindings would keep showing the old state.
            t.dependsOn(QString::fromLatin1(fit.key), {QStringLiteral("fitSizeMode")});
        }
        t.add(QStringLiteral("currentSide"),
              [](const PropertyHost& h) { return QVariant(qint64(windowOf(h).currentSide())); },
              [](PropertyHost& h, const QVariant& v) {
                  windowOf(h).setCurrentSide(int(v.toLongLong()));
              });
        t.add(QStringLiteral("editBackgroundMode"),
              [](const PropertyHost& h) { return QVariant(windowOf(h).editBackgroundMode()); },
              [](PropertyHost& h, const QVariant& v) {
                  windowOf(h).setEditBackgroundMode(KeyValueCoding::boolValue(v));
              });
        t.add(QStringLiteral("editMasterPageMode"),
              [](const PropertyHost& h) { return QVariant(windowOf(h).editMasterPageMode()); },
              [](PropertyHost& h, const QVariant& v) {
                  windowOf(h).setEditMasterPageMode(KeyValueCoding::boolValue(v));
              });
        t.add(QStringLiteral("showForegroundObjects"),
              [](const PropertyHost& h) { return windowOf(h).showForegroundObjects(); },
              [](PropertyHost& h, const QVariant& v) {
                  windowOf(h).setShowForegroundObjects(KeyValueCoding::boolValue(v));
              });
        t.add(QStringLiteral("fullScreenMode"),
              [](const PropertyHost& h) { return QVariant(qint64(windowOf(h).fullScreenMode())); },
              [](PropertyHost& h, const QVariant& v) {
                  // Reading gives an integer, while writing goes through boolValue() and so only
                  // tells on from off.
                  windowOf(h).setFullScreenMode(KeyValueCoding::boolValue(v));
              });
        // Runs before the more specific registrations below, which include searchInternet, a key
        // that is also in this list.
        for (const QString& key : pendingActionKeys()) {
            t.add(key, [](const PropertyHost&) { return BindingMarker::notApplicable(); },
                  [](PropertyHost&, const QVariant&) {});
        }
        // Sizes, orientation, guideline locks and layout elements.
        CCMainWindowController::addPageKeys(t);
        CCMainWindowController::addSmartFieldKeys(t);
        // The keyword sheet of the internet image search: there once the
        // picture catalogs' library opens it.
        t.add(QStringLiteral("searchInternet"),
              [](const PropertyHost&) {
                  // The opener is checked on every read, not when the table is built, so the key
                  // becomes applicable as soon as an opener is present. The setter ignores the
                  // written value: any write triggers the action.
                  return CCMainWindowController::hasSearchInternetSheetOpener()
                             ? QVariant()
                             : BindingMarker::notApplicable();
              },
              [](PropertyHost& h, const QVariant&) { windowOf(h).setSearchInternet(); });
        // These helpers add to the same local table, so they have to run before it is returned and
        // becomes const.
        CCMainWindowController::addEditingKeys(t);
        CCMainWindowController::addPictureKeys(t);
        CCMainWindowController::addDataFileKeys(t);

        // Which keys a change of another key announces as well.
        const QStringList byControllers2 = {
            QStringLiteral("alignComponentsLeft"),
            QStringLiteral("alignComponentsRight"),
            QStringLiteral("alignComponentsTop"),
            QStringLiteral("alignComponentsBottom"),
            QStringLiteral("alignComponentsCenterVertically"),
            QStringLiteral("alignComponentsCenterHorizontally"),
            QStringLiteral("alignComponentsToHDocumentCenter"),
            QStringLiteral("alignComponentsToVDocumentCenter"),
            QStringLiteral("distributeComponentsSpacingHorizontally"),
            QStringLiteral("distributeComponentsSpacingVertically"),
            QStringLiteral("distributeComponentsCenterHorizontally"),
            QStringLiteral("distributeComponentsCenterVertically"),
        };
        // The first argument is the dependent key and the list holds its sources: a change of
        // selectedComponents2Controller also announces alignComponentsLeft and the rest, so their
        // bindings read again after the selection changes.
        for (const QString& key : byControllers2)
            t.dependsOn(key, {QStringLiteral("selectedComponents2Controller")});
        const QStringList byControllers = {
            QStringLiteral("openImageEditorDialog"),  QStringLiteral("openImageGenerator"),
            QStringLiteral("openDataFileForFileField"), QStringLiteral("openDataFileForBarcode"),
            QStringLiteral("openSmartFieldEditor"),   QStringLiteral("groupSelectedComponents"),
            QStringLiteral("ungroupSelectedGroups"),
        };
        for (const QString& key : byControllers)
            t.dependsOn(key, {QStringLiteral("selectedComponentsController")});
        // Orientation follows from both sizes: going from 210 by 297 to 297 by 210 turns the page,
        // so either size has to announce it.
        t.dependsOn(QStringLiteral("currentPageOrientation"),
                    {QStringLiteral("currentPageSizeX"), QStringLiteral("currentPageSizeY")});
        // The sizes belong to the side being shown. Together with the neighbouring links this
        // forms a chain from currentDocument to currentSide, then to the sizes and on to the
        // orientation.
        t.dependsOn(QStringLiteral("currentPageSizeX"), {QStringLiteral("currentSide")});
        t.dependsOn(QStringLiteral("currentPageSizeY"), {QStringLiteral("currentSide")});
        for (const char* key : {"currentSide", "editBackgroundMode", "editMasterPageMode"})
            t.dependsOn(QString::fromLatin1(key), {QStringLiteral("currentDocument")});
        t.dependsOn(QStringLiteral("showForegroundObjects"), {QStringLiteral("editBackgroundMode")});
        return t;
    }();
    return table;
}

