/*
 * Checks the XML property-list code in both directions, along with the base64 helpers behind
 * binary values. Small helpers carry most of the work: reading wraps a fragment in a plist
 * envelope, turns a thrown Plist::Error into its text and pulls out one typed value, while writing
 * renders one value as compact XML. The tests then run tables of input and expected result through
 * them, so a new case is usually one more row. Failure tests also check that the caller's
 * dictionary or node is left as it was. No state passes between tests, and the last one reads a
 * fixture from the source tree.
 */
#include "engine/data/xml_plist.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using KES::gAny;
using KES::gAnyDict;

namespace
{

// The body goes in unescaped, so callers can also pass a wrong structure: an empty body gives a
// plist element with no child.
std::string wrap(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Reads a whole list; returns the error text, or "" on success.
std::string read(const std::string& text, gAnyDict& out)
{
    // Only Plist::Error becomes text. Another exception type escapes and fails the test, so it
    // cannot pass for an expected error.
    try
    {
        Plist::readDictionary(text.data(), text.size(), out);
    }
    catch (const Plist::Error& e)
    {
        return e.what();
    }
    return "";
}

// The element is read as the value of key "v" in a one-entry dictionary. A read error is recorded
// without stopping the test, and the caller then gets an empty gAny, which is why the loops assert
// is<T>() before they dereference.
gAny readOne(const std::string& element)
{
    gAnyDict out;
    const std::string error = read(wrap("<dict><key>v</key>" + element + "</dict>"), out);
    EXPECT_EQ(error, "") << element;
    return out.count("v") ? out["v"] : gAny();
}

// The document itself is the parent, so the written element becomes its first child. Raw format
// adds no indentation or line breaks, which lets callers compare whole strings.
std::string writeOne(const gAny& value)
{
    pugi::xml_document doc;
    Plist::writeXmlValue(doc, value);
    std::ostringstream text;
    doc.first_child().print(text, "", pugi::format_raw);
    return text.str();
}

} // namespace

TEST(XmlPlist, ScalarElements)
{
    struct IntCase
    {
        const char* element;
        int value;
    };
    // Parsing is lenient: leading blanks and a plus sign are accepted, reading stops at the first
    // character that is no digit, and no digits at all give 0. So "12abc" reads as 12 and "x1" as
    // 0.
    for (const IntCase& c : {IntCase{"<integer>12abc</integer>", 12}, IntCase{"<integer/>", 0},
                             IntCase{"<integer>  -40</integer>", -40}, IntCase{"<integer>+7</integer>", 7},
                             IntCase{"<integer>x1</integer>", 0}})
    {
        const gAny v = readOne(c.element);
        ASSERT_TRUE(v.is<int>()) << c.element;
        EXPECT_EQ(*v.get<int>(), c.value) << c.element;
        EXPECT_EQ(v.toString(), std::to_string(c.value));
    }

    // This is the largest 32-bit unsigned value and does not fit an int, so the element needs a
    // type of its own.
    const gAny u = readOne("<uinteger>4294967295</uinteger>");
    ASSERT_TRUE(u.is<unsigned>());
    EXPECT_EQ(*u.get<unsigned>(), 4294967295u);
    EXPECT_EQ(u.toString(), "4294967295");

    struct BoolCase
    {
        const char* element;
        bool value;
    };
    // For a boolean element the text decides, and an empty one is false. For true and false
    // elements the name decides and the text is ignored, so a true element holding 0 is still
    // true.
    for (const BoolCase& c :
         {BoolCase{"<boolean>yes</boolean>", true}, BoolCase{"<boolean>no</boolean>", false},
          BoolCase{"<boolean/>", false}, BoolCase{"<boolean>1</boolean>", true},
          BoolCase{"<boolean>True</boolean>", true}, BoolCase{"<boolean>0</boolean>", false},
          BoolCase{"<true>0</true>", true}, BoolCase{"<false>1</false>", false}})
    {
        const gAny v = readOne(c.element);
        ASSERT_TRUE(v.is<bool>()) << c.element;
        EXPECT_EQ(*v.get<bool>(), c.value) << c.element;
        // toString gives text for the two integer types above, but an empty string for booleans
        // and, further down, for strings.
        EXPECT_EQ(v.toString(), "");
    }

    const gAny real = readOne("<real> 3.5e2</real>");
    ASSERT_TRUE(real.is<double>());
    // 350 has an exact double representation, so plain equality is enough here.
    EXPECT_EQ(*real.get<double>(), 350.0);
    EXPECT_EQ(*readOne("<real>junk</real>").get<double>(), 0.0);

    // The two escaped bytes are one UTF-8 character. They must pass through unchanged while the
    // entity becomes a plain ampersand.
    const gAny text = readOne("<string>caf\xC3\xA9 &amp; more</string>");
    EXPECT_EQ(*text.get<std::string>(), "caf\xC3\xA9 & more");
    EXPECT_EQ(text.toString(), "");
    EXPECT_EQ(*readOne("<string/>").get<std::string>(), "");
    EXPECT_EQ(*readOne("<string><![CDATA[<raw>]]></string>").get<std::string>(), "<raw>");

    // AAEC decodes to 0, 1, 2 and Aw== to 3; the line break and blanks between the groups are
    // skipped.
    EXPECT_EQ(*readOne("<data>AAEC\n  Aw==</data>").get<KES::gAnyData>(), (KES::gAnyData{0, 1, 2, 3}));
    EXPECT_TRUE(readOne("<date>2020-01-01T00:00:00Z</date>").is<KES::PlistDate>());
}

TEST(XmlPlist, ContainersAndDuplicateKeys)
{
    gAnyDict out;
    ASSERT_EQ(read(wrap("<dict><key>a</key><integer>1</integer>"
                        "<key>list</key><array><string>x</string><dict/><array/></array>"
                        "<key>a</key><integer>2</integer></dict>"),
                   out),
              "");
    // Key "a" occurs twice, with 1 and then 2: the later value wins and the repeat is no error.
    EXPECT_EQ(*out["a"].get<int>(), 2);
    const auto* list = out["list"].get<KES::gAnyArray>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    // Empty containers keep their kind instead of turning into empty values.
    EXPECT_TRUE((*list)[1].is<gAnyDict>());
    EXPECT_TRUE((*list)[2].is<KES::gAnyArray>());
}

TEST(XmlPlist, ErrorsCarryTheirTexts)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    // An expected text that ends in a blank leaves the rest open, since only the prefix is
    // compared. The Integer row shows that element names are case-sensitive.
    const std::vector<Case> cases = {
        {"", "Plist: Empty plist data"},
        {"<plist", "Plist: XML parsed with error "},
        {wrap("<dict><integer>1</integer></dict>"), "Plist: XML dictionary key expected but not found"},
        {wrap("<dict><key>last</key></dict>"),
         "Plist: XML dictionary value expected for key lastbut not found"},
        {wrap("<dict><key>a</key><key>b</key><string/></dict>"),
         "Plist: XML dictionary value expected for key abut found another key node"},
        {wrap("<dict><key>a</key><Integer>1</Integer></dict>"), "Plist: XML unknown node type Integer"},
        {wrap(""), "Plist: XML unknown node type "},
        {"<other/>", "Plist: XML unknown node type "},
        {wrap("<array><integer>1</integer></array>"), "Plist: top value is not a dictionary"},
        {"short", "Plist: XML parsed with error "},
    };
    for (const Case& c : cases)
    {
        gAnyDict out;
        // The entry planted here shows that a failed read neither clears the caller's dictionary
        // nor adds to it.
        out["keep"] = gAny::fromInt(1);
        const std::string error = read(c.text, out);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
        EXPECT_FALSE(error.empty()) << c.text;
        ASSERT_EQ(out.size(), 1u) << c.text;
        EXPECT_EQ(*out["keep"].get<int>(), 1);
    }
    // The parse error names what pugixml found.
    gAnyDict out;
    EXPECT_GT(read("<plist", out).size(), std::strlen("Plist: XML parsed with error "));
}

