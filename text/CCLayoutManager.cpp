#include "text/CCLayoutManager.h"

#include "platform/text/TextContainer.h"

#include <QThread>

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
    // The last frame is laid out again, though not from inside this call:
    // the query that is laying out now still reads the lines it made. A
    // layout on another thread (a print pass has no event loop) owes it to
    // its own next drawing instead: posted here, it would run on this
    // object's thread while that pass still draws from the lines.
    if (QThread::currentThread() != thread()) {
        _relayoutOwed = true;
    } else if (!_relayoutPending) {
        _relayoutPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _relayoutPending = false;
                relayOutLastFrame();
            },
            Qt::QueuedConnection);
    }
    emit enoughContainersChanged(enough);
}

void CCLayoutManager::settleOwedRelayout()
{
    if (!_relayoutOwed)
        return;
    _relayoutOwed = false;
    relayOutLastFrame();
}

void CCLayoutManager::relayOutLastFrame()
{
    const auto& containers = textContainers();
    if (!containers.empty())
        textContainerChangedGeometry(containers.back());
}
