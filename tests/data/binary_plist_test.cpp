/*
 * Tests the reader and writer of binary property lists, mostly on lists put together byte by byte.
 * ListBuilder lays out the magic, the objects, the offset table and the trailer. wrapValue puts
 * one object under the key "v", so that the reader, which insists on a dictionary at the top,
 * accepts it. readError turns the outcome of a read into a message, with an empty string for
 * success. Malformed lists go through gPlist, which must report the error and keep its old
 * entries. Further tests compare the writer's exact bytes, read them back, and read fixture files
 * made by another implementation.
 */
#include "engine/data/binary_plist.h"

#include "engine/data/plist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using KES::gAny;
using KES::gAnyDict;
using Bytes = std::vector<uint8_t>;

namespace
{

// Assembles a list from raw objects; the trailer fields can be overridden to
// build broken lists.
struct ListBuilder
{
    // Objects are raw bytes, marker included. References inside them are positions in this vector
    // and must already be written as wide as referenceSize says, because build does not rewrite
    // them.
    std::vector<Bytes> objects;
    // With one byte per entry, each object has to start below offset 256. Longer lists need a
    // larger value, as the nesting chain below uses.
    int offsetSize = 1;
    int referenceSize = 1;
    uint64_t topIndex = 0;
    uint64_t tableOffset = 0; // 0: where the table really is

