/*
 * Reads a binary property list into a tree of gAny values and writes such a tree back to bytes.
 * Reading starts at the 32-byte trailer, which locates the offset table; object numbers lead
 * through that table to marker bytes, and containers recurse through their references. One
 * BinaryReaderState travels through the recursion, so the budget and the stack of open containers
 * cover the list as a whole. Writing counts the objects to fix the reference width, emits them in
 * pre-order while noting offsets, then appends the table and trailer. Malformed input and
 * unsupported types throw Error.
 */
#include "engine/data/binary_plist.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Plist
{

namespace
{

// Charged for a value or key on top of its bytes. readBinary grants 40 per input byte, so a value
// behind a one-byte reference is covered with 8 left over.
constexpr uint64_t kValueCost = 32;

[[noreturn]] void outOfBounds()
{
    throw Error("Out of bounds getRange");
}
[[noreturn]] void emptyVector()
{
    throw Error("Plist::vecData trying to get pointer to empty std::vector");
}

// Start of [start, start + length) inside a region of regionSize bytes, with
// the sums done so that no 64-bit value wraps.
const uint8_t* range(const uint8_t* region, uint64_t regionSize, uint64_t start, uint64_t length)
{
    // Testing start first keeps regionSize - start from wrapping. With a region of 100, start 90
    // and length 20 fail because 20 > 10. A zero length at the very end of the region passes.
    if (start > regionSize || length > regionSize - start)
        outOfBounds();
    return region + start;
}

// The caller must have checked the bounds of p. Bytes 01 02 give 258; with a width over 8 only the
// last eight bytes remain, as earlier ones are shifted out.
uint64_t readBigEndian(const uint8_t* p, uint64_t width)
{
    uint64_t v = 0;
    for (uint64_t i = 0; i < width; ++i)
        v = (v << 8) | p[i];
    return v;
}

void spend(BinaryReaderState& state, uint64_t cost)
{
    // Compared before subtracting, since the unsigned budget would otherwise wrap to a huge value.
    if (cost > state.budget)
        throw Error("Plist: too many objects");
    state.budget -= cost;
}

// Limits object reads to the bytes before the offset table, so no marker or content is taken from
// the table or the trailer.
const uint8_t* objectBytes(BinaryReaderState& state, uint64_t start, uint64_t length)
{
    return range(state.data, state.objectTableSize, start, length);
}

uint64_t objectOffset(BinaryReaderState& state, uint64_t index)
{
    if (index >= state.offsetCount)
        outOfBounds();
    const uint8_t* entry = state.data + state.offsetTableOffset + index * state.offsetSize;
    // The offset itself is not range-checked here; callers pass it through objectBytes before
    // using it.
    return readBigEndian(entry, state.offsetSize) & 0xFFFFFFFFu;
}

// Reads the count of the object whose marker is at offset; returns it and
// moves offset to the first content byte.
uint64_t readCount(BinaryReaderState& state, uint8_t marker, uint64_t& offset)
{
    // A low nibble of 0 to 14 is the count itself, while 15 says that an integer object with the
    // count follows. For 5F 10 14 the count is 20 and offset moves on by 3.
    const uint64_t low = marker & 0x0F;
    ++offset;
    if (low != 0x0F)
        return low;
    const uint8_t intMarker = *objectBytes(state, offset, 1);
    if ((intMarker & 0xF0) != 0x10)
        throw Error("Plist: count expected after marker");
    const uint64_t width = uint64_t(1) << (intMarker & 0x0F);
    if (width > 8)
        throw Error("Plist: count expected after marker");
    const uint8_t* p = objectBytes(state, offset + 1, width);
    offset += 1 + width;
    return readBigEndian(p, width);
}

// Counts come straight from the input. Without this test a count of 2^63 with width 2 would wrap
// to 0, pass the range check and still drive the loop 2^63 times.
uint64_t checkedProduct(uint64_t count, uint64_t width)
{
    if (width != 0 && count > std::numeric_limits<uint64_t>::max() / width)
        outOfBounds();
    return count * width;
}

// Keeps a container's index in state.open while its contents are read, and removes it even when an
// exception unwinds the read. A constructor that throws has pushed nothing, so nothing needs
// undoing.
struct ContainerGuard
{
    ContainerGuard(BinaryReaderState& s, uint64_t index) : state(s)
    {
        // Only enclosing containers count as a cycle: array 3 holding a reference to 3 is refused,
        // but two siblings may both refer to 3 because the first has closed by then.
        if (std::find(state.open.begin(), state.open.end(), index) != state.open.end())
            throw Error("Plist: object reference cycle");
        if (int(state.open.size()) >= kMaxNesting)
            throw Error("Plist: nesting too deep");
        state.open.push_back(index);
        state.depth = int(state.open.size());
    }
    ~ContainerGuard()
    {
        state.open.pop_back();
        state.depth = int(state.open.size());
    }
    BinaryReaderState& state;
};

// Declared ahead because it and readBinaryObject call each other.
std::string readKey(BinaryReaderState& state, uint64_t index);

} // namespace

// The marker's high nibble selects the kind; the low nibble holds a size exponent or a count. Each
// call builds a fresh value, so an object reached through several references is read, and paid
// for, once per reference.
KES::gAny readBinaryObject(BinaryReaderState& state, uint64_t index)
{
    uint64_t offset = objectOffset(state, index);
    const uint8_t marker = *objectBytes(state, offset, 1);
    spend(state, kValueCost);
    switch (marker & 0xF0)
    {
    case 0x00:
        if (marker == 0x08)
            return KES::gAny::fromBool(false);
        if (marker == 0x09)
            return KES::gAny::fromBool(true);
        if (marker == 0x00)
            throw Error("Plist: null byte encountered, unsure how to parse");
        if (marker == 0x0F)
            throw Error("Plist: fill byte encountered, unsure how to parse");
        throw Error(std::string("Plist: unknown header ") + char(marker));
    case 0x10:
    {
        // The low nibble is an exponent: 0x10 has one content byte, 0x12 four and 0x13 eight.
        const uint64_t width = uint64_t(1) << (marker & 0x0F);
        const uint8_t* p = objectBytes(state, offset + 1, width);
        // Only the low 32 bits are kept.
        const uint64_t tail = width > 4 ? width - 4 : 0;
        // For eight bytes tail is 4, so bytes 4 to 7 are read. Shorter values are zero-extended: a
        // single FF gives 255, while eight FF bytes give -1.
        return KES::gAny::fromInt(int(uint32_t(readBigEndian(p + tail, width - tail))), KES::formatInt);
    }
    case 0x20:
    {
        const uint64_t width = uint64_t(1) << (marker & 0x0F);
        if (width != 4 && width != 8)
            throw Error("Plist: real of unsupported size");
        const uint64_t bits = readBigEndian(objectBytes(state, offset + 1, width), width);
        if (width == 4)
        {
            float f;
            const uint32_t b32 = uint32_t(bits);
            // Copying the bits reinterprets them without breaking aliasing rules: 3F800000 becomes
            // 1.0. Both widths end up as double, so callers have one real kind to test for.
            std::memcpy(&f, &b32, 4);
            return KES::gAny::fromDouble(double(f));
        }
        double d;
        std::memcpy(&d, &bits, 8);
        return KES::gAny::fromDouble(d);
    }
    case 0x30:
        // Called only for its bounds check, so a truncated date throws.
        objectBytes(state, offset + 1, 8);
        return KES::gAny::fromDate(KES::PlistDate());
    case 0x40:
    case 0x50:
    {
        const uint64_t count = readCount(state, marker, offset);
        // The bounds check comes before the charge and the copy, so count can't exceed the object
        // table when memory is allocated.
        const uint8_t* p = objectBytes(state, offset, count);
        spend(state, count);
        if ((marker & 0xF0) == 0x40)
            return KES::gAny::fromData(KES::gAnyData(p, p + count));
        return KES::gAny::fromString(std::string(reinterpret_cast<const char*>(p), size_t(count)));
    }
    case 0xA0:
    {
        // Must be in place before any reference is followed, and lives until the whole array is
        // read.
        ContainerGuard guard(state, index);
        const uint64_t count = readCount(state, marker, offset);
        const uint8_t* refs = objectBytes(state, offset, checkedProduct(count, state.referenceSize));
        KES::gAnyArray array;
        // By now count is bounded: readBinary refuses a zero reference width, so the references
        // take at least a byte each and all of them fit in the object table.
        array.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i)
            array.push_back(readBinaryObject(
                state, readBigEndian(refs + i * state.referenceSize, state.referenceSize) & 0xFFFFFFFFu));
        return KES::gAny::fromArray(std::move(array));
    }
    case 0xD0:
    {
        ContainerGuard guard(state, index);
        const uint64_t count = readCount(state, marker, offset);
        // All key references come first, then all value references. With 3 entries and width 2,
        // half is 6: keys sit at 0, 2 and 4, their values at 6, 8 and 10.
        const uint64_t half = checkedProduct(count, state.referenceSize);
        const uint8_t* refs = objectBytes(state, offset, checkedProduct(half, 2));
        KES::gAnyDict dict;
        for (uint64_t i = 0; i < count; ++i)
        {
            const uint64_t keyRef =
                readBigEndian(refs + i * state.referenceSize, state.referenceSize) & 0xFFFFFFFFu;
            const uint64_t valueRef =
                readBigEndian(refs + half + i * state.referenceSize, state.referenceSize) & 0xFFFFFFFFu;
            std::string key = readKey(state, keyRef);
            KES::gAny value = readBinaryObject(state, valueRef);
            // Writers sort the keys, so appending at the end is the usual
            // case; a key out of order or repeated takes the general path (a
            // repeated key replaces the earlier value).
            if (dict.empty() || dict.rbegin()->first < key)
                dict.emplace_hint(dict.end(), std::move(key), std::move(value));
            else
                dict[std::move(key)] = std::move(value);
        }
        return KES::gAny::fromDict(std::move(dict));
    }
    default:
        throw Error("This type is not supported");
    }
}

