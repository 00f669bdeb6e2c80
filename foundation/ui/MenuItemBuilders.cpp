#include "foundation/ui/MenuItemBuilders.h"

#include "foundation/BindingGlue.h"
#include "foundation/BoolTitleTransformer.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/ui/CRadioMenuItem.h"
#include "platform/kvc/ArrayController.h"
#include "platform/ui/Binder.h"

#include <QAction>
#include <QDebug>
#include <QMetaMethod>
#include <QPointer>

namespace {

constexpr unsigned kShiftMask = 1u << 17;
constexpr unsigned kControlMask = 1u << 18;
constexpr unsigned kOptionMask = 1u << 19;
constexpr unsigned kCommandMask = 1u << 20;

// The invokable method of that name taking no argument or one, the one
// taking an argument first.
QMetaMethod actionMethod(const QObject* target, QByteArray name)
{
    if (name.endsWith(':'))
        name.chop(1);
    const QMetaObject* meta = target->metaObject();
    QMetaMethod none;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.methodType() == QMetaMethod::Signal ||
            method.methodType() == QMetaMethod::Constructor)
            continue;
        if (method.parameterCount() == 1)
            return method;
        if (method.parameterCount() == 0)
            none = method;
    }
    return none;
}

void invokeAction(QObject* target, const QMetaMethod& method, QAction* sender)
{
    if (method.parameterCount() == 0) {
        method.invoke(target, Qt::DirectConnection);
        return;
    }
    const QMetaType type = method.parameterMetaType(0);
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* pointer = sender;
        method.invoke(target, Qt::DirectConnection,
                      QGenericArgument(method.parameterTypeName(0).constData(), &pointer));
    } else if (type == QMetaType::fromType<QVariant>()) {
        method.invoke(target, Qt::DirectConnection,
                      Q_ARG(QVariant, QVariant::fromValue(static_cast<QObject*>(sender))));
    } else {
        qWarning().noquote() << "MenuItem: cannot pass the item to" << method.methodSignature();
    }
}

QAction* plainItem(const QString& title, const QString& key, unsigned mask, bool showState, int tag,
                   QObject* parent)
{
    auto* item = new QAction(parent);
    item->setCheckable(showState);
    item->setShortcut(keySequenceForKeyEquivalent(key, mask));
    item->setText(title);
    item->setProperty("tag", tag);
    return item;
}

} // namespace

QKeySequence keySequenceForKeyEquivalent(const QString& key, unsigned mask)
{
    if (key.isEmpty())
        return QKeySequence();
    int modifiers = 0;
    if (mask & kCommandMask)
        modifiers |= Qt::ControlModifier;
    if (mask & kControlMask)
        modifiers |= Qt::MetaModifier;
    if (mask & kOptionMask)
        modifiers |= Qt::AltModifier;
    if (mask & kShiftMask)
        modifiers |= Qt::ShiftModifier;
    const QChar c = key.at(0);
    int code;
    switch (c.unicode()) {
    case 0xF700:
        code = Qt::Key_Up;
        break;
    case 0xF701:
        code = Qt::Key_Down;
        break;
    case 0xF702:
        code = Qt::Key_Left;
        break;
    case 0xF703:
        code = Qt::Key_Right;
        break;
    case 0x0008:
        code = Qt::Key_Backspace;
        break;
    case 0x007F:
        code = Qt::Key_Delete;
        break;
    case 0x000D:
        code = Qt::Key_Return;
        break;
    case 0x001B:
        code = Qt::Key_Escape;
        break;
    default:
        // An upper-case letter as the key means the letter with Shift.
        if (c.isLetter() && c.isUpper())
            modifiers |= Qt::ShiftModifier;
        code = c.toUpper().unicode();
        break;
    }
    return QKeySequence(modifiers | code);
}

QAction* MenuItem(const QString& title, int tag, QObject* parent)
{
    auto* item = new QAction(title, parent);
    item->setProperty("tag", tag);
    return item;
}

QAction* MenuItem2(const QString& title, const QVariant& object, QObject* parent)
{
    auto* item = new QAction(title, parent);
    item->setData(object);
    return item;
}

QAction* MenuItem(const QString& title, const char* action, QObject* target, const QString& key,
                  unsigned mask, bool showState, int tag, QObject* parent)
{
    QAction* item = plainItem(title, key, mask, showState, tag, parent);
    if (!action)
        return item;
    if (!target) {
        item->setProperty("command", QByteArray(action));
        return item;
    }
    const QMetaMethod method = actionMethod(target, QByteArray(action));
    if (!method.isValid()) {
        qWarning().noquote() << QStringLiteral("MenuItem: target %1 not respond to selector: %2")
                                    .arg(QString::fromUtf8(target->metaObject()->className()),
                                         QString::fromUtf8(action));
        return item;
    }
    QPointer<QObject> receiver(target);
    QObject::connect(item, &QAction::triggered, target, [receiver, method, item] {
        if (receiver)
            invokeAction(receiver, method, item);
    });
    return item;
}

QAction* MenuItem(const QString& title, QObject* object, const QString& keyPath, const QString& key,
                  unsigned mask, bool showState, const platform::kvc::BindingOptions& options,
                  QObject* parent)
{
    QAction* item = plainItem(title, key, mask, showState, 0, parent);
    platform::Binder::bind(item, QStringLiteral("value"), object, keyPath, options);
    return item;
}

QAction* MenuItem(const QString& yesTitle, const QString& noTitle, QObject* object,
                  const QString& keyPath, const QString& key, unsigned mask, QObject* parent)
{
    QAction* item = MenuItem(QString(), object, keyPath, key, mask, false,
                             platform::kvc::BindingOptions(), parent);
    platform::kvc::BindingOptions title;
    title.valueTransformer = BoolTitleTransformer::trasformerWithYesState(yesTitle, noTitle);
    title.multipleValuesPlaceholder = yesTitle;
    title.noSelectionPlaceholder = yesTitle;
    title.notApplicablePlaceholder = yesTitle;
    title.nullPlaceholder = yesTitle;
    platform::Binder::bind(item, QStringLiteral("title"), object, keyPath, title);
    return item;
}

CRadioMenuItem* RadioMenuItem(const QString& title, QObject* object, const QString& keyPath,
                              platform::kvc::ArrayController* choices, QObject* parent)
{
    auto* item = new CRadioMenuItem(title, parent);
    item->bind(QStringLiteral("content"), choices, QStringLiteral("content"));
    item->bind(QStringLiteral("contentObjects"), choices, QStringLiteral("content.id"));
    item->bind(QStringLiteral("contentValues"), choices, QStringLiteral("content.lname"));
    item->bind(QStringLiteral("selectedObject"), object, keyPath,
               makeOpt(placeholdersMinusOne, OneOrNoneTransformer::shared()));
    return item;
}

CRadioMenuItem* RadioMenuItem(const QString& title, QObject* object, const QString& keyPath,
                              const QVariantList& choices, QObject* parent)
{
    // The item is created first so that the controller can be its child.
    auto* item = new CRadioMenuItem(title, parent);
    auto* controller = new platform::kvc::ArrayController(choices, item);
    item->bind(QStringLiteral("content"), controller, QStringLiteral("content"));
    item->bind(QStringLiteral("contentObjects"), controller, QStringLiteral("content.id"));
    item->bind(QStringLiteral("contentValues"), controller, QStringLiteral("content.lname"));
    item->bind(QStringLiteral("selectedObject"), object, keyPath,
               makeOpt(placeholdersMinusOne, OneOrNoneTransformer::shared()));
    return item;
}
