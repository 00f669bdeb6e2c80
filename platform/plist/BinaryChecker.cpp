#include "platform/plist/BinaryChecker.h"

#include "platform/plist/PropertyList.h"
#include "platform/plist/XmlReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

namespace platform::plist {

namespace {

constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kTrailerSize = 32;

quint64 readBigEndian(const unsigned char* p, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

enum class State : quint8
{
    Unseen,
    Open, // on the walk's stack: meeting it again is a cycle
    Done,
};

// A container being walked: where its references lie and how far the walk
// has come.
struct Frame
{
    quint64 object;
    quint64 refsAt;   // file offset of the first reference
    quint64 refCount; // keys and values together for dictionaries
    quint64 keyCount; // the first keyCount references are keys
    quint64 next = 0;
    quint64 expanded = 1; // values below and including this one
};

class Walker
{
public:
    Walker(QByteArrayView bytes, std::unordered_set<quint64>* unsignedValues)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(quint64(bytes.size())),
          unsigned_(unsignedValues)
    {}

    QString run();

private:
    bool fail(const QString& message);
    bool readTrailer();
    bool offsetOf(quint64 object, quint64* offset);
    bool readCount(quint64 offset, quint64* count, quint64* payload);
    // Checks one object. For containers, fills *frame and returns true with
    // *isContainer set; scalars are checked whole.
    bool inspect(quint64 object, Frame* frame, bool* isContainer);
    bool isString(quint64 object);
    bool addExpanded(Frame* frame, quint64 size);
    bool checkString(quint64 payload, quint64 count, bool wide);

    const unsigned char* data_;
    quint64 size_;
    std::unordered_set<quint64>* unsigned_;
    QString error_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 topObject_ = 0;
    quint64 offsetTable_ = 0; // objects lie in [kHeaderSize, offsetTable_)
};

bool Walker::fail(const QString& message)
{
    if (error_.isEmpty())
        error_ = message;
    return false;
}

bool Walker::readTrailer()
{
    if (size_ < quint64(kHeaderSize + kTrailerSize + 1))
        return fail(QStringLiteral("the binary property list is truncated"));
    if (std::memcmp(data_, "bplist00", 8) != 0)
        return fail(QStringLiteral("unknown binary property-list version"));
    const unsigned char* trailer = data_ + size_ - kTrailerSize;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    objectCount_ = readBigEndian(trailer + 8, 8);
    topObject_ = readBigEndian(trailer + 16, 8);
    offsetTable_ = readBigEndian(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
        return fail(QStringLiteral("the binary property list has an invalid trailer"));
    const quint64 tableRoom = size_ - quint64(kTrailerSize);
    if (objectCount_ == 0 || objectCount_ > tableRoom || topObject_ >= objectCount_ ||
        offsetTable_ < quint64(kHeaderSize) + 1 || offsetTable_ > tableRoom ||
        objectCount_ > (tableRoom - offsetTable_) / quint64(offsetSize_))
        return fail(QStringLiteral("the binary property list has an invalid trailer"));
    return true;
}

bool Walker::offsetOf(quint64 object, quint64* offset)
{
    *offset = readBigEndian(data_ + offsetTable_ + object * quint64(offsetSize_), offsetSize_);
    if (*offset < quint64(kHeaderSize) || *offset >= offsetTable_)
        return fail(QStringLiteral("object %1 lies outside the object area").arg(object));
    return true;
}

// The element count of data, strings and containers: in the marker's low
// four bits, or, when they are all set, in an integer object that follows.
bool Walker::readCount(quint64 offset, quint64* count, quint64* payload)
{
    const unsigned char marker = data_[offset];
    *payload = offset + 1;
    if ((marker & 0x0F) != 0x0F) {
        *count = marker & 0x0F;
        return true;
    }
    if (*payload >= offsetTable_ || (data_[*payload] & 0xF0) != 0x10 ||
        (data_[*payload] & 0x0F) > 3)
        return fail(QStringLiteral("an object has a malformed length"));
    const int bytes = 1 << (data_[*payload] & 0x0F);
    if (*payload + 1 + quint64(bytes) > offsetTable_)
        return fail(QStringLiteral("an object has a malformed length"));
    *count = readBigEndian(data_ + *payload + 1, bytes);
    *payload += 1 + quint64(bytes);
    return true;
}

bool Walker::checkString(quint64 payload, quint64 count, bool wide)
{
    const unsigned char* p = data_ + payload;
    if (!wide) {
        // Nominally ASCII; some writers put UTF-8 here, which reads the same.
        const QByteArrayView text(reinterpret_cast<const char*>(p), qsizetype(count));
        if (text.contains('\0'))
            return fail(QStringLiteral("a string holds a NUL character"));
        if (!isValidUtf8(text))
            return fail(QStringLiteral("a string is not valid text"));
        return true;
    }
    for (quint64 i = 0; i < count; ++i) {
        const quint32 unit = quint32(p[2 * i]) << 8 | p[2 * i + 1];
        if (unit == 0)
            return fail(QStringLiteral("a string holds a NUL character"));
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const quint32 low = i + 1 < count ? (quint32(p[2 * i + 2]) << 8 | p[2 * i + 3]) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return fail(QStringLiteral("a string holds a broken surrogate pair"));
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return fail(QStringLiteral("a string holds a broken surrogate pair"));
        }
    }
    return true;
}

bool Walker::isString(quint64 object)
{
    quint64 offset = 0;
    if (!offsetOf(object, &offset))
        return false;
    const int kind = data_[offset] >> 4;
    if (kind != 0x5 && kind != 0x6)
        return fail(QStringLiteral("a dictionary key is not a string"));
    return true;
}

bool Walker::addExpanded(Frame* frame, quint64 size)
{
    frame->expanded += size;
    if (frame->expanded > quint64(kMaxExpandedObjects))
        return fail(QStringLiteral("the binary property list expands to more than %1 values")
                        .arg(kMaxExpandedObjects));
    return true;
}

bool Walker::inspect(quint64 object, Frame* frame, bool* isContainer)
{
    *isContainer = false;
    quint64 offset = 0;
    if (!offsetOf(object, &offset))
        return false;
    const unsigned char marker = data_[offset];
    const int kind = marker >> 4;
    const int low = marker & 0x0F;
    const quint64 room = offsetTable_ - offset - 1; // bytes after the marker

    switch (kind) {
    case 0x0:
        if (marker == 0x08 || marker == 0x09)
            return true;
        return fail(QStringLiteral("the binary property list holds a null or fill object"));
    case 0x1: {
        if (low > 4)
            return fail(QStringLiteral("an integer has an invalid size"));
        const quint64 bytes = quint64(1) << low;
        if (bytes > room)
            return fail(QStringLiteral("an integer is truncated"));
        if (low == 4) {
            // 128-bit: values that fit a signed or an unsigned 64-bit integer.
            // Writers use this width for unsigned values from 2^63 on.
            const unsigned char* p = data_ + offset + 1;
            const quint64 high = readBigEndian(p, 8);
            const quint64 lowWord = readBigEndian(p + 8, 8);
            const bool fits =
                high == 0 ||
                (high == ~quint64(0) && lowWord > quint64(std::numeric_limits<qint64>::max()));
            if (!fits)
                return fail(QStringLiteral("an integer does not fit 64 bits"));
            if (high == 0 && lowWord > quint64(std::numeric_limits<qint64>::max()) && unsigned_)
                unsigned_->insert(lowWord);
        }
        return true;
    }
    case 0x2:
        if (low != 2 && low != 3)
            return fail(QStringLiteral("a real has an invalid size"));
        if ((quint64(1) << low) > room)
            return fail(QStringLiteral("a real is truncated"));
        return true;
    case 0x3: {
        if (marker != 0x33 || room < 8)
            return fail(QStringLiteral("a date is malformed"));
        const quint64 bits = readBigEndian(data_ + offset + 1, 8);
        double seconds;
        std::memcpy(&seconds, &bits, sizeof seconds);
        if (!(seconds >= double(std::numeric_limits<qint32>::min()) &&
              seconds < double(std::numeric_limits<qint32>::max()) + 1.0))
            return fail(QStringLiteral("a date lies outside the range that can be stored "
                                       "(December 1932 to January 2069)"));
        return true;
    }
    case 0x4:
    case 0x5:
    case 0x6: {
        quint64 count = 0;
        quint64 payload = 0;
        if (!readCount(offset, &count, &payload))
            return false;
        const quint64 available = offsetTable_ - payload;
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (count > available / unit)
            return fail(QStringLiteral("an object runs past the object area"));
        if (kind == 0x4)
            return true;
        return checkString(payload, count, kind == 0x6);
    }
    case 0x8:
        if (low > 7)
            return fail(QStringLiteral("a UID is wider than 64 bits"));
        if (quint64(low) + 1 > room)
            return fail(QStringLiteral("a UID is truncated"));
        return true;
    case 0xA:
    case 0xD: {
        quint64 count = 0;
        quint64 payload = 0;
        if (!readCount(offset, &count, &payload))
            return false;
        const quint64 perEntry = kind == 0xD ? 2 : 1;
        const quint64 available = (offsetTable_ - payload) / quint64(refSize_);
        if (count > available / perEntry)
            return fail(QStringLiteral("a container runs past the object area"));
        frame->object = object;
        frame->refsAt = payload;
        frame->refCount = count * perEntry;
        frame->keyCount = kind == 0xD ? count : 0;
        *isContainer = true;
        return true;
    }
    case 0xB:
    case 0xC:
        return fail(
            QStringLiteral("the binary property list holds a set, which has no value type"));
    default:
        return fail(QStringLiteral("the binary property list holds an object of unknown kind 0x%1")
                        .arg(marker, 2, 16, QLatin1Char('0')));
    }
}

QString Walker::run()
{
    if (!readTrailer())
        return error_;

    std::vector<State> state(objectCount_, State::Unseen);
    // Expanded sizes of finished containers; scalars count one.
    std::vector<quint64> expanded(objectCount_, 1);
    std::vector<Frame> stack;

    const auto visit = [&](quint64 object, quint64* size) -> bool {
        if (state[object] == State::Open)
            return fail(QStringLiteral("object %1 contains itself").arg(object));
        if (state[object] == State::Done) {
            *size = expanded[object];
            return true;
        }
        Frame frame{};
        bool isContainer = false;
        if (!inspect(object, &frame, &isContainer))
            return false;
        if (!isContainer) {
            state[object] = State::Done;
            *size = 1;
            return true;
        }
        if (stack.size() >= size_t(kMaxDepth))
            return fail(QStringLiteral("containers nested deeper than %1 levels").arg(kMaxDepth));
        state[object] = State::Open;
        stack.push_back(frame);
        *size = 0; // counted when the container is finished
        return true;
    };

    quint64 rootSize = 0; // counted in the root's frame when it is a container
    if (!visit(topObject_, &rootSize))
        return error_;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.refCount) {
            const Frame done = top;
            stack.pop_back();
            state[done.object] = State::Done;
            expanded[done.object] = done.expanded;
            if (!stack.empty() && !addExpanded(&stack.back(), done.expanded))
                return error_;
            continue;
        }
        const quint64 index = top.next++;
        const quint64 child =
            readBigEndian(data_ + top.refsAt + index * quint64(refSize_), refSize_);
        if (child >= objectCount_)
            return QStringLiteral("a reference points past the last object");
        if (index < top.keyCount && !isString(child))
            return error_;
        const size_t depthBefore = stack.size();
        quint64 size = 0;
        if (!visit(child, &size))
            return error_;
        // A scalar, or a container finished earlier: `top` is still valid.
        if (stack.size() == depthBefore && !addExpanded(&top, size))
            return error_;
    }
    return {};
}

} // namespace

QString BinaryChecker::check(QByteArrayView bytes, std::unordered_set<quint64>* unsignedValues)
{
    return Walker(bytes, unsignedValues).run();
}

} // namespace platform::plist
