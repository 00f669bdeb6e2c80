#include "platform/archiver/KeyedArchiver.h"

#include "platform/Value.h"
#include "platform/plist/PropertyList.h"

#include <limits>

namespace platform::archiver {

KeyedArchiver::KeyedArchiver(const CoderRegistry& registry) : registry_(registry) {}

QByteArray KeyedArchiver::archivedData(const QVariant& root, QString* error)
{
    return archivedData(root, CoderRegistry::shared(), error);
}

QByteArray KeyedArchiver::archivedData(const QVariant& root, const CoderRegistry& registry,
                                       QString* error)
{
    KeyedArchiver archiver(registry);
    const QVariantMap tree = archiver.archive(root, error);
    if (tree.isEmpty())
        return {};
    return plist::write(tree, plist::Format::Binary, error);
}

QVariantMap KeyedArchiver::archive(const QVariant& root, QString* error)
{
    objects_ = {QStringLiteral("$null")};
    strings_.clear();
    classes_.clear();
    error_.clear();
    depth_ = 0;
    QVariantMap top;
    top.insert(QStringLiteral("root"), reference(root));
    if (failed()) {
        if (error)
            *error = error_;
        return {};
    }
    QVariantMap tree;
    tree.insert(QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver"));
    tree.insert(QStringLiteral("$version"), qint64(100000));
    tree.insert(QStringLiteral("$top"), top);
    tree.insert(QStringLiteral("$objects"), objects_);
    return tree;
}

// Stores `value` in "$objects" (once, for strings) and returns the UID that
// refers to it.
QVariant KeyedArchiver::reference(const QVariant& value)
{
    if (failed())
        return uid(0);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return uid(0);
    case QMetaType::QString: {
        // A string "$null" is safe here: only the entry at index 0 is nil.
        const QString text = value.toString();
        const auto known = strings_.constFind(text);
        if (known != strings_.constEnd())
            return uid(known.value());
        objects_.append(text);
        strings_.insert(text, quint64(objects_.size() - 1));
        return uid(quint64(objects_.size() - 1));
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QByteArray:
        objects_.append(value);
        return uid(quint64(objects_.size() - 1));
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        // Unsigned values above the signed range stay unsigned: the property
        // list keeps them as the platform does.
        const quint64 number = value.toULongLong();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            objects_.append(number);
        else
            objects_.append(qint64(number));
        return uid(quint64(objects_.size() - 1));
    }
    case QMetaType::QStringList: {
        const QStringList strings = value.toStringList();
        return reference(QVariantList(strings.cbegin(), strings.cend()));
    }
    default:
        break;
    }

    const std::shared_ptr<const ClassCoder> coder = registry_.encoderFor(value.metaType());
    if (!coder) {
        fail(QStringLiteral("no coder archives values of type %1")
                 .arg(QString::fromLatin1(value.metaType().name())));
        return uid(0);
    }
    if (depth_ >= plist::kMaxDepth) {
        fail(QStringLiteral("objects nested deeper than %1 levels").arg(plist::kMaxDepth));
        return uid(0);
    }
    // The object's entry comes before those of its fields, as the platform
    // writes them.
    const quint64 index = quint64(objects_.size());
    objects_.append(QVariant());
    QVariantMap fields;
    QVariantMap* outer = current_;
    const QString outerClass = currentClass_;
    current_ = &fields;
    currentClass_ = coder->className;
    ++depth_;
    coder->encode(*this, value);
    --depth_;
    current_ = outer;
    currentClass_ = outerClass;
    fields.insert(QStringLiteral("$class"), uid(classEntry(*coder)));
    objects_[qsizetype(index)] = fields;
    return uid(index);
}

quint64 KeyedArchiver::classEntry(const ClassCoder& coder)
{
    const auto known = classes_.constFind(coder.className);
    if (known != classes_.constEnd())
        return known.value();
    QVariantMap entry;
    entry.insert(QStringLiteral("$classname"), coder.className);
    entry.insert(QStringLiteral("$classes"),
                 coder.classChain.isEmpty()
                     ? QStringList{coder.className, QStringLiteral("NSObject")}
                     : coder.classChain);
    objects_.append(entry);
    const quint64 index = quint64(objects_.size() - 1);
    classes_.insert(coder.className, index);
    return index;
}

void KeyedArchiver::encodeObject(const QString& key, const QVariant& value)
{
    if (!current_)
        return fail(QStringLiteral("encodeObject called outside of a coder"));
    current_->insert(key, reference(value));
}

void KeyedArchiver::encodeObjects(const QString& key, const QVariantList& values)
{
    if (!current_)
        return fail(QStringLiteral("encodeObjects called outside of a coder"));
    QVariantList refs;
    refs.reserve(values.size());
    for (const QVariant& value : values) {
        if (!value.isValid()) {
            fail(QStringLiteral("%1: a collection cannot hold an empty value (use a null)")
                     .arg(currentClass_));
            return;
        }
        refs.append(reference(value));
    }
    current_->insert(key, refs);
}

void KeyedArchiver::encodeInt(const QString& key, qint64 value)
{
    encodeRaw(key, value);
}

void KeyedArchiver::encodeDouble(const QString& key, double value)
{
    encodeRaw(key, value);
}

void KeyedArchiver::encodeBool(const QString& key, bool value)
{
    encodeRaw(key, value);
}

void KeyedArchiver::encodeBytes(const QString& key, const QByteArray& value)
{
    encodeRaw(key, value);
}

void KeyedArchiver::encodeRaw(const QString& key, const QVariant& value)
{
    if (!current_)
        return fail(QStringLiteral("an encode call outside of a coder"));
    current_->insert(key, value);
}

void KeyedArchiver::fail(const QString& message)
{
    if (error_.isEmpty())
        error_ = message;
}

} // namespace platform::archiver
