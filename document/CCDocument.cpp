/*
 * Holds an open layout document with its model, window controllers and live links, and moves it
 * between memory and a package on disk. Reading goes from readPackageBytes through parseRoot to
 * readFromRoot, which fills the model through serialize() and then attaches wrappers to its
 * objects; a revert clears selection, undo steps, wrappers and links between the check and the
 * read. For a save, willWriteToPath must come before packageWrapper, which uses the path to find
 * files it can link, and didWriteToPath must follow to record what the next save may link. Wrapper
 * hooks and the main window provider are shared by all documents.
 */
#include "document/CCDocument.h"

#include "document/DocumentNotifications.h"
#include "document/IComponentWrapperHooks.h"
#include "document/IDocumentWindowController.h"
#include "document/ILiveLink.h"
#include "document/PackageEntries.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "environment/NotCorrectSubclassing.h"
#include "drawing/CDDArchive.h"
#include "drawing/ModelNotifications.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVReadReport.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/document/PackageStore.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/XmlReader.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Not owned: whoever sets the hooks must keep them alive until they are replaced. With null,
// attachWrappers and purgeWrappers do nothing.
IComponentWrapperHooks* g_wrapperHooks = nullptr;
std::function<IDocumentWindowController*()> g_mainWindowControllerProvider;

// The package entry that holds the property list; picture files and other data are entries beside
// it.
const QString kDocThread = QStringLiteral("doc.thread");
const QString kShowLayoutElements = QStringLiteral("Show Layout Elements");

QString tr(const char* text)
{
    return QCoreApplication::translate("CCDocument", text);
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

} // namespace

CCDocument::CCDocument()
{
    setFileType(CAEnvironment::productDocumentType());
}

CCDocument::~CCDocument()
{
    // Undo steps hold the wrappers and objects they change; wrappers hold the
    // page objects; live links hold linked objects: all go before the model.
    undoManager()->removeAllActions();
    purgeWrappers();
    closeActiveLinks();
    m_activeLinks.clear();
    // The windows' editing controllers point into the pages, so they go while the model still
    // exists.
    m_windowControllers.clear();
    m_qvDoc.reset();
    m_cacheOfCompsForPasteBoard.clear();
    m_loadingFilePath.clear();
}

void CCDocument::setqvDocument(std::unique_ptr<CQVCoreDoc> document)
{
    // The explicit reset keeps m_qvDoc null while the old model is destroyed; with the assignment
    // alone it would already point to the new one.
    m_qvDoc.reset();
    m_qvDoc = std::move(document);
}

// ---- Window controllers -------------------------------------------------------------

IDocumentWindowController* CCDocument::windowController() const
{
    // The controller added last is the one the document talks to.
    return m_windowControllers.empty() ? nullptr : m_windowControllers.back().get();
}

void CCDocument::addWindowController(std::unique_ptr<IDocumentWindowController> controller)
{
    if (controller)
        m_windowControllers.push_back(std::move(controller));
}

// Ownership passes to the caller, and the other controllers keep their order. A controller the
// document does not hold gives null.
std::unique_ptr<IDocumentWindowController>
CCDocument::removeWindowController(IDocumentWindowController* controller)
{
    for (auto it = m_windowControllers.begin(); it != m_windowControllers.end(); ++it) {
        if (it->get() == controller) {
            std::unique_ptr<IDocumentWindowController> taken = std::move(*it);
            m_windowControllers.erase(it);
            return taken;
        }
    }
    return nullptr;
}

void CCDocument::makeWindowControllers()
{
    throw NotCorrectSubclassing(
        QStringLiteral("method 'makeWindowControllers' must be owerwrite in subclass"));
}

void CCDocument::updateDocView() const
{
    if (IDocumentWindowController* controller = windowController())
        postDocViewBoundsMayBeChanged(controller->notificationObject(), 2);
}

// ---- Live links -----------------------------------------------------------------------

void CCDocument::addActiveLink(std::shared_ptr<ILiveLink> link)
{
    if (link)
        m_activeLinks.push_back(std::move(link));
}

