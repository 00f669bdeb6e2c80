#include "inspector/CComponent.h"

#include "document/CCDocument.h"
#include "document/IDocumentWindowController.h"
#include "environment/CAEnvironment.h"
#include "inspector/ComponentClass.h"
#include "inspector/ComponentValues.h"
#include "inspector/IComponentWindow.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "objects/CQVNamedText.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

#include <QDebug>
#include <unordered_map>

using namespace componentvalues;

namespace {

using Cache = std::unordered_map<const CQVComponent*, std::unique_ptr<CComponent>>;

// EXIST_COMPONENTS: the only owner of the wrappers.
Cache& existComponents()
{
    static Cache cache;
    return cache;
}

CComponent::Factory& factory()
{
    static CComponent::Factory f;
    return f;
}

const ComponentClass*& registeredClass()
{
    static const ComponentClass* c = nullptr;
    return c;
}

CComponent::DocumentLister& documentLister()
{
    static CComponent::DocumentLister lister;
    return lister;
}

CComponent::WindowLocator& windowLocator()
{
    static CComponent::WindowLocator locator;
    return locator;
}

CComponent::AspectRatioSetting& aspectRatioSetting()
{
    static CComponent::AspectRatioSetting setting;
    return setting;
}

// Whether the page object is the object or one of its parts, at any depth:
// members of groups (groups inside groups included) and the label and data
// parts of named texts.
bool holds(const CQVComponent* object, const CQVComponent* wanted)
{
    if (!object)
        return false;
    if (object == wanted)
        return true;
    if (const auto* group = dynamic_cast<const CQVGroup*>(object)) {
        for (const CQVComponent* member : group->getComponents()) {
            if (holds(member, wanted))
                return true;
        }
        return false;
    }
    if (const auto* named = dynamic_cast<const CQVNamedText*>(object))
        return named->GetNamedTextLabel() == wanted || named->GetNamedTextData() == wanted;
    return false;
}

bool documentHolds(const CQVCoreDoc& doc, const CQVComponent* wanted)
{
    for (const bool master : {true, false}) {
        const int count = doc.getSidesCount(master);
        for (int index = 0; index < count; ++index) {
            for (const bool background : {true, false}) {
                for (const CQVComponent* object : doc.GetComponents(index, background, master, 0)) {
                    if (holds(object, wanted))
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace

// ---- Factory and cache ------------------------------------------------------------

CComponent* CComponent::componentWithQVComponent(CQVComponent* component)
{
    if (!component)
        return nullptr;
    Cache& cache = existComponents();
    CComponent* wrapper = nullptr;
    if (auto found = cache.find(component); found != cache.end() && found->second->isStale()) {
        // The address belonged to an object of a document that is gone.
        std::unique_ptr<CComponent> stale = std::move(found->second);
        cache.erase(found);
        stale->m_comp = nullptr;
    }
    if (auto found = cache.find(component); found != cache.end()) {
        wrapper = found->second.get();
    } else {
        std::unique_ptr<CComponent> made =
            factory() ? factory()(component) : std::make_unique<CComponent>(component);
        if (!made)
            return nullptr;
        wrapper = made.get();
        cache.emplace(component, std::move(made));
    }
    if (!wrapper->m_doc)
        wrapper->findDocument();
    return wrapper;
}

CComponent* CComponent::existingComponent(const CQVComponent* component)
{
    const Cache& cache = existComponents();
    const auto found = cache.find(component);
    if (found == cache.end() || found->second->isStale())
        return nullptr;
    return found->second.get();
}

void CComponent::removeCashedComonentsRelatedTo(const CCDocument* document)
{
    if (!document)
        return;
    Cache& cache = existComponents();
    // Unlinked first and destroyed afterwards: a wrapper's destruction may
    // reach observers that ask the cache again.
    std::vector<std::unique_ptr<CComponent>> dropped;
    for (auto it = cache.begin(); it != cache.end();) {
        // Wrappers that outlived their document go as well.
        if (it->second && (it->second->m_doc == document || it->second->isStale())) {
            dropped.push_back(std::move(it->second));
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

void CComponent::removeCachedComponent(const CQVComponent* component)
{
    Cache& cache = existComponents();
    const auto found = cache.find(component);
    if (found == cache.end())
        return;
    std::unique_ptr<CComponent> dropped = std::move(found->second);
    cache.erase(found);
    dropped->m_comp = nullptr;
}

void CComponent::removeAllCachedComponents()
{
    Cache dropped;
    dropped.swap(existComponents());
}

std::size_t CComponent::cachedComponentCount()
{
    return existComponents().size();
}

void CComponent::setFactory(Factory f)
{
    factory() = std::move(f);
}

const ComponentClass& CComponent::compClass()
{
    static const ComponentClass base;
    return registeredClass() ? *registeredClass() : base;
}

void CComponent::setCompClass(const ComponentClass* componentClass)
{
    registeredClass() = componentClass;
}

void CComponent::setDocumentLister(DocumentLister lister)
{
    documentLister() = std::move(lister);
}

void CComponent::setWindowLocator(WindowLocator locator)
{
    windowLocator() = std::move(locator);
}

void CComponent::setAspectRatioSetting(AspectRatioSetting setting)
{
    aspectRatioSetting() = std::move(setting);
}

bool CComponent::fixAspectRatioSetting()
{
    if (aspectRatioSetting())
        return aspectRatioSetting()();
    return CAEnvironment::sharedEnvironment().fixAspectRatio();
}

namespace {

// Without a registered locator: the document's window controller, when it
// is one that wrappers can talk to.
IComponentWindow* locateWindow(const CCDocument* document)
{
    if (!document)
        return nullptr;
    if (windowLocator())
        return windowLocator()(document);
    return dynamic_cast<IComponentWindow*>(document->windowController());
}

} // namespace

CComponent::CComponent(CQVComponent* component) : m_comp(component) {}

CComponent::~CComponent() = default;

bool CComponent::isStale() const
{
    return m_hadDocument && !m_doc;
}

CCDocument* CComponent::documentHolding(const CQVComponent* component)
{
    if (!component || !documentLister())
        return nullptr;
    for (CCDocument* doc : documentLister()()) {
        const CQVCoreDoc* model = doc ? doc->qvDocument() : nullptr;
        if (model && documentHolds(*model, component))
            return doc;
    }
    return nullptr;
}

IComponentWindow* CComponent::windowOfComponent(const CQVComponent* component)
{
    if (const CComponent* wrapper = existingComponent(component); wrapper && wrapper->m_doc)
        return wrapper->windowController();
    return locateWindow(documentHolding(component));
}

void CComponent::findDocument()
{
    if (CCDocument* doc = documentHolding(m_comp))
        setDocument(doc);
}

// ---- Accessors ------------------------------------------------------------------------

CCDocument* CComponent::document() const
{
    return m_doc.data();
}

void CComponent::setDocument(CCDocument* document)
{
    m_doc = document;
    m_hadDocument = m_hadDocument || document;
}

IComponentWindow* CComponent::windowController() const
{
    return locateWindow(m_doc.data());
}

platform::UndoManager* CComponent::undoManager() const
{
    return m_doc ? m_doc->undoManager() : nullptr;
}

CQVCoreDoc* CComponent::modelDocument() const
{
    return m_doc ? m_doc->qvDocument() : nullptr;
}

// ---- The undoable setter ------------------------------------------------------------------

bool CComponent::applyStep(const Step& step, const QVariant& newValue,
                           const std::function<void()>& modelCall,
                           const std::function<void(CQVCoreDoc&)>& defaults)
{
    const QString key = QString::fromLatin1(step.key);
    const QVariant current = valueForKey(key);
    if (step.appliesWhen) {
        if (!step.appliesWhen() || (applies(current) && same(current, newValue)))
            return false;
    } else if (!applies(current) || same(current, newValue)) {
        return false;
    }
    if (defaults) {
        if (CQVCoreDoc* model = modelDocument())
            defaults(*model);
    }
    if (step.keepsFrame) {
        const double x = m_comp->GetOriginX();
        const double y = m_comp->GetOriginY();
        const double width = m_comp->GetSizeX();
        const double height = m_comp->GetSizeY();
        registerInvocation([x, y, width, height](CComponent& wrapper) {
            wrapper.documentGeometry(x, y, width, height, false, false);
        });
    }
    registerInverse(key, current);
    if (step.redrawAround)
        invalidate();
    willChangeValueForKey(key);
    modelCall();
    // Also for a setter of the model that has no notice of its own.
    m_comp->appearanceChanged();
    didChangeValueForKey(key);
    invalidate();
    selectionChanged();
    if (step.keepsFrame) {
        if (IComponentWindow* window = windowController())
            window->postDocViewBoundsMayBeChanged();
    }
    nameAction(step.actionName, step.actionOnlyIfEmpty);
    return true;
}

void CComponent::registerInverse(const QString& key, const QVariant& oldValue)
{
    registerInvocation(
        [key, oldValue](CComponent& wrapper) { wrapper.setValueForKey(oldValue, key); });
}

void CComponent::registerInvocation(std::function<void(CComponent&)> inverse)
{
    platform::UndoManager* undo = undoManager();
    if (!undo)
        return;
    QPointer<CComponent> self(this);
    undo->registerUndo([self, inverse = std::move(inverse)] {
        if (self && self->m_comp)
            inverse(*self);
    });
}

void CComponent::nameAction(const char* actionName, bool onlyIfEmpty)
{
    platform::UndoManager* undo = undoManager();
    if (!undo || !actionName)
        return;
    const QString name =
        platform::localized(QStringLiteral("cc"), QString::fromUtf8(actionName));
    if (onlyIfEmpty)
        undo->setActionNameOnlyIfEmpty(name);
    else
        undo->setActionName(name);
}

void CComponent::invalidate() const
{
    if (m_comp)
        m_comp->appearanceChanged();
    if (IComponentWindow* window = windowController())
        window->invalidateObject(m_comp);
}

void CComponent::selectionChanged() const
{
    if (IComponentWindow* window = windowController())
        window->selectionChanged();
}

void CComponent::windowKeyWillChange(const QString& key) const
{
    if (IComponentWindow* window = windowController())
        window->willChangeWindowKey(key);
}

void CComponent::windowKeyDidChange(const QString& key) const
{
    if (IComponentWindow* window = windowController())
        window->didChangeWindowKey(key);
}

void CComponent::documentGeometry(std::optional<double> x, std::optional<double> y,
                                  std::optional<double> width, std::optional<double> height,
                                  bool fixAspectRatio, bool withUndo)
{
    if (!m_doc || !m_comp)
        return;
    m_doc->setX(x, y, width, height, fixAspectRatio, {m_comp}, withUndo);
}

// ---- Edits of several objects -------------------------------------------------------------

void CComponent::willSetForSubcomponents()
{
    registerInvocation([](CComponent& wrapper) { wrapper.didSetForSubcomponents(); });
}

void CComponent::didSetForSubcomponents()
{
    registerInvocation([](CComponent& wrapper) { wrapper.willSetForSubcomponents(); });
    if (m_comp)
        m_comp->didSetForSubcomponents();
}

// ---- Editing flag -------------------------------------------------------------------------

QVariant CComponent::isEditing() const
{
    return m_comp ? flag(m_comp->isEditing()) : notApplicable();
}

void CComponent::setEditing(const QVariant& editing)
{
    const std::optional<bool> on = truth(editing);
    const QVariant current = isEditing();
    if (!on || !applies(current) || current.toBool() == *on)
        return;
    m_comp->setEditing(*on);
    invalidate();
    selectionChanged();
}

// ---- Lists ------------------------------------------------------------------------------

std::vector<CComponent*> cComponentsFromQVComps(const std::vector<CQVComponent*>& components)
{
    std::vector<CComponent*> wrappers;
    wrappers.reserve(components.size());
    for (CQVComponent* component : components) {
        if (CComponent* wrapper = CComponent::componentWithQVComponent(component))
            wrappers.push_back(wrapper);
    }
    return wrappers;
}

std::vector<CQVComponent*> qvCompsFromCComponents(const std::vector<CComponent*>& wrappers)
{
    std::vector<CQVComponent*> components;
    components.reserve(wrappers.size());
    for (const CComponent* wrapper : wrappers)
        components.push_back(wrapper ? wrapper->qvComponent() : nullptr);
    return components;
}
