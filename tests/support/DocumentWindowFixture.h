#pragma once

// Document windows without the application shell: a fixture that makes real
// product documents (CDocument) with their window controllers
// (CCMainWindowController, registered as "CMainWindowController"), shows
// them offscreen (or on the X display the test runs on) and answers the
// bindings' "delegate.mainWCController" from the front-window tracker.
//
// Each test gets its own settings file; the page-object kinds and the
// archive coders a document needs are installed.

#include "platform/kvc/PropertyHost.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class CCDocument;
class CDocument;
class CCMainWindowController;

namespace plenwick::test {

// The application delegate of the tests: its one key "mainWCController" is
// the front-window tracker's object controller.
class TestApplicationDelegate : public platform::kvc::PropertyHost
{
    Q_OBJECT

public:
    using PropertyHost::PropertyHost;

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;
};

class DocumentWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new, untitled document with its window; shown and exposed when
    // `show` is set. The fixture keeps the document.
    CDocument* openDocument(bool show = true);
    // The window controller of a document of this fixture.
    static CCMainWindowController* windowOf(CDocument* document);
    // Makes the document's window the active one and waits for it.
    static bool activate(CCMainWindowController* window);
    // Closes and deletes the document and its window.
    void closeDocument(CDocument* document);
    // The documents this fixture has open, for the components' document lister.
    std::vector<CCDocument*> openDocuments() const;

    std::vector<std::unique_ptr<CDocument>> documents;
    std::unique_ptr<TestApplicationDelegate> delegate;
};

} // namespace plenwick::test