namespace
{

// Keys are nearly always plain strings: read those without a variant in
// between; anything else goes through the general reader so that its own
// error comes first.
std::string readKey(BinaryReaderState& state, uint64_t index)
{
    uint64_t offset = objectOffset(state, index);
    const uint8_t marker = *objectBytes(state, offset, 1);
    if ((marker & 0xF0) == 0x50)
    {
        // Charges the same amounts in the same order as readBinaryObject does for a string, so the
        // shortcut doesn't change when the budget runs out.
        spend(state, kValueCost);
        const uint64_t count = readCount(state, marker, offset);
        const uint8_t* p = objectBytes(state, offset, count);
        spend(state, count);
        return std::string(reinterpret_cast<const char*>(p), size_t(count));
    }
    readBinaryObject(state, index);
    throw Error("Error parsing dictionary.  Key can't be parsed as a string");
}

} // namespace

KES::gAny readBinary(const void* bytes, size_t size)
{
    BinaryReaderState state;
    state.data = static_cast<const uint8_t*>(bytes);
    state.size = size;
    // Eight header bytes plus the trailer are the least a list can have; a smaller size would make
    // size - 32 wrap or let the two overlap.
    if (!bytes || size < 8 + 32)
        outOfBounds();
    const uint8_t* trailer = state.data + size - 32;
    state.offsetSize = trailer[6];
    state.referenceSize = trailer[7];
    state.offsetTableOffset = readBigEndian(trailer + 24, 8);
    const uint64_t tableEnd = size - 32;
    if (state.offsetTableOffset > tableEnd)
        outOfBounds();
    // A zero offset width would divide by zero below, and a zero reference width would let any
    // count pass the bounds check with no bytes behind it.
    if (state.offsetSize == 0 || state.referenceSize == 0 || state.offsetTableOffset == tableEnd)
        emptyVector();
    state.objectTableSize = state.offsetTableOffset;
    // Rounds down, so a partial entry at the end is not addressable: 10 table bytes with width 4
    // give 2 entries.
    state.offsetCount = (tableEnd - state.offsetTableOffset) / state.offsetSize;
    if (state.offsetCount == 0)
        outOfBounds();
    state.open.reserve(16);
    // Enough for any list whose references form a tree (each value appears
    // behind one reference slot of at least a byte); shared containers get
    // some slack, exponential sharing runs out.
    state.budget = 40 * uint64_t(size) + (uint64_t(1) << 20);
    return readBinaryObject(state, 0);
}