TEST(XmlPlist, NestingIsBounded)
{
    // Opening and closing tags balance, so the XML is well formed and only the depth limit can
    // refuse it.
    std::string deep;
    const int levels = Plist::kMaxNesting + 50;
    for (int i = 0; i < levels; ++i)
        deep += "<array>";
    for (int i = 0; i < levels; ++i)
        deep += "</array>";
    gAnyDict out;
    EXPECT_EQ(read(wrap("<dict><key>d</key>" + deep + "</dict>"), out), "Plist: XML nesting too deep");
    EXPECT_TRUE(out.empty());

    // A depth of 100 must still be readable, which puts a floor under the limit.
    std::string fine;
    for (int i = 0; i < 100; ++i)
        fine += "<array>";
    for (int i = 0; i < 100; ++i)
        fine += "</array>";
    EXPECT_EQ(read(wrap("<dict><key>d</key>" + fine + "</dict>"), out), "");
}

TEST(XmlPlist, WritingKinds)
{
    struct Case
    {
        gAny value;
        std::string xml;
    };
    // Reals keep six significant digits, so 1234567 becomes 1.23457e+06. The signed integer types
    // share one element and unsigned has its own. Booleans are written as true or false elements,
    // not as boolean. Dictionary keys come out sorted: "b" is given first, yet "a" is written
    // first.
    const std::vector<Case> cases = {
        {gAny::fromInt(-5), "<integer>-5</integer>"},
        {gAny(long(1) << 40), "<integer>1099511627776</integer>"},
        {gAny(short(-2)), "<integer>-2</integer>"},
        {gAny::fromUnsigned(4294967295u), "<uinteger>4294967295</uinteger>"},
        {gAny::fromDouble(3.14159265), "<real>3.14159</real>"},
        {gAny(1234567.0f), "<real>1.23457e+06</real>"},
        {gAny::fromString("a<b"), "<string>a&lt;b</string>"},
        {gAny::fromBool(true), "<true/>"},
        {gAny::fromBool(false), "<false/>"},
        {gAny::fromDate(KES::PlistDate()), "<date/>"},
        {gAny::fromData({'h', 'i'}), "<data>aGk=</data>"},
        {gAny::fromArray({gAny::fromInt(1), gAny::fromString("x")}),
         "<array><integer>1</integer><string>x</string></array>"},
        {gAny::fromDict({{"b", gAny::fromInt(2)}, {"a", gAny::fromBool(false)}}),
         "<dict><key>a</key><false/><key>b</key><integer>2</integer></dict>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writeOne(c.value), c.xml);
}

TEST(XmlPlist, WriteFailureLeavesNodeAsItWas)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    // This child tells a proper rollback from a plain clearing of the node: it has to survive.
    root.append_child("existing");
    gAnyDict dict;
    dict["a"] = gAny::fromInt(1);
    // Keys are written in sorted order, so the good entry "a" comes before the one that fails, and
    // a half-built dict would show in the output.
    dict["b"] = gAny(); // nothing to serialise
    try
    {
        Plist::writeXmlValue(root, gAny::fromDict(dict));
        FAIL() << "an empty value must not be written";
    }
    catch (const Plist::Error& e)
    {
        EXPECT_STREQ(e.what(), "Plist Error: Can't serialize type void");
    }
    std::ostringstream text;
    root.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(), "<root><existing/></root>");
}

