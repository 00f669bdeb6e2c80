#include "tests/support/DocumentWindowFixture.h"

#include "document/CDocument.h"
#include "document/WindowControllerRegistry.h"
#include "barcodes/CQVBarCode.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/ObjectController.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/FrontWindowTracker.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"
#include "text/CDDTextArchiveCoder.h"

#include <QApplication>
#include <QTest>

namespace plenwick::test {

const platform::kvc::PropertyTable& TestApplicationDelegate::propertyTable() const
{
    static const platform::kvc::PropertyTable table = [] {
        platform::kvc::PropertyTable t;
        t.add(QStringLiteral("mainWCController"), [](const platform::kvc::PropertyHost&) {
            return platform::kvc::KeyValueCoding::fromObject(
                platform::FrontWindowTracker::shared()->mainWCController());
        });
        return t;
    }();
    return table;
}

void DocumentWindowFixture::SetUp()
{
    platform::UserDefaults::standardUserDefaults().setFilePath(tempPath(QStringLiteral("defaults.plist")));
#ifdef PLENWICK_SOURCE_DIR
    platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
#endif
    CDDTextArchiveCoder::install();
    CDDPictureArchiveCoder::install();
    registerPageObjectKinds();
    registerBarcodeKind();
    CCMainWindowController::registerWindowController();
    delegate = std::make_unique<TestApplicationDelegate>();
    platform::kvc::ApplicationContext::shared()->setDelegate(delegate.get());
}

std::vector<CCDocument*> DocumentWindowFixture::openDocuments() const
{
    std::vector<CCDocument*> open;
    for (const auto& document : documents)
        open.push_back(document.get());
    return open;
}

void DocumentWindowFixture::TearDown()
{
    documents.clear();
    QCoreApplication::processEvents();
    platform::kvc::ApplicationContext::shared()->setDelegate(nullptr);
    delegate.reset();
    WindowControllerRegistry::registerFactory(CCMainWindowController::registeredClassName(), {});
    CCMainWindowController::setWrapperLookup({});
    CCMainWindowController::setCloseHandler({});
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setFilePath(QString());
    for (const QString& key : defaults.persistentValues().keys())
        defaults.removeObjectForKey(key);
}

CDocument* DocumentWindowFixture::openDocument(bool show)
{
    auto document = std::make_unique<CDocument>();
    document->makeWindowControllers();
    CDocument* raw = document.get();
    documents.push_back(std::move(document));
    CCMainWindowController* window = windowOf(raw);
    EXPECT_NE(window, nullptr) << "the document made its window";
    if (window && show) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kEventTimeoutMs))
            << "the document window was not exposed";
        QCoreApplication::processEvents();
    }
    return raw;
}

CCMainWindowController* DocumentWindowFixture::windowOf(CDocument* document)
{
    return document ? dynamic_cast<CCMainWindowController*>(document->windowController()) : nullptr;
}

bool DocumentWindowFixture::activate(CCMainWindowController* window)
{
    if (!window)
        return false;
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    const bool active = QTest::qWaitForWindowActive(window, kEventTimeoutMs);
    QCoreApplication::processEvents();
    return active;
}

void DocumentWindowFixture::closeDocument(CDocument* document)
{
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        if (it->get() == document) {
            documents.erase(it);
            break;
        }
    }
    QCoreApplication::processEvents();
}

} // namespace plenwick::test