    Bytes build() const
    {
        Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<uint64_t> offsets;
        for (const Bytes& o : objects)
        {
            // Offsets count from the start of the list, so the first object is at 8, right after
            // the magic.
            offsets.push_back(out.size());
            out.insert(out.end(), o.begin(), o.end());
        }
        const uint64_t table = out.size();
        // Entries are written with the high byte first. An offsetSize of 0 writes no entries at
        // all, which leaves the table empty.
        for (uint64_t o : offsets)
            for (int i = offsetSize - 1; i >= 0; --i)
                out.push_back(uint8_t(o >> (8 * i)));
        for (int i = 0; i < 6; ++i)
            out.push_back(0);
        // The trailer is 32 bytes long: six zeros, these two widths, then three 64-bit numbers for
        // object count, top index and table offset.
        out.push_back(uint8_t(offsetSize));
        out.push_back(uint8_t(referenceSize));
        const auto put64 = [&out](uint64_t v)
        {
            for (int i = 7; i >= 0; --i)
                out.push_back(uint8_t(v >> (8 * i)));
        };
        put64(objects.size());
        put64(topIndex);
        put64(tableOffset == 0 ? table : tableOffset);
        return out;
    }
};

// {"v": object}
Bytes wrapValue(const Bytes& object)
{
    ListBuilder b;
    // Object 0 is a dictionary with one pair whose key is object 1 and whose value is object 2.
    // The object under test is therefore number 2, and a reference to 2 inside it points back to
    // itself.
    b.objects = {{0xD1, 1, 2}, {0x51, 'v'}, object};
    return b.build();
}

std::string readError(const Bytes& list, gAnyDict* out = nullptr)
{
    gAnyDict local;
    try
    {
        // Without an out argument the entries go to a local dictionary and are dropped. Only
        // Plist::Error is turned into a message; another exception leaves this function and fails
        // the test.
        Plist::readDictionary(list.data(), list.size(), out ? *out : local);
    }
    catch (const Plist::Error& e)
    {
        return e.what();
    }
    return "";
}

gAny readWrapped(const Bytes& object)
{
    gAnyDict out;
    // An EXPECT is used because the fatal ASSERT macros do not compile in a function that returns
    // a value. After a failed read the lookup below inserts an empty value and returns that.
    EXPECT_EQ(readError(wrapValue(object), &out), "");
    return out["v"];
}

Bytes fixture(const char* name)
{
    std::ifstream file(std::string(KES_SOURCE_DIR "/tests/data/fixtures/plist/") + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    // The extra parentheses around the first iterator keep the expression from being parsed as a
    // function declaration. Binary mode matters because text mode may change line-end bytes on
    // some platforms.
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(BinaryPlist, IntegerObjects)
{
    struct Case
    {
        Bytes object;
        int value;
    };
    // The low half of the marker gives the size as a power of two: 0x10 is followed by one byte,
    // 0x13 by eight, 0x14 by sixteen. One and two bytes read as unsigned, so 0xFF is 255. Larger
    // forms keep only the low 32 bits: 0x0000000100000005 gives 5, and the sixteen-byte row gives
    // 0x012C = 300.
    const std::vector<Case> cases = {
        {{0x10, 0xFF}, 255},
        {{0x11, 0xFF, 0xFF}, 65535},
        {{0x12, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x13, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05}, 5},
        {{0x14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x00, 0x00, 0x01, 0x2C}, 300},
    };
    for (const Case& c : cases)
    {
        const gAny v = readWrapped(c.object);
        ASSERT_TRUE(v.is<int>());
        EXPECT_EQ(*v.get<int>(), c.value);
        EXPECT_EQ(v.toString(), std::to_string(c.value));
    }
}

TEST(BinaryPlist, OtherObjects)
{
    EXPECT_TRUE(*readWrapped({0x09}).get<bool>());
    EXPECT_FALSE(*readWrapped({0x08}).get<bool>());
    EXPECT_EQ(*readWrapped({0x23, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}).get<double>(),
              3.141592653589793);
    EXPECT_EQ(*readWrapped({0x22, 0x3F, 0xC0, 0x00, 0x00}).get<double>(), 1.5); // single widened
    EXPECT_TRUE(readWrapped({0x33, 0x41, 0xC0, 0, 0, 0, 0, 0, 0}).is<KES::PlistDate>());
    EXPECT_EQ(*readWrapped({0x50}).get<std::string>(), "");
    // The count in the marker is in bytes and not in characters: the accented letter takes two, so
    // with the x there are three.
    EXPECT_EQ(*readWrapped({0x53, 0xC3, 0xA9, 'x'}).get<std::string>(), "\xC3\xA9x");
    EXPECT_TRUE(readWrapped({0x40}).get<KES::gAnyData>()->empty());
    EXPECT_EQ(*readWrapped({0x42, 7, 8}).get<KES::gAnyData>(), (Bytes{7, 8}));
    // A low half of F says that the count follows as an integer object, here 0x10 with the value
    // 20.
    Bytes longText = {0x5F, 0x10, 20};
    longText.insert(longText.end(), 20, 'z');
    EXPECT_EQ(*readWrapped(longText).get<std::string>(), std::string(20, 'z'));
    // Strings read from a list carry no text function, so toString is empty although the content
    // is "abc". Integers do carry one.
    EXPECT_EQ(readWrapped({0x53, 'a', 'b', 'c'}).toString(), "");
}

TEST(BinaryPlist, TopIndexIsIgnoredAndDuplicateKeysReplace)
{
    ListBuilder b;
    // Both keys refer to object 1, so "k" occurs twice and the later value 2 wins. topIndex names
    // an integer object, yet the read succeeds because the reader starts at object 0.
    b.objects = {{0xD2, 1, 1, 2, 3}, {0x51, 'k'}, {0x10, 1}, {0x10, 2}};
    b.topIndex = 3;
    gAnyDict out;
    ASSERT_EQ(readError(b.build(), &out), "");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(*out["k"].get<int>(), 2);
}

TEST(BinaryPlist, SharedReferencesOfATreeAreFine)
{
    // One string shared by two keys' values, as other writers emit.
    ListBuilder b;
    // Both value references name object 3. Sharing on its own must not raise the cycle error that
    // the malformed lists below expect.
    b.objects = {{0xD2, 1, 2, 3, 3}, {0x51, 'a'}, {0x51, 'b'}, {0x52, 'h', 'i'}};
    gAnyDict out;
    ASSERT_EQ(readError(b.build(), &out), "");
    EXPECT_EQ(*out["a"].get<std::string>(), "hi");
    EXPECT_EQ(*out["b"].get<std::string>(), "hi");
}

TEST(BinaryPlist, MalformedListsFailCleanly)
{
    const std::string range = "Out of bounds getRange";
    const std::string empty = "Plist::vecData trying to get pointer to empty std::vector";
    const auto withTrailer = [](auto change)
    {
        ListBuilder b;
        // The sound list behind these cases has 7 bytes of objects, so its table starts at 15 and
        // its trailer at 18. Each case changes just one trailer field of it.
        b.objects = {{0xD1, 1, 2}, {0x51, 'v'}, {0x10, 1}};
        change(b);
        return b.build();
    };
    const auto chain = [](int depth)
    {
        ListBuilder b;
        b.objects.push_back({0xD1, 1, 2});
        b.objects.push_back({0x51, 'v'});
        b.referenceSize = 2;
        b.offsetSize = 4;
        // This replaces the dictionary pushed above, because its references now need two bytes
        // each. Array number 2 + i holds object 3 + i, and the chain ends in an empty string.
        b.objects[0] = {0xD1, 0, 1, 0, 2};
        for (int i = 0; i < depth; ++i)
        {
            const int next = 3 + i;
            b.objects.push_back({0xA1, uint8_t(next >> 8), uint8_t(next)});
        }
        b.objects.push_back({0x50});
        return b.build();
    };
    // Each array holds its successor twice: 2^60 leaves from 60 objects.
    const auto doubling = []
    {
        // The depth of 60 is less than the 100 levels accepted at the end of this test, and no
        // object contains itself, so only a limit on the total number of objects can stop the
        // read.
        ListBuilder b;
        b.objects = {{0xD1, 1, 2}, {0x51, 'v'}};
        for (int i = 0; i < 60; ++i)
            b.objects.push_back({0xA2, uint8_t(3 + i), uint8_t(3 + i)});
        b.objects.push_back({0x10, 1});
        return b.build();
    }();

    struct Case
    {
        const char* name;
        Bytes list;
        std::string error;
    };
    // Each row gives a list and the exact message expected. The table offset that wraps is 2^64 -
    // 16, so adding 16 or more to it overflows to a small number that would look valid. A table
    // offset of 18 is where the trailer starts, which leaves no table bytes. The integer and the
    // date cut short must fail even though the table and trailer bytes follow them in memory.
    const std::vector<Case> cases = {
        {"magic only", {'b', 'p', 'l', 'i', 's', 't', '0', '0'}, range},
        {"shorter than a trailer", Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD0, 0, 0, 0}, range},
        {"table offset past the end", withTrailer([](ListBuilder& b) { b.tableOffset = 5000; }), range},
        {"table offset wraps", withTrailer([](ListBuilder& b) { b.tableOffset = ~uint64_t(0) - 15; }), range},
        {"table offset at the trailer",
         withTrailer([](ListBuilder& b) { b.tableOffset = 8 + 3 + 2 + 2 + 3; }), empty},
        {"zero offset size", withTrailer([](ListBuilder& b) { b.offsetSize = 0; }), empty},
        {"zero reference size", withTrailer([](ListBuilder& b) { b.referenceSize = 0; }), empty},
        {"object offset outside the object table",
         []
         {
             Bytes list = wrapValue({0x10, 1});
             // The list is 50 bytes long: the three table entries are at 15 to 17, and size - 33 =
             // 17 is the entry of object 2. An offset of 200 is past the end of the list.
             list[list.size() - 33] = 200; // last offset entry
             return list;
         }(),
         range},
        {"object offset inside the offset table",
         []
         {
             Bytes list = wrapValue({0x10, 1});
             // The offset becomes 16, which is inside the list but in the middle of the offset
             // table. Objects must start before the table.
             list[list.size() - 33] = uint8_t(list.size() - 34);
             return list;
         }(),
         range},
        {"reference past the offset table", wrapValue({0xA1, 9}), range},
        {"key reference past the offset table",
         []
         {
             ListBuilder b;
             b.objects = {{0xD1, 200, 2}, {0x51, 'v'}, {0x10, 1}};
             return b.build();
         }(),
         range},
        {"string longer than the list", wrapValue({0x5F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF}), range},
        {"huge array count", wrapValue({0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), range},
        {"array count overflowing 64 bits",
         []
         {
             ListBuilder b;
             b.referenceSize = 8;
             // The count is 0x4000000000000001. Multiplied by the reference size of 8 it wraps to
             // just 8 in 64 bits, so a bounds check on the product alone would let it through.
             b.objects = {{0xD1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2},
                          {0x51, 'v'},
                          {0xAF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 1}};
             return b.build();
         }(),
         range},
        {"huge dictionary count", wrapValue({0xDF, 0x13, 0x20, 0, 0, 0, 0, 0, 0, 0}), range},
        {"count that is no integer", wrapValue({0x5F, 0x50}), "Plist: count expected after marker"},
        {"integer past the end", wrapValue({0x13, 0, 0}), range},
        {"one-byte real", wrapValue({0x20, 0x01}), "Plist: real of unsupported size"},
        {"two-byte real", wrapValue({0x21, 0x01, 0x02}), "Plist: real of unsupported size"},
        {"sixteen-byte real", wrapValue(Bytes(17, 0x24)), "Plist: real of unsupported size"},
        {"date cut short", wrapValue({0x33, 0, 0}), range},
        {"null byte", wrapValue({0x00}), "Plist: null byte encountered, unsure how to parse"},
        {"fill byte", wrapValue({0x0F}), "Plist: fill byte encountered, unsure how to parse"},
        {"unknown header", wrapValue({0x05}), std::string("Plist: unknown header ") + char(0x05)},
        {"utf-16 string", wrapValue({0x61, 0, 'x'}), "This type is not supported"},
        {"uid", wrapValue({0x80, 1}), "This type is not supported"},
        {"set", wrapValue({0xC0}), "This type is not supported"},
        {"integer key",
         []
         {
             ListBuilder b;
             // Key reference 1 names an integer, and only strings can be keys.
             b.objects = {{0xD1, 1, 2}, {0x10, 7}, {0x10, 1}};
             return b.build();
         }(),
         "Error parsing dictionary.  Key can't be parsed as a string"},
        {"array holding itself", wrapValue({0xA1, 2}), "Plist: object reference cycle"},
        {"dictionary holding itself",
         []
         {
             ListBuilder b;
             // The value reference is 0, the dictionary itself.
             b.objects = {{0xD1, 1, 0}, {0x51, 'v'}};
             return b.build();
         }(),
         "Plist: object reference cycle"},
        {"deep nesting", chain(Plist::kMaxNesting + 10), "Plist: nesting too deep"},
        {"exponential sharing", doubling, "Plist: too many objects"},
        {"top value is an array",
         []
         {
             ListBuilder b;
             b.objects = {{0xA0}};
             return b.build();
         }(),
         "Plist: top value is not a dictionary"},
        {"second implementation's array", fixture("array_top.bplist"),
         "Plist: top value is not a dictionary"},
        {"second implementation's utf-16", fixture("unicode.bplist"), "This type is not supported"},
    };
    for (const Case& c : cases)
    {
        // The dictionary already holds an entry, so the checks can show that a failed read neither
        // clears it nor adds entries from the part read before the error. The prefix loop below
        // uses a step of 1 for lists under 64 bytes; longer lists are cut at up to 64 evenly
        // spaced places.
        KES::gPlist dict;
        dict.setInt("keep", 9);
        std::string error;
        EXPECT_FALSE(dict.readFromMemory(c.list.data(), c.list.size(), &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(dict.entries().size(), 1u) << c.name;
        EXPECT_EQ(dict.getInt("keep"), 9) << c.name;
        // Every prefix of a broken or valid list must fail without a crash.
        for (size_t cut = 0; cut < c.list.size(); cut += 1 + c.list.size() / 64)
            dict.readFromMemory(c.list.data(), cut);
    }
    // Nesting a little under the bound is still accepted.
    gAnyDict out;
    // This ties kMaxNesting to real use: lowering the limit below this depth makes the check fail.
    EXPECT_EQ(readError(chain(100), &out), "");
}

TEST(BinaryPlist, WriterByteForms)
{
    struct Case
    {
        gAny value;
        Bytes object;
    };
    // Integers that are not negative take the smallest of 1, 2, 4 or 8 bytes that holds them: 255
    // needs one, 300 two, 65536 four. Negative ones take all eight, even for a short, because the
    // one- and two-byte forms read back as unsigned. Floats are written as doubles, so both 1.5
    // rows expect the same bytes.
    const std::vector<Case> cases = {
        {gAny::fromInt(-1), {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {gAny::fromInt(300), {0x11, 0x01, 0x2C}},
        {gAny::fromInt(0), {0x10, 0x00}},
        {gAny::fromInt(255), {0x10, 0xFF}},
        {gAny::fromInt(65536), {0x12, 0x00, 0x01, 0x00, 0x00}},
        {gAny(short(-2)), {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {gAny(long(1) << 33), {0x13, 0, 0, 0, 2, 0, 0, 0, 0}},
        {gAny::fromBool(true), {0x09}},
        {gAny::fromDouble(1.5), {0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {gAny(1.5f), {0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {gAny::fromDate(KES::PlistDate()), {0x33, 0, 0, 0, 0, 0, 0, 0, 0}},
        {gAny::fromString(""), {0x50}},
        {gAny::fromData({}), {0x40}},
        {gAny::fromData({1, 2}), {0x42, 1, 2}},
    };
    for (const Case& c : cases)
    {
        const Bytes list = Plist::writeBinary(c.value);
        // The size is asserted first because the iterators below would otherwise run past the end
        // of a short list.
        ASSERT_GE(list.size(), 8u + c.object.size() + 32u);
        EXPECT_EQ(Bytes(list.begin() + 8, list.begin() + 8 + long(c.object.size())), c.object)
            << c.value.typeName();
        // The size without the trailer equals magic, object and one table byte, so nothing else
        // may be written between them.
        EXPECT_EQ(uint64_t(list.size() - 32), 8 + c.object.size() + 1); // one offset entry
    }
}

TEST(BinaryPlist, WriterLayoutAndTrailer)
{
    gAnyDict fifteen;
    // Starting at 10 gives every key two digits, so their byte order is also their number order
    // and "k10" comes first.
    for (int i = 0; i < 15; ++i)
        fifteen["k" + std::to_string(10 + i)] = gAny::fromInt(i);
    const Bytes list = Plist::writeBinary(gAny::fromDict(fifteen));
    // Fifteen is the first count that does not fit in the marker, since F there means that an
    // integer object follows: 0x10 and 0x0F. The references start at byte 11, fifteen for the keys
    // and, from byte 26, fifteen for the values. The first key object is at 11 + 30 = 41.
    EXPECT_EQ(list[8], 0xDF);
    EXPECT_EQ(list[9], 0x10);
    EXPECT_EQ(list[10], 0x0F);
    // Keys follow the dictionary in key order, then the values.
    EXPECT_EQ(list[11], 1);  // first key reference
    EXPECT_EQ(list[26], 16); // first value reference
    EXPECT_EQ(list[11 + 30], 0x53);
    EXPECT_EQ(std::string(list.begin() + 42, list.begin() + 45), "k10");

    const uint8_t* trailer = list.data() + list.size() - 32;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(trailer[i], 0);
    EXPECT_EQ(trailer[6], 1);   // offsets fit one byte
    EXPECT_EQ(trailer[7], 1);   // 31 objects: one-byte references
    EXPECT_EQ(trailer[15], 31); // object count
    for (int i = 16; i < 24; ++i)
        EXPECT_EQ(trailer[i], 0); // top object 0
    // The two low bytes of the trailer's table offset are enough for a list this small. After the
    // table come 31 one-byte entries and the 32-byte trailer.
    const size_t tableOffset = trailer[31] | (size_t(trailer[30]) << 8);
    EXPECT_EQ(tableOffset + 31 + 32, list.size());
    EXPECT_EQ(list[tableOffset], 8); // object 0 at offset 8

    // Many objects need wider references and offsets.
    gAnyDict many;
    for (int i = 0; i < 400; ++i)
        many["key" + std::to_string(i)] = gAny::fromString(std::string(200, 'x'));
    // 400 keys, 400 values and the dictionary make 801 objects, too many for one-byte references.
    // The values alone take 80000 bytes, past the 65535 that two-byte offsets reach, and the next
    // width used is four.
    const Bytes big = Plist::writeBinary(gAny::fromDict(many));
    EXPECT_EQ(big[big.size() - 32 + 7], 2);
    EXPECT_EQ(big[big.size() - 32 + 6], 4);
    gAnyDict back;
    ASSERT_EQ(readError(big, &back), "");
    EXPECT_EQ(back.size(), 400u);
    EXPECT_EQ(*back["key399"].get<std::string>(), std::string(200, 'x'));
}

TEST(BinaryPlist, WriteFailures)
{
    // The error names the stored type, also when the value sits inside a dictionary or an array.
    // Unsigned numbers and empty values have no written form, and text is written only when held
    // as a std::string.
    const std::vector<std::pair<gAny, std::string>> cases = {
        {gAny::fromDict({{"n", gAny::fromUnsigned(3)}}), "Plist Error: Can't serialize type unsigned int"},
        {gAny::fromArray({gAny()}), "Plist Error: Can't serialize type void"},
        {gAny(std::string("x").c_str()), "Plist Error: Can't serialize type char const*"},
    };
    for (const auto& c : cases)
    {
        try
        {
            Plist::writeBinary(c.first);
            // Reached only when nothing was thrown, so a value that is silently accepted also
            // fails the test.
            ADD_FAILURE() << c.second;
        }
        catch (const Plist::Error& e)
        {
            EXPECT_EQ(e.what(), c.second);
        }
    }
}

TEST(BinaryPlist, RoundTripThroughOurWriter)
{
    gAnyDict inner;
    inner["list"] = gAny::fromArray({gAny::fromInt(1), gAny::fromString("two"), gAny::fromBool(false),
                                     gAny::fromArray({}), gAny::fromDict({})});
    gAnyDict top;
    top["inner"] = gAny::fromDict(inner);
    // A negative number is written in eight bytes, and keeping the low 32 bits on reading restores
    // it.
    top["money"] = gAny::fromInt(-123456);
    // The lengths 300 and 1000 both need a separate count object of two bytes, which covers the
    // long form for data and for strings.
    top["blob"] = gAny::fromData(Bytes(300, 0xAB));
    top["text"] = gAny::fromString(std::string(1000, 't'));
    top["ratio"] = gAny(0.75f);
    const Bytes list = Plist::writeBinary(gAny::fromDict(top));
    gAnyDict back;
    ASSERT_EQ(readError(list, &back), "");
    EXPECT_EQ(*back["money"].get<int>(), -123456);
    EXPECT_EQ(*back["ratio"].get<double>(), 0.75); // floats come back as doubles
    EXPECT_EQ(back["blob"].get<Bytes>()->size(), 300u);
    EXPECT_EQ(*back["text"].get<std::string>(), std::string(1000, 't'));
    const auto& list2 = *back["inner"].get<gAnyDict>()->at("list").get<KES::gAnyArray>();
    ASSERT_EQ(list2.size(), 5u);
    EXPECT_EQ(*list2[1].get<std::string>(), "two");
    EXPECT_TRUE(list2[4].is<gAnyDict>());
    // Writing what was read gives the same bytes (apart from the float).
    back["ratio"] = gAny(0.75f);
    // Equal bytes are possible because the dictionary keeps its keys in byte order, so the order
    // in which entries were added has no effect on the output.
    EXPECT_EQ(Plist::writeBinary(gAny::fromDict(back)), list);
}

TEST(BinaryPlist, FixturesFromSecondImplementation)
{
    gAnyDict out;
    ASSERT_EQ(readError(fixture("mixed.bplist"), &out), "");
    EXPECT_EQ(*out["name"].get<std::string>(), "Sample Pack");
    EXPECT_EQ(*out["count"].get<int>(), 42);
    EXPECT_EQ(out["count"].toString(), "42");
    EXPECT_EQ(*out["negative"].get<int>(), -3);
    // 5000000000 does not fit in 32 bits. The reader keeps the low half, which is 5000000000 -
    // 4294967296 = 705032704.
    EXPECT_EQ(*out["big"].get<int>(), int(uint32_t(5000000000ull)));
    EXPECT_EQ(*out["byte"].get<int>(), 200);
    // 40000 is above the largest signed 16-bit number, so this would turn negative if two-byte
    // integers were read as signed.
    EXPECT_EQ(*out["short"].get<int>(), 40000);
    EXPECT_EQ(*out["ratio"].get<double>(), 0.25);
    EXPECT_TRUE(*out["enabled"].get<bool>());
    EXPECT_FALSE(*out["disabled"].get<bool>());
    EXPECT_EQ(out["blob"].get<Bytes>()->size(), 20u);
    EXPECT_EQ((*out["blob"].get<Bytes>())[19], 19);
    EXPECT_TRUE(out["empty_blob"].get<Bytes>()->empty());
    EXPECT_EQ(*out["empty_text"].get<std::string>(), "");
    EXPECT_EQ(*out["long_text"].get<std::string>(), "a text longer than fifteen bytes");
    EXPECT_TRUE(out["when"].is<KES::PlistDate>());
    const auto& levels = *out["levels"].get<KES::gAnyArray>();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(*levels[2].get<int>(), 3);
    EXPECT_EQ(*levels[4].get<KES::gAnyArray>()->at(1).get<int>(), 6);
    EXPECT_EQ(*levels[5].get<gAnyDict>()->at("seven").get<int>(), 7);
    const auto& nested = *out["nested"].get<gAnyDict>();
    EXPECT_EQ(*nested.at("same").get<int>(), 42);
    EXPECT_EQ(*nested.at("inner").get<gAnyDict>()->at("deep").get<std::string>(), "value");

    gAnyDict wide;
    // The 300 different keys alone are more objects than a one-byte reference can number, so this
    // file exercises wider references.
    ASSERT_EQ(readError(fixture("wide.bplist"), &wide), "");
    ASSERT_EQ(wide.size(), 300u);
    EXPECT_EQ(*wide["k299"].get<std::string>(), "value 299");

    gAnyDict sixteen;
    // Sixteen pairs exceed the 14 that fit in the marker, so the dictionary's count has to be read
    // from the integer after it.
    ASSERT_EQ(readError(fixture("sixteen.bplist"), &sixteen), "");
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(*sixteen["key15"].get<int>(), 15);
}