void CCDocument::removeActiveLink(const ILiveLink* link)
{
    // Compares by address and removes each entry of the link, even one added twice; a link not
    // held changes nothing. The link is destroyed here if the list was its last owner.
    std::erase_if(m_activeLinks, [link](const auto& held) { return held.get() == link; });
}

// Closes the links but leaves them in the list; the destructor and the revert clear it afterwards.
// The copy also keeps a link alive that removes itself while closing.
void CCDocument::closeActiveLinks()
{
    // A link may remove itself while it closes.
    const std::vector<std::shared_ptr<ILiveLink>> links = m_activeLinks;
    for (const auto& link : links)
        link->closeLink();
}

// ---- Wrappers ---------------------------------------------------------------------------

void CCDocument::setComponentWrapperHooks(IComponentWrapperHooks* hooks)
{
    g_wrapperHooks = hooks;
}

IComponentWrapperHooks* CCDocument::componentWrapperHooks()
{
    return g_wrapperHooks;
}

void CCDocument::setMainWindowControllerProvider(
    std::function<IDocumentWindowController*()> provider)
{
    g_mainWindowControllerProvider = std::move(provider);
}

void CCDocument::installAutosavingDelayHandler()
{
    CCEnvironment::setAutosavingDelayHandler(
        [](double seconds) { platform::Document::setAutosaveDelay(seconds); });
}

void CCDocument::attachWrappers()
{
    if (!g_wrapperHooks || !m_qvDoc)
        return;
    // Master sides come before the document's own, and on each side the background before the
    // foreground. One master side and two document sides make (1 + 2) * 2 = 6 lists.
    for (bool master : {true, false}) {
        const int count = m_qvDoc->getSidesCount(master);
        for (int side = 0; side < count; ++side) {
            for (bool background : {true, false}) {
                // A copy: attaching must not be disturbed by a hook that
                // looks at the lists.
                const CQVCoreDoc::ComponentList objects =
                    m_qvDoc->GetComponents(side, background, master, 0);
                for (CQVComponent* object : objects)
                    g_wrapperHooks->attach(object, this);
            }
        }
    }
}

void CCDocument::purgeWrappers()
{
    if (g_wrapperHooks)
        g_wrapperHooks->purge(this);
}

// ---- Package ----------------------------------------------------------------------------

void CCDocument::serialize(const CDDArchive& archive)
{
    // The same call stores or loads, depending on the direction the archive was made with.
    if (m_qvDoc)
        m_qvDoc->Serialize(archive);
    if (archive.IsStoring()) {
        archive.SetData(kShowLayoutElements.toUtf8().constData(), m_showLayoutElements);
    } else {
        // A document that lacks the setting shows its layout elements.
        bool show = true;
        if (!archive.GetData(kShowLayoutElements.toUtf8().constData(), &show))
            show = true;
        m_showLayoutElements = show;
    }
}

// A subclass can change the dictionary here before the entry names are settled and the XML is
// made.
void CCDocument::beforeSaveDocumentDictionary(QVariantMap&) {}

// Runs after the model is filled and the wrappers are attached.
void CCDocument::afterOpenDocumentDictionary(const QVariantMap&) {}

