#pragma once

// The application environment: the one place that knows the application's
// settings, where its files are, the private folder that holds the pictures
// of open documents, the web links, and the few values that live only for
// the run (the terminate flag of background tasks among them).
//
// Settings are read from the standard user defaults on every call, so a
// change made anywhere is seen by the next reader; most readers store their
// default the first time they find the key absent. Everything runs on the
// main thread except the terminate flag and the import record counters,
// which a background task's thread also writes and polls.
//
// The product's own class, CAEnvironment, adds what only the product knows;
// the process's one environment object is CAEnvironment::sharedEnvironment().

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <cstdint>
#include <functional>

class ICoreImageFilter;

// Posted on the default notification centre by setMeasurementUnits(); the
// object is the new unit as an integer.
inline const QString MeasurementUnitsChangedNotify =
    QStringLiteral("MeasurementUnitsChangedNotify");

class CCEnvironment
{
public:
    CCEnvironment();
    virtual ~CCEnvironment();
    CCEnvironment(const CCEnvironment&) = delete;
    CCEnvironment& operator=(const CCEnvironment&) = delete;

    // --- Operations only the product's class answers ---------------------

    // Throw NotCorrectSubclassing; callers address CAEnvironment.
    [[noreturn]] static CCEnvironment& sharedEnvironment();
    [[noreturn]] static QString productDocumentType();
    // The product's label of a text category (CAEnvironment's answer).
    static QString getLabelFromTextCategory(int category);

    // The product's table of text categories (CAEnvironment's answer).
    static QVariantList textCategoryTypes();

    // Menus and toolbars show the items that lead to the maker's text-art product.
    static bool showScriptaneInterfaceElements() { return true; }

    // --- Values of the run (never stored) --------------------------------

    bool fixAspectRatio() const { return m_fixAspectRatio; }
    void setFixAspectRatio(bool value) { m_fixAspectRatio = value; }

    bool noAssistantRunMode() const { return m_noAssistantRunMode; }
    void setNoAssistantRunMode(bool value) { m_noAssistantRunMode = value; }

    bool loadAutoSavedFiles() const { return m_loadAutoSavedFiles; }
    void setLoadAutoSavedFiles(bool value) { m_loadAutoSavedFiles = value; }

    bool isAutoSavedDialogRunning() const { return m_isAutoSavedDialogRunning; }
    void setIsAutoSavedDialogRunning(bool value) { m_isAutoSavedDialogRunning = value; }

    quint32 currentImportRecordIndex() const { return m_currImportRecordIndex.load(); }
    void setCurrentImportRecordIndex(quint32 index) { m_currImportRecordIndex.store(index); }

    quint32 importRecordCount() const { return m_importRecordCount.load(); }
    void setImportRecordCount(quint32 count) { m_importRecordCount.store(count); }

    // Asks a running background task or scripted import to stop. Any thread
    // may set and poll it. Clearing it also sets the import record index and
    // count to 0, as a new task starts from the beginning.
    bool isTerminateScriptExecutionFlag() const { return m_terminateScriptExecutionFlag.load(); }
    void setTerminateScriptExecutionFlag(bool value);

    // --- Stored settings of the object -----------------------------------

    // "QVapplicationLaunchCount": 0 when absent.
    qint64 applicationLaunchCount() const;
    void setApplicationLaunchCount(qint64 count);

    // "QVCheckSpellingAsYouTypeOnDefault": YES when absent (not written).
    bool checkSpellingAsYouTypeOnDefault() const;
    void setCheckSpellingAsYouTypeOnDefault(bool value);

    // --- Stored settings --------------------------------------------------

    // "QVColorPanelVisible", "QVFontPanelVisible": NO, written when absent.
    static bool colorPanelVisible();
    static void setColorPanelVisible(bool visible);
    static bool fontPanelVisible();
    static void setFontPanelVisible(bool visible);

    // "QVMeasurementUnits", a cardUnits value. A stored number gives its
    // integer value, anything else stored gives 1 (inches); when absent the
    // system's preference decides (see systemMeasurementUnits) and nothing is
    // written.
    static int measurementUnits();
    // Stores the unit and posts MeasurementUnitsChangedNotify.
    static void setMeasurementUnits(int unit);

