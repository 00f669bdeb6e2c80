#pragma once

// The coders of a keyed archive: one per archived class, found by class name
// when reading and by the C++ type of the value when writing.
//
// The built-in coders cover what the lower layers store: strings, numbers,
// data, dates, arrays, dictionaries and nulls (the Foundation classes),
// colours (NSColor, NSColorSpace) and fonts (NSFont). Higher libraries add
// theirs (attributed strings, paragraph styles, images, text attributes) at
// start-up:
//
//   platform::archiver::CoderRegistry::shared().add({
//       QStringLiteral("NSParagraphStyle"), {QStringLiteral("NSParagraphStyle"),
//       QStringLiteral("NSObject")}, {QStringLiteral("NSMutableParagraphStyle")},
//       QMetaType::fromType<ParagraphStyle>(), decodeParagraphStyle, encodeParagraphStyle});
//
// A decoder reads the fields of the object being decoded through the
// KeyedUnarchiver it is given and returns the value (an invalid QVariant for
// nil); an encoder writes the fields of one value through the KeyedArchiver.
// Both report malformed input with fail() on the coder object they are given.

#include <QHash>
#include <QMetaType>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform::archiver {

class KeyedArchiver;
class KeyedUnarchiver;

struct ClassCoder
{
    // The class name written as "$classname" and looked up when reading.
    QString className;
    // "$classes" as written: the class first, then its superclasses up to
    // "NSObject".
    QStringList classChain;
    // Further class names this coder reads (mutable variants, subclasses).
    QStringList alsoDecodes;
    // Values of this type are written with this coder; invalid for a coder
    // that only reads.
    QMetaType type;
    std::function<QVariant(KeyedUnarchiver&)> decode;
    std::function<void(KeyedArchiver&, const QVariant&)> encode;
};

class CoderRegistry
{
public:
    // An empty registry (tests use their own).
    CoderRegistry() = default;
    CoderRegistry(const CoderRegistry&) = delete;
    CoderRegistry& operator=(const CoderRegistry&) = delete;

    // The process-wide registry, holding the built-in coders from its first
    // use on. Safe to read from any thread; add to it at start-up.
    static CoderRegistry& shared();

    // Adds the coders for the Foundation classes, colours and fonts.
    static void addBuiltInCoders(CoderRegistry& registry);

    // Adds a coder; it replaces an earlier one for the same class names and
    // the same type.
    void add(ClassCoder coder);

    // The coder for an archived object: the first name of its "$classes"
    // chain that has one, so that an unknown subclass reads as the nearest
    // known superclass. Null when none has.
    std::shared_ptr<const ClassCoder> decoderFor(const QStringList& classChain) const;
    std::shared_ptr<const ClassCoder> encoderFor(QMetaType type) const;

private:
    mutable QReadWriteLock lock_;
    QHash<QString, std::shared_ptr<const ClassCoder>> byName_;
    QHash<int, std::shared_ptr<const ClassCoder>> byType_;
};

} // namespace platform::archiver