namespace
{

// Serves a single write: m_offsets is expected to start empty, and m_out is moved out at the end.
class BinaryWriter
{
  public:
    std::vector<uint8_t> write(const KES::gAny& top)
    {
        // Needed before the first byte, because containers store references of a fixed width. With
        // 300 objects the highest index is 299, which takes 2 bytes. The count is at least 1, so n
        // - 1 can't wrap.
        const uint64_t n = countObjects(top);
        m_referenceSize = byteWidth(n - 1);
        m_out.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        writeObject(top);
        const uint64_t tableOffset = m_out.size();
        uint64_t largest = 0;
        for (uint64_t o : m_offsets)
            largest = std::max(largest, o);
        const unsigned offsetSize = byteWidth(largest);
        for (uint64_t o : m_offsets)
            putBigEndian(o, offsetSize);
        // Six filler bytes put the two widths at trailer bytes 6 and 7, where readBinary looks for
        // them. With the three 8-byte numbers the trailer comes to 32 bytes.
        for (int i = 0; i < 6; ++i)
            m_out.push_back(0);
        m_out.push_back(uint8_t(offsetSize));
        m_out.push_back(uint8_t(m_referenceSize));
        putBigEndian(n, 8);
        putBigEndian(0, 8);
        putBigEndian(tableOffset, 8);
        return std::move(m_out);
    }