    // The system's preferred unit: "AppleMeasurementUnits" when the settings
    // hold it (given on purpose, like the command line), else the locale:
    // "Inches" gives 1, "Centimeters" gives 0 (compared ignoring case),
    // anything else, no preference included, gives 1.
    static int systemMeasurementUnits();
    // The preference a locale expresses: "Centimeters" for metric locales,
    // "Inches" for imperial ones, a null string for the C locale, which
    // expresses none.
    static QString measurementPreferenceOfLocale(const QLocale& locale);

    // "QVDefaultFont": the stored font, else the application font at 10
    // points (not written).
    static QFont defaultFont();
    static void setDefaultFont(const QFont& font);

    // "QVLockedLayoutGuidelineColor" (default red, green, blue 0.1, alpha 0.6)
    // and "QVUnlockedLayoutGuidelineColor" (default blue 1.0, alpha 0.8); the
    // default is written when the key is absent or does not hold a colour.
    static QColor lockedLayoutGuidelineColor();
    static void setLockedLayoutGuidelineColor(const QColor& color);
    static QColor unlockedLayoutGuidelineColor();
    static void setUnlockedLayoutGuidelineColor(const QColor& color);

    // "QVEdgeComponentsSnapping" (YES) and "QVCenterComponentsSnapping" (NO),
    // written when absent.
    static bool edgeComponentsSnapping();
    static void setEdgeComponentsSnapping(bool value);
    static bool centerComponentsSnapping();
    static void setCenterComponentsSnapping(bool value);

    // "QVNeedShowWellcomeWindow": YES, written when absent.
    static bool isNeedShowWellcomeWindow();
    static void setNeedShowWellcomeWindow(bool value);

    // "PictureViewItemId": "photos" when absent. A null string is ignored;
    // otherwise the value is stored and written out at once.
    static QString pictureViewItemId();
    static void setPictureViewItemId(const QString& itemId);

    // "QVAutosavingDelay" in seconds: 300, written when absent. The setter
    // stores whole seconds and hands the exact delay to the document
    // controller.
    static qint64 autosavingDelay();
    static void setAutosavingDelay(double seconds);

    // "QVPrefferedDefaultAddressSource", an addressType: 1 (work), written
    // when absent.
    static qint64 preferredDefaultAddressSource();
    static void setPreferredDefaultAddressSource(qint64 source);

    // "QVSaveAsTemplate": NO, written when absent; YES while a template is saved.
    static bool saveAsTemplate();
    static void setSaveAsTemplate(bool value);

    // "QVRenderCurrentPageOnly": YES, written when absent.
    static bool renderCurrentPageOnly();
    static void setRenderCurrentPageOnly(bool value);

    // "QVCalibration": printer name to that printer's calibration settings.
    // The getter answers an invalid value when there is none; the setter (to
    // which an invalid value means "none") and the reset write the settings
    // out at once.
    static QVariant getCalibrationSettingsForPrinter(const QString& printer);
    static void setCalibrationSettings(const QVariant& settings, const QString& printer);
    static void resetCalibrationSettingsForPrinter(const QString& printer);

    // "QVOrderFirstName" (0 first name first, 1 last name first) and
    // "QVOrderAddressMore" (0, 1 or 2): 0 when absent or not a number. The
    // setters also ask every open document to redraw.
    static qint64 orderFirstName();
    static void setOrderFirstName(qint64 order);
    static qint64 orderAddressMore();
    static void setOrderAddressMore(qint64 order);

    // "QVImportMediaItemId": "contacts", "clipart" or "picture"; "contacts"
    // when absent and "clipart" for any other stored value.
    static QString catalogDesignItemId();
    static void setCatalogDesignItemId(const QString& itemId);

    // "QVContactsViewItemId" ("addressBook") and "QVClipartViewItemId"
    // ("clipart"). The setters ignore a null string and write out at once.
    static QString contactsViewItemId();
    static void setContactsViewItemId(const QString& itemId);
    static QString clipartViewItemId();
    static void setClipartViewItemId(const QString& itemId);