// Serializes the model into a dictionary, settles the names of the package entries, renders the
// dictionary as XML and collects both in a directory wrapper. An empty XML is the one case that
// returns nothing and sets the error; an entry that cannot be added is logged and skipped.
std::optional<platform::FileWrapper> CCDocument::packageWrapper(QString* error)
{
    // An autosave over the document's own package writes the records of
    // unchanged objects as the last autosave made them. An explicit save
    // makes every record anew.
    const bool autosave = m_writingOperation == platform::SaveOperation::AutosaveInPlace &&
        !m_writingTo.isEmpty();
    const PackageState writing = packageStateOf(m_writingTo);
    if (autosave) {
        // The context number stands for the conditions under which records were made. An autosave
        // under the same conditions keeps it, say 4; a different path, a change of either
        // generation or another template setting makes it 5, which tells the model that the
        // conditions differ.
        const RecordInputs inputs{writing, CCEnvironment::saveAsTemplate()};
        if (!(inputs == m_recordInputs)) {
            m_recordInputs = inputs;
            ++m_recordContext;
        }
    }
    CDDArchive archive(true, packageTypePackage, CDDString(QString()));
    if (m_qvDoc)
        m_qvDoc->setRecordReuseContext(autosave ? std::optional(m_recordContext) : std::nullopt);
    serialize(archive);
    // The context is meant for this one serialize() call; left set, a later call from elsewhere
    // would run under it.
    if (m_qvDoc)
        m_qvDoc->setRecordReuseContext(std::nullopt);
    QVariantMap root = archive.Dettach();
    // The hook runs before the names are settled, so that references a subclass adds are in the
    // dictionary that resolvePackageEntries gets.
    beforeSaveDocumentDictionary(root);

    // Entries of the same name but other bytes get names of their own, and
    // the references in the dictionary follow them.
    // The same entries as last time, none of them renamed or left out, come
    // out the same and leave the references as they are.
    const QVariantList& content = archive.packageContent();
    if (!m_resolvedContent || !(*m_resolvedContent == content)) {
        m_resolvedEntries = resolvePackageEntries(content, root);
        // Only a result that changed nothing may be reused. If two entries named "a.png" hold
        // different bytes, one is renamed, and the new dictionary of the next save needs its
        // references changed again; the content is then not remembered and the work is repeated.
        // Entries that carry their data inline are not remembered either.
        const bool asGiven =
            m_resolvedEntries.size() == size_t(content.size()) &&
            std::equal(m_resolvedEntries.begin(), m_resolvedEntries.end(), content.begin(),
                       [](const PackageEntry& entry, const QVariant& given) {
                           const QVariantMap map = given.toMap();
                           return entry.name == map.value(QStringLiteral("dataRef")).toString() &&
                               !map.contains(QStringLiteral("data"));
                       });
        m_resolvedContent = asGiven ? std::optional(content) : std::nullopt;
    }
    const std::vector<PackageEntry>& entries = m_resolvedEntries;

    QString converterError;
    // The records of unchanged objects are written as their XML was last.
    const QByteArray xml = platform::plist::XmlWriter::write(root, &converterError, &m_renderings);
    if (xml.isEmpty()) {
        qWarning().noquote() << converterError;
        setError(error, tr("The document cannot be stored: %1").arg(converterError));
        return std::nullopt;
    }

    platform::FileWrapper wrapper = platform::FileWrapper::directory();
    wrapper.addRegularFile(kDocThread, xml);
    // Both lists describe this one write and are used by didWriteToPath; what an unfinished write
    // left in them is dropped here.
    m_savedPictureFiles.clear();
    m_writingFiles.clear();
    // What the last save wrote into this package is still there, and the
    // copies are as they were: the files it wrote from them hold their bytes.
    const bool keptFilesHold = autosave && m_keptFiles.state == writing;
    for (const PackageEntry& entry : entries) {
        bool added = false;
        if (entry.isFromPath()) {
            // A picture's own file is copied as it is, and a package file
            // known to hold its bytes already (the one the last save wrote)
            // is linked, not written again.
            const QString tempName = entry.path.mid(entry.path.lastIndexOf(QLatin1Char('/')) + 1);
            // Stays empty, which means a plain copy, when no target path is known or nothing
            // proves that the package file holds the same bytes.
            QString linkFrom;
            if (!m_writingTo.isEmpty()) {
                const QString existing = m_writingTo + QLatin1Char('/') + entry.name;
                // Either proof is enough. If the last save wrote "a.png" from "/tmp/x1.png" and
                // the entry again comes from that path, the file is linked; if it now comes from
                // "/tmp/x2.png", the record of temporary copies in the environment decides.
                if ((keptFilesHold && m_keptFiles.sources.value(entry.name) == entry.path) ||
                    CCEnvironment::isTempFileCopyOf(tempName, existing))
                    linkFrom = existing;
                else
                    // Written now: the next save links it. A file linked
                    // keeps the identity the run knows already.
                    m_savedPictureFiles.emplace_back(tempName, entry.name);
                // Linked and newly copied files are both noted, as both are in the package after
                // the save; m_savedPictureFiles holds just the new copies.
                m_writingFiles.insert(entry.name, entry.path);
            }
            added = wrapper.addFileWithContentsOfPath(entry.name, entry.path, linkFrom);
        } else {
            added = wrapper.addRegularFile(entry.name, entry.data);
        }
        if (!added)
            qWarning().noquote()
                << tr("The package file \"%1\" is written once; a second entry of that name "
                      "is skipped.")
                       .arg(entry.name);
    }
    return wrapper;
}

