#pragma once

// The window side of page objects: finds the open document that holds an
// object and forwards to the window controller that shows it, runs the
// frames' link operations with that document's undo history, checks
// spelling with the user's dictionary and shows the circle-text sheet over
// the window. Registered once at start-up.

#include "objects/IPageObjectHost.h"

class PageObjectHost : public IPageObjectHost
{
public:
    // Makes the host the shared one for the life of the process.
    static void install();

    platform::UndoManager* undoManagerFor(const CQVComponent* object) override;
    void runCircleTextSheet(const CQVComponent* object, const QString& words,
                            std::function<void(std::optional<QString>)> done) override;
    bool isDropTarget(const CQVComponent* object) const override;

    std::optional<Place> placeOf(const CQVComponent* object) const override;
    void showAndSelectOnly(CQVComponent* object, const Place& place) override;
    bool isShowLayoutElements(const CQVComponent* object) const override;
    void contentOfPageChangesNotify(const CQVComponent* object) override;
    void invalidateObject(const CQVComponent* object) override;

    void insertTextContainer(const CQVComponent* object, platform::text::TextContainer* container,
                             platform::text::TextStorage* storage, int index) override;
    void removeTextContainerAtIndex(const CQVComponent* object, int index,
                                    platform::text::TextStorage* storage) override;

    std::optional<platform::text::TextRange> firstMisspelling(const QString& text,
                                                              int from) const override;
};