    // "QVAllowAlternativeAddress", "QVUseVCardFormat" and
    // "QVConvertToLinearAddress": YES, written when absent.
    static bool isAllowAlternativeAddress();
    static void setAllowAlternativeAddress(bool value);
    static bool isUseVCardFormat();
    static void setUseVCardFormat(bool value);
    static bool isConvertToLinearAddress();
    static void setConvertToLinearAddress(bool value);

    // Plain pass-throughs to the user defaults and the information dictionary.
    static QVariant objectForUserDefaultsKey(const QString& key);
    static QVariant objectForInfoPlistKey(const QString& key);

    // --- The application ---------------------------------------------------

    // "CFBundleVersion" of the information dictionary, stamped into documents.
    static QString bundleVersion();
    // The "CFBundleVersion" this program was built with, for when the
    // information file cannot be read.
    static int builtInBundleVersion();
    // "CFBundleName" cut before its first decimal digit and trimmed.
    static QString bundleNameWithoutNumber();
    // The same cut for any name.
    static QString nameWithoutNumber(const QString& name);

    // --- Folders and files -------------------------------------------------
    // Paths carry no trailing separator. No path operation creates a folder
    // except tempPath(), whose folder exists as long as the path is handed out.

    // "QVSharedContentLibraryPath" with symbolic links resolved; when absent,
    // the maker's folder in the system-wide data folder.
    static QString sharedContentLibraryPath();
    // Whether the clip art comes from the application's resources (YES) or
    // the shared library (NO): NO only when the shared library's full-text
    // index is larger than 1,000,000 bytes. Decided on the first call.
    static bool clipartIndicesFromBundle();
    static QString contentLibraryPath();
    static QString clipArtPath();
    static QString thumbClipArtPath();
    QString clipArtIndexPath() const;
    QString clipArtCategoriesIndexPath() const;
    static QString bundleClipArtPath();
    static QString maskPath();
    static QString thumbMaskPath();
    static QString picturePath();
    static QString postArtPath();
    static QString basicShapePath();
    static QString templatePath();
    static QString predefinedGeneratorsPath();
    // The application's own data folder in the user's data folder, named by
    // "CFBundleExecutable".
    static QString appLocalPath();
    static QString userTemplatesPath();
    static QString generatorsPath();
    static QString userSettingsPath();

    // Forgets what was decided once per run (the content library), so that
    // the next call decides again.
    static void resetRunChoices();

    // The path a symbolic link points to, following chains of links; the path
    // itself when it is no link or the link cannot be resolved; a null string
    // for a null string.
    static QString resolvedPathForAlias(const QString& path);

    // --- The temporary picture folder -----------------------------------------
    // Pictures of open documents keep their bytes here. The folder is private
    // to the user (mode 0700) under an unguessable name, made on first use and
    // removed with everything in it when the application ends. Names handed to
    // these operations are plain file names: a name with a separator, "." or
    // ".." is refused.

    // The folder; a null string when it cannot be made.
    static QString tempPath();
    // Removes the folder now (after every document has closed); the next use
    // makes a new one.
    static void removeTempPath();

