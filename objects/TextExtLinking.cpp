#include "objects/TextExtLinking.h"

#include "objects/CQVTextExt.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextStorage.h"
#include "platform/undo/UndoManager.h"
#include "text/CCLayoutManager.h"
#include "text/CCTextExtContainer.h"
#include "text/CDDTextBlock.h"

#include <memory>

using platform::text::LayoutManager;
using platform::text::TextContainer;
using platform::text::TextStorage;

namespace {

CCLayoutManager* chainOf(const TextStorage* storage)
{
    if (!storage)
        return nullptr;
    for (LayoutManager* manager : storage->layoutManagers()) {
        if (auto* chain = qobject_cast<CCLayoutManager*>(manager))
            return chain;
    }
    return nullptr;
}

const CQVComponent* frameOf(const TextContainer* container)
{
    const auto* ext = dynamic_cast<const CCTextExtContainer*>(container);
    return ext ? dynamic_cast<const CQVTextExt*>(ext->owner()) : nullptr;
}

void invalidateChain(const LayoutManager* manager, const TextContainer* also,
                     const TextExtLinking::Invalidate& invalidate)
{
    if (!invalidate)
        return;
    if (manager) {
        for (const TextContainer* container : manager->textContainers()) {
            if (const CQVComponent* frame = frameOf(container))
                invalidate(frame);
        }
    }
    if (also && (!manager || manager->indexOfTextContainer(also) < 0)) {
        if (const CQVComponent* frame = frameOf(also))
            invalidate(frame);
    }
}

QString actionName(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromLatin1(key));
}

} // namespace

namespace TextExtLinking {

void insertTextContainer(platform::UndoManager* undo, TextContainer* container,
                         TextStorage* storage, int index, const Invalidate& invalidate)
{
    CCLayoutManager* chain = chainOf(storage);
    if (!container || !chain || container->layoutManager() == chain)
        return;
    // The storage lives for as long as a frame of its chain keeps it; the
    // inverse keeps it too, so that undo still finds the chain.
    const std::shared_ptr<TextStorage> kept = CDDTextBlock::chainStorageOf(chain);
    // The chain the container leaves may end with it: it is kept until the
    // frames that stay in it are redrawn.
    const LayoutManager* left = container->layoutManager();
    const std::shared_ptr<TextStorage> leftKept = CDDTextBlock::chainStorageOf(left);
    if (!leftKept)
        left = nullptr;
    chain->insertTextContainer(container, index);
    if (undo) {
        const int at = chain->indexOfTextContainer(container);
        undo->registerUndo([undo, storage, kept, at, invalidate] {
            removeTextContainerAtIndex(undo, at, storage, invalidate);
        });
        undo->setActionNameOnlyIfEmpty(actionName("CONNECT_TEXT_EXT"));
    }
    invalidateChain(chain, container, invalidate);
    if (left && left != chain)
        invalidateChain(left, nullptr, invalidate);
}

void removeTextContainerAtIndex(platform::UndoManager* undo, int index, TextStorage* storage,
                                const Invalidate& invalidate)
{
    CCLayoutManager* chain = chainOf(storage);
    if (!chain || index < 0 || index >= int(chain->textContainers().size()))
        return;
    const std::shared_ptr<TextStorage> kept = CDDTextBlock::chainStorageOf(chain);
    TextContainer* container = chain->textContainers()[size_t(index)];
    chain->removeTextContainerAtIndex(index);
    if (undo) {
        undo->registerUndo([undo, container, storage, kept, index, invalidate] {
            insertTextContainer(undo, container, storage, index, invalidate);
        });
        undo->setActionNameOnlyIfEmpty(actionName("UNCONNECT_TEXT_EXT"));
    }
    invalidateChain(chain, container, invalidate);
}

} // namespace TextExtLinking