std::optional<platform::FileWrapper> CCDocument::fileWrapperOfType(const QString& type,
                                                                   QString* error)
{
    if (type != CAEnvironment::productDocumentType()) {
        // An export: one file of the type's data.
        const QByteArray data = dataOfType(type, error);
        // Empty data counts as a failure; the reason is whatever dataOfType put into the error.
        if (data.isEmpty())
            return std::nullopt;
        return platform::FileWrapper::regularFile(data);
    }
    return packageWrapper(error);
}

// Takes a package folder, whose property list entry is read, or a plain file that is itself the
// property list. Both are held to the size limit of the parser. The causes are gathered in
// readError and put into one message at the end, except for a package without its list, which has
// a message of its own.
bool CCDocument::readPackageBytes(const QString& path, QByteArray* bytes, QString* error) const
{
    const QFileInfo info(path);
    QString readError;
    if (info.isDir()) {
        if (!QFileInfo(path + QLatin1Char('/') + kDocThread).exists()) {
            setError(error, tr("The document \"%1\" cannot be opened: it holds no \"%2\".")
                                .arg(path, kDocThread));
            return false;
        }
        *bytes = platform::PackageStore::readFile(path, kDocThread, platform::plist::kMaxInputBytes,
                                                  &readError);
    } else if (info.isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            readError = tr("Cannot read \"%1\": %2").arg(path, file.errorString());
        } else if (file.size() > platform::plist::kMaxInputBytes) {
            readError = tr("Cannot read \"%1\": the file is too large.").arg(path);
        } else {
            *bytes = file.readAll();
        }
    } else {
        readError = info.exists() ? tr("\"%1\" is neither a file nor a package.").arg(path)
                                  : tr("\"%1\" does not exist.").arg(path);
    }
    if (!readError.isEmpty()) {
        setError(error, tr("The document \"%1\" cannot be opened: %2").arg(path, readError));
        return false;
    }
    return true;
}

bool CCDocument::readFromURL(const QString& path, const QString& type, QString* error)
{
    // Set before the reading, because parseRoot names this path in its messages and readFromRoot
    // uses it as the archive's path and to look for missing package files.
    setLoadingFilePath(path);
    QByteArray bytes;
    if (!readPackageBytes(path, &bytes, error))
        return false;
    return readFromData(bytes, type, error);
}

// Checks the bytes without changing the document, which is what lets a revert refuse a bad file
// and keep the open design. A result also guarantees that there is a model, so readFromRoot uses
// it without asking.
std::optional<QVariantMap> CCDocument::parseRoot(const QByteArray& data, QString* error) const
{
    const QString source = m_loadingFilePath.isEmpty() ? filePath() : m_loadingFilePath;
    // The package "/d/a" is shown as "/d/a/doc.thread"; a document without a path is shown by the
    // entry name alone.
    const QString shown = source.isEmpty() ? kDocThread : source + QLatin1Char('/') + kDocThread;
    const auto refuse = [&](const QString& cause) -> std::optional<QVariantMap> {
        setError(error, tr("The document \"%1\" cannot be opened: %2").arg(shown, cause));
        return std::nullopt;
    };

    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work when its result is turned into a QString, so this line is needed
    // for hasError() to mean anything. The text itself is not used: the parser gets the raw bytes.
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return refuse(tr("the file is not UTF-8 text."));
    Q_UNUSED(text);
    const platform::plist::ReadResult parsed = platform::plist::read(data);
    if (!parsed.ok())
        return refuse(tr("the file is not a property list (%1).").arg(parsed.error));
    if (parsed.format == platform::plist::Format::Binary)
        return refuse(tr("the file is not a text property list."));
    if (parsed.value.typeId() != QMetaType::QVariantMap)
        return refuse(tr("the property list does not hold a dictionary."));
    if (!m_qvDoc)
        return refuse(tr("the document has no model to read into."));
    return parsed.value.toMap();
}