    // A number from 0 to 98, fixed for the run.
    static int baseRandomNumber();
    // "si<base>-<n>", n counting up from 0 with every call.
    static QString tempFileGUID();
    // The temporary folder + the first of name, stem-1.ext, stem-2.ext, ...
    // (stem-1, stem-2, ... for a name without extension) that does not exist
    // in the folder; a null string for a refused name.
    static QString nextTempFileGUID(const QString& name, const QString& folder);
    // YES when the file of the same name in the temporary folder is a copy
    // this run made of that very file (copyFilePathToTempFilePath), and
    // neither changed since: same identity on the disk, size and
    // modification time (neither link followed). Another document's file of
    // the same name, size and time is not it.
    static bool isValidateTempFileGUID(const QString& path);
    // The same for a copy of any name: whether the copy holds the bytes the
    // file at the path holds now.
    static bool isTempFileCopyOf(const QString& name, const QString& path);
    // Whether the copy (unchanged since) was made from the path or saved to
    // it, whatever became of that file since.
    static bool isTempFileCopiedFrom(const QString& name, const QString& path);
    // The file at the path was just written with the bytes of the copy (a
    // document saved it into its package).
    static void noteTempFileCopiedTo(const QString& name, const QString& path);
    // The copy holds the data of the picture with this reference (which
    // names no file of its own, or another one).
    static void noteTempFileStandsFor(const QString& name, const QString& reference);
    // A number that changes whenever what this run knows of its copies
    // changes (a copy made, removed or noted as saved somewhere). The copies
    // live in the run's own private folder, where nothing else writes.
    static std::uint64_t tempCopiesGeneration();
    // Makes the destination folder (one level) and copies the source into it
    // under its own file name; an existing file of that name makes it fail.
    static bool copyFilePath(const QString& source, const QString& destinationFolder);
    // NO without copying when the temporary folder already holds a file of
    // the source's name; otherwise copyFilePath() into it.
    static bool copyToTempPath(const QString& source);
    // Copies the source into the temporary folder under the name and gives
    // the copy the source's modification time; YES when both succeeded.
    static bool copyFilePathToTempFilePath(const QString& source, const QString& name);
    // Deletes the file of that name from the temporary folder when it is
    // there; NO only for a refused name.
    static bool removeFilePathFromTempPath(const QString& name);

    // True for a plain file name: not empty, no separator, not "." or "..".
    static bool isPlainFileName(const QString& name);

    // --- Pictures and the image-effects plug-in ------------------------------

    // The full-size picture of a clip-art name, shared under "FULLSIZE_" +
    // name: from the named images when there, else read from the clip-art
    // folder (or the application's own) and registered. A null image for an
    // empty or refused name and for a file that cannot be read.
    static QImage loadFullSizedImage(const QString& name);

    // The plug-in file: "CIFPlugInPath" of the settings when it holds an
    // absolute local path, else the built-in plug-in named by the information
    // dictionary when that file exists, else a null string.
    QString plugInCIFPath() const;
    // Loads the plug-in and answers its filter object, or null when there is
    // no plug-in or it is no image filter.
    ICoreImageFilter* createCIFPlugInInstance() const;
    // The run's one filter object, made on the first call that succeeds.
    static ICoreImageFilter* sharedCIFInstance();

    // --- Web links -----------------------------------------------------------
    // Each opens an https address of the information dictionary in the
    // browser; nothing opens when the key is missing or no https address.

    static void gotoHomePage();
    static void gotoScriptane();
    static void gotoImbrilo();
    static void gotoUsefulResources();
    // Also logs "Error connecting to the paper selling server" when it
    // cannot open.
    static void buyPaper();
    // A mail to the support address with the name and version as subject.
    static void sendFeedBack();
    // The web's image search for the text, after a notice the user can turn
    // off ("NeedShowGoogleImageSearchAlert").
    static void gotoGoogleImageSearch(const QString& text);
    // The address gotoGoogleImageSearch() opens; invalid when the search
    // address of the information dictionary is missing or not https.
    static QUrl googleImageSearchURL(const QString& text);
    // The mail address sendFeedBack() opens; invalid without a support address.
    static QUrl feedBackURL();

    // --- Links to the layers above, registered at start-up ---------------------

    // Receives the exact autosave delay given to setAutosavingDelay().
    static void setAutosavingDelayHandler(std::function<void(double seconds)> handler);
    // Asks every open document to redraw (validateDocumentsView:).
    static void setValidateDocumentsViewHandler(std::function<void()> handler);
    // Shows the notice before the web image search: answers true when the
    // user closed it with its button, and sets *suppress when the user asked
    // not to see it again. Without a runner no notice is shown.
    using ImageSearchNoticeRunner = std::function<bool(bool* suppress)>;
    static void setImageSearchNoticeRunner(ImageSearchNoticeRunner runner);

private:
    bool m_fixAspectRatio = true;
    std::atomic<bool> m_terminateScriptExecutionFlag{false};
    std::atomic<quint32> m_currImportRecordIndex{0};
    std::atomic<quint32> m_importRecordCount{0};
    bool m_loadAutoSavedFiles = true;
    bool m_isAutoSavedDialogRunning = false;
    bool m_noAssistantRunMode = false;
};