TEST(XmlPlist, RealKeepsSixDigitsThroughRoundTrip)
{
    pugi::xml_document doc;
    pugi::xml_node plist = doc.append_child("plist");
    Plist::writeXmlValue(plist, gAny::fromDict({{"pi", gAny::fromDouble(3.14159265)}}));
    std::ostringstream text;
    doc.save(text);
    gAnyDict out;
    ASSERT_EQ(read(text.str(), out), "");
    // Digits are lost on writing, not on reading: the file holds 3.14159, which parses to the same
    // double as this literal.
    EXPECT_EQ(*out["pi"].get<double>(), 3.14159);
}

TEST(XmlPlist, Base64LineBreaksAndLeniency)
{
    // 37 is odd, so the pattern takes all 256 byte values before it repeats: 11, 48, 85 and so on.
    const auto bytes = [](size_t n)
    {
        KES::gAnyData d(n);
        for (size_t i = 0; i < n; ++i)
            d[i] = uint8_t(i * 37 + 11);
        return d;
    };
    // 54 bytes are 18 groups of three, hence 72 characters. A full line gets its CRLF even when
    // nothing follows: 74.
    const std::string of54 = Plist::base64Encode(bytes(54));
    EXPECT_EQ(of54.size(), 74u);
    EXPECT_EQ(of54.substr(72), "\r\n");
    // One byte more adds a padded group after the break: 72 + 2 + 4 = 78.
    const std::string of55 = Plist::base64Encode(bytes(55));
    EXPECT_EQ(of55.size(), 78u);
    EXPECT_EQ(of55.substr(72, 2), "\r\n");
    EXPECT_EQ(of55.substr(76), "==");
    EXPECT_EQ(Plist::base64Encode({}), "");
    EXPECT_EQ(Plist::base64Encode({'M', 'a', 'n'}), "TWFu");
    EXPECT_EQ(Plist::base64Encode({'M', 'a'}), "TWE=");
    EXPECT_EQ(Plist::base64Encode({'M'}), "TQ==");

    // The range covers all three remainders of a group and several full lines, so padding and line
    // breaks both go through the decoder.
    for (size_t n = 0; n < 300; ++n)
        ASSERT_EQ(Plist::base64Decode(Plist::base64Encode(bytes(n))), bytes(n)) << n;

    struct Case
    {
        std::string text;
        KES::gAnyData bytes;
    };
    // Characters outside the alphabet are dropped before grouping: "!!T*W?F.u" leaves TWFu, which
    // is "Man".
    const std::vector<Case> cases = {
        {"TW Fu\t\n", {'M', 'a', 'n'}},
        {"TWE=", {'M', 'a'}},
        {"TQ==", {'M'}},
        {"TWE", {}},                 // cut short without padding: nothing
        {"TWFuTQ", {'M', 'a', 'n'}}, // only the complete group
        {"TQ==TWFu", {'M'}},         // the first '=' ends the data
        {"!!T*W?F.u", {'M', 'a', 'n'}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plist::base64Decode(c.text), c.bytes) << c.text;
}

TEST(XmlPlist, FixtureFromSecondImplementation)
{
    std::ifstream file(KES_SOURCE_DIR "/tests/data/fixtures/plist/mixed.xml", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    gAnyDict out;
    ASSERT_EQ(read(text, out), "");
    EXPECT_EQ(*out["name"].get<std::string>(), "Sample Pack");
    EXPECT_EQ(*out["count"].get<int>(), 42);
    EXPECT_EQ(*out["negative"].get<int>(), -3);
    // 5000000000 modulo 2^32 is 705032704. A reader that clamped to the largest int would fail
    // here.
    EXPECT_EQ(*out["big"].get<int>(), int(uint32_t(5000000000ull)));
    EXPECT_EQ(*out["ratio"].get<double>(), 0.25);
    EXPECT_TRUE(*out["enabled"].get<bool>());
    EXPECT_FALSE(*out["disabled"].get<bool>());
    KES::gAnyData blob(20);
    for (int i = 0; i < 20; ++i)
        blob[size_t(i)] = uint8_t(i);
    EXPECT_EQ(*out["blob"].get<KES::gAnyData>(), blob);
    EXPECT_TRUE(out["empty_blob"].get<KES::gAnyData>()->empty());
    EXPECT_EQ(*out["empty_text"].get<std::string>(), "");
    EXPECT_TRUE(out["when"].is<KES::PlistDate>());
    // The reference points into out, and the size is asserted before the indexing below.
    const auto& levels = *out["levels"].get<KES::gAnyArray>();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(*levels[3].get<std::string>(), "four");
    EXPECT_EQ(*levels[5].get<gAnyDict>()->at("seven").get<int>(), 7);
    const auto& nested = *out["nested"].get<gAnyDict>();
    EXPECT_EQ(*nested.at("inner").get<gAnyDict>()->at("deep").get<std::string>(), "value");
}