  private:
    // Returns only powers of two, because integer markers store the width as an exponent.
    static unsigned byteWidth(uint64_t v)
    {
        if (v < (uint64_t(1) << 8))
            return 1;
        if (v < (uint64_t(1) << 16))
            return 2;
        if (v < (uint64_t(1) << 32))
            return 4;
        return 8;
    }

    // Must count exactly what writeObject emits, or references would point at the wrong objects.
    // Each key is an object of its own: {"a": 1, "b": [2, 3]} gives 1 + 2 + 4 = 7.
    static uint64_t countObjects(const KES::gAny& value)
    {
        uint64_t n = 1;
        if (const auto* dict = value.get<KES::gAnyDict>())
        {
            for (const auto& entry : *dict)
                n += 1 + countObjects(entry.second);
        }
        else if (const auto* array = value.get<KES::gAnyArray>())
        {
            for (const auto& item : *array)
                n += countObjects(item);
        }
        return n;
    }

    void putBigEndian(uint64_t v, unsigned width)
    {
        for (unsigned i = width; i > 0; --i)
            m_out.push_back(uint8_t(v >> (8 * (i - 1))));
    }

    void putInteger(int64_t value)
    {
        const uint64_t bits = uint64_t(value);
        // Negative numbers take all eight bytes, since shorter ones are read back as unsigned: -1
        // becomes 13 and eight FF bytes, 200 becomes 10 C8.
        unsigned width = value < 0 ? 8 : byteWidth(bits);
        const uint8_t power = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
        m_out.push_back(uint8_t(0x10 | power));
        putBigEndian(bits, width);
    }