bool CCDocument::readFromData(const QByteArray& data, const QString&, QString* error)
{
    const std::optional<QVariantMap> root = parseRoot(data, error);
    if (!root)
        return false;
    readFromRoot(*root);
    return true;
}

// Needs a model and a dictionary that parseRoot has accepted. A design read in part still counts
// as opened; what failed goes into the read report.
void CCDocument::readFromRoot(const QVariantMap& root)
{
    const QString source = m_loadingFilePath.isEmpty() ? filePath() : m_loadingFilePath;
    CDDArchive archive(false, packageTypePackage, CDDString(QString()));
    archive.Attach(root);
    archive.SetArchivePath(CDDString(source));

    platform::ReadReport readReport;
    {
        // The report is not passed to serialize(): it has to exist before the call and be asked
        // before the block ends.
        CQVReadReport report;
        serialize(archive);
        readReport.failures = report.problems();
        // The model keeps failures of its own; one that the report already names is not listed
        // twice.
        for (const QString& failure : m_qvDoc->getReadFailures()) {
            if (!readReport.failures.contains(failure))
                readReport.failures << failure;
        }
    }
    // Only a package folder has entries beside its property list that could be missing.
    if (QFileInfo(source).isDir())
        readReport.failures << missingPackageFiles(root, source);

    // The wrappers belong to the objects just read, so they can be attached only now, and a
    // subclass finds them in place in its hook.
    attachWrappers();
    afterOpenDocumentDictionary(root);
    setReadReport(readReport);
    if (readReport.isPartial())
        qWarning().noquote() << tr("The document \"%1\" was not read completely:\n%2")
                                    .arg(source, readReport.failures.join(QLatin1Char('\n')));
}

// ---- Revert -------------------------------------------------------------------------------

bool CCDocument::revertToContentsOfURL(const QString& path, const QString&, QString* error)
{
    // The saved file is read and checked before anything of the open design
    // goes: a revert that cannot read it leaves the design, its selection
    // and its undo history as they were.
    setLoadingFilePath(path);
    QByteArray bytes;
    if (!readPackageBytes(path, &bytes, error))
        return false;
    const std::optional<QVariantMap> root = parseRoot(bytes, error);
    if (!root)
        return false;

    // A provider, where one is set, decides alone: if it returns null, the document's own
    // controller is not tried.
    IDocumentWindowController* main =
        g_mainWindowControllerProvider ? g_mainWindowControllerProvider() : windowController();
    // The selection is dropped while the selected objects still exist.
    if (main)
        main->deselectAll();
    // As in the destructor, whatever refers to the old objects goes before them. The window
    // controllers and the model object stay, and the model is filled again.
    undoManager()->removeAllActions();
    purgeWrappers();
    closeActiveLinks();
    m_activeLinks.clear();
    m_cacheOfCompsForPasteBoard.clear();

    readFromRoot(*root);
    refreshWindowsAfterRevert();
    return true;
}

// The editing controller hears of the new content first, before a view update could make it use
// the old pages. Each step asks for the window controller again, so none relies on one that an
// earlier step removed.
void CCDocument::refreshWindowsAfterRevert()
{
    // The editing controller still points into the pages just replaced.
    if (IDocumentWindowController* controller = windowController())
        controller->documentContentReplaced();
    updateDocView();
    if (IDocumentWindowController* controller = windowController()) {
        controller->setEditBackgroundMode(false);
        controller->setSelectedPages({});
        controller->updatePagesPreviewPanel();
    }
    platform::NotificationCenter::defaultCenter().post(PageCountChanged,
                                                       platform::Notification::objectRef(this));
    if (IDocumentWindowController* controller = windowController())
        controller->updateMediaMatrix();
}

// ---- Menus, save panel state, folders -------------------------------------------------------

bool CCDocument::validateMenuItem(const QString& commandId) const
{
    // Reverting needs unsaved changes and a file to return to; the other commands are left
    // enabled.
    if (commandId == QLatin1String("revertDocumentToSaved"))
        return isDocumentEdited() && !filePath().isEmpty();
    return true;
}

