#include "text/CCLayoutManager.h"

#include "platform/text/TextContainer.h"

CCLayoutManager::CCLayoutManager(QObject* parent) : platform::text::LayoutManager(parent) {}

void CCLayoutManager::setHighlightedDataField(int tag)
{
    if (tag == _highlightedTextTag)
        return;
    if (_highlightedTextTag != 0)
        emit highlightedFieldViewsNeedDisplay();
    else
        emit collapseSelectionRequested();
    _highlightedTextTag = tag;
}

void CCLayoutManager::insertTextContainer(platform::text::TextContainer* container, int index)
{
    platform::text::LayoutManager::insertTextContainer(container, index);
    renumberFrom(std::clamp(index, 0, int(textContainers().size())));
}

void CCLayoutManager::removeTextContainerAtIndex(int index)
{
    const bool valid = index >= 0 && index < int(textContainers().size());
    platform::text::LayoutManager::removeTextContainerAtIndex(index);
    if (valid)
        renumberFrom(index);
}

void CCLayoutManager::renumberFrom(int index)
{
    const auto& containers = textContainers();
    for (int k = index; k < int(containers.size()); ++k)
        containers[size_t(k)]->setIndex(k);
}

void CCLayoutManager::didCompleteLayoutForTextContainer(platform::text::TextContainer* container,
                                                        bool atEnd)
{
    if (!atEnd)
        return;
    const bool enough = container != nullptr;
    if (enough == _enoughContainers)
        return;
    _enoughContainers = enough;
    // The last frame draws differently when the text stops (or starts)
    // fitting, so it is laid out again; every caller of this callback stops
    // laying out right after it, and the next query lays the frame out anew,
    // when the flag is already stored and nothing repeats. The canvas is
    // told so that it redraws.
    if (!textContainers().empty())
        textContainerChangedGeometry(textContainers().back());
    emit enoughContainersChanged(enough);
}