    void putMarker(uint8_t type, uint64_t count)
    {
        // 15 in the low nibble is reserved to announce a separate count, so 14 is the largest that
        // fits. Data of 20 bytes starts with 4F 10 14.
        if (count < 15)
        {
            m_out.push_back(uint8_t(type | count));
            return;
        }
        m_out.push_back(uint8_t(type | 0x0F));
        putInteger(int64_t(count));
    }

    void putText(const std::string& text)
    {
        // Records its own offset, so callers must not add one; that is why writeObject handles
        // strings before its shared push.
        m_offsets.push_back(m_out.size());
        putMarker(0x50, text.size());
        m_out.insert(m_out.end(), text.begin(), text.end());
    }

    void putReferences(uint64_t first, uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i)
            putBigEndian(first + i, m_referenceSize);
    }

    // Writes value and its descendants in pre-order; the index of an object
    // equals its position in m_offsets.
    void writeObject(const KES::gAny& value)
    {
        const uint64_t self = m_offsets.size();
        if (const auto* dict = value.get<KES::gAnyDict>())
        {
            m_offsets.push_back(m_out.size());
            putMarker(0xD0, dict->size());
            // Keys follow the dictionary; each value's index is known from the
            // sizes of the subtrees before it.
            uint64_t next = self + 1 + dict->size();
            // For {"a": 1, "b": [2, 3]} at the top, self is 0, the keys are 1 and 2, the values 3
            // and 4, and the array's items 5 and 6.
            putReferences(self + 1, dict->size());
            for (const auto& entry : *dict)
            {
                putBigEndian(next, m_referenceSize);
                next += countObjects(entry.second);
            }
            // All keys go out before any value, in the map's order both times, to match the
            // indexes just written.
            for (const auto& entry : *dict)
                putText(entry.first);
            for (const auto& entry : *dict)
                writeObject(entry.second);
            return;
        }
        if (const auto* array = value.get<KES::gAnyArray>())
        {
            m_offsets.push_back(m_out.size());
            putMarker(0xA0, array->size());
            uint64_t next = self + 1;
            for (const auto& item : *array)
            {
                putBigEndian(next, m_referenceSize);
                next += countObjects(item);
            }
            for (const auto& item : *array)
                writeObject(item);
            return;
        }
        if (const auto* text = value.get<std::string>())
        {
            putText(*text);
            return;
        }
        m_offsets.push_back(m_out.size());
        if (const auto* v = value.get<bool>())
        {
            m_out.push_back(*v ? 0x09 : 0x08);
        }
        else if (const auto* v = value.get<int>())
        {
            putInteger(*v);
        }
        else if (const auto* v = value.get<long>())
        {
            putInteger(*v);
        }
        else if (const auto* v = value.get<long long>())
        {
            putInteger(*v);
        }
        else if (const auto* v = value.get<short>())
        {
            putInteger(*v);
        }
        else if (value.is<float>() || value.is<double>())
        {
            // A float is widened first, so one marker with eight bytes serves both real types.
            const double d = value.is<float>() ? double(*value.get<float>()) : *value.get<double>();
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            m_out.push_back(0x23);
            putBigEndian(bits, 8);
        }
        else if (value.is<KES::PlistDate>())
        {
            m_out.push_back(0x33);
            putBigEndian(0, 8);
        }
        else if (const auto* v = value.get<KES::gAnyData>())
        {
            putMarker(0x40, v->size());
            m_out.insert(m_out.end(), v->begin(), v->end());
        }
        else
        {
            throw Error("Plist Error: Can't serialize type " + value.typeName());
        }
    }

    // The list so far; its size is the offset of the next object.
    std::vector<uint8_t> m_out;
    // Entry i is the byte offset of object i, in the order the objects were written.
    std::vector<uint64_t> m_offsets;
    unsigned m_referenceSize = 1;
};

} // namespace

std::vector<uint8_t> writeBinary(const KES::gAny& value)
{
    return BinaryWriter().write(value);
}

} // namespace Plist