bool CCDocument::saveDocumentAsTemplate(const QString& path, QString* error)
{
    // The mode is set just for the time of saveAs() and goes back to 0 whether or not the save
    // succeeded.
    m_saveMode = 1;
    const bool ok = saveAs(path, fileType(), error);
    m_saveMode = 0;
    return ok;
}

// Equal states mean the same path, the same generation of the file on disk and the same generation
// of temporary copies. If one of them differs, packageWrapper does not rely on what it noted for
// the earlier state.
CCDocument::PackageState CCDocument::packageStateOf(const QString& package) const
{
    return {package, fileOnDiskGeneration(), CCEnvironment::tempCopiesGeneration()};
}

// packageWrapper reads both values: the path to find files it can link, and the operation to tell
// an autosave from an explicit save.
void CCDocument::willWriteToPath(const QString& path, platform::SaveOperation operation)
{
    m_writingTo = path;
    m_writingOperation = operation;
}

void CCDocument::didWriteToPath(const QString& path, platform::SaveOperation operation)
{
    // With the path empty, a wrapper made outside a save links nothing and does not count as an
    // autosave, even though the last operation stays noted.
    m_writingTo.clear();
    // The package files now hold the bytes of the pictures' own copies: the
    // next save of this package links them.
    if (QFileInfo(path).isDir()) {
        for (const auto& [tempName, name] : m_savedPictureFiles)
            CCEnvironment::noteTempFileCopiedTo(tempName, path + QLatin1Char('/') + name);
        // The state is taken after the write, so it describes the package as this save left it.
        // The next autosave compares it with the state it finds and uses the list of files only if
        // the two are equal.
        m_keptFiles = {packageStateOf(path), m_writingFiles};
    }
    m_savedPictureFiles.clear();
    m_writingFiles.clear();
    // Only a save that succeeded names the folder the panel starts in next.
    if (operation == platform::SaveOperation::AutosaveElsewhere)
        return;
    // Saves and exports remember separate folders: a save to "/work/a" stores "/work".
    const QString folder = QFileInfo(path).absolutePath();
    platform::UserDefaults::standardUserDefaults().setObject(
        folder, m_export ? QStringLiteral("QVLastExportDirectory")
                         : QStringLiteral("QVLastSaveDirectory"));
}

// ---- Properties -----------------------------------------------------------------------------

QVariant CCDocument::documentType() const
{
    // Without a model the answer is an invalid QVariant, which setDocumentType in turn ignores.
    if (!m_qvDoc)
        return {};
    return QVariant(qint64(m_qvDoc->getDocumentType()));
}

void CCDocument::setDocumentType(const QVariant& type)
{
    if (!m_qvDoc || !type.isValid())
        return;
    // The leading :: picks the free function that converts the number; the member of the same name
    // would hide it. A value equal to the present one ends here without a view update.
    const auto value = ::documentType(type.toLongLong());
    if (value == m_qvDoc->getDocumentType())
        return;
    m_qvDoc->setDocumentType(value);
    updateDocView();
}

QString CCDocument::layoutID() const
{
    return m_qvDoc ? m_qvDoc->GetID().getData() : QString();
}

void CCDocument::setLayoutID(const QString& layoutID)
{
    // Setting the same ID again changes nothing and causes no view update.
    if (!m_qvDoc || layoutID == m_qvDoc->GetID().getData())
        return;
    m_qvDoc->SetID(CDDString(layoutID));
    updateDocView();
}

const QVariantList& CCDocument::documentTypes()
{
    // Made once, at the first call, so the names keep the wording looked up at that moment.
    static const QVariantList types = [] {
        QVariantList list;
        const std::pair<qint64, const char*> kinds[] = {
            {0, "Label"}, {1, "Envelope"}, {45, "Postcard"}};
        for (const auto& [id, name] : kinds) {
            list << QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("lname"),
                                 platform::localized(QStringLiteral("cc"),
                                                     QString::fromLatin1(name))}};
        }
        return list;
    }();
    return types;
}
