/*
 * Checks a dictionary of typed values that is read from XML or binary property lists and written
 * to XML nodes or binary streams. Values come in through setters or a read and go out through
 * getters that want the exact stored type. A successful read replaces all entries, and a failed
 * one leaves them as they were. A listener with its function hears of single setters but not of
 * operations on the whole dictionary.
 */
#include "engine/data/plist.h"

#include "engine/data/binary_plist.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

using KES::gAny;
using KES::gPlist;
using Bytes = std::vector<uint8_t>;

namespace
{

// Keeps the calls in order, so a test can check how many came, for which key and from which
// dictionary.
struct ChangeLog
{
    std::vector<std::string> keys;
    std::vector<gPlist*> dictionaries;
};

void recordChange(void* listener, const char* key, gPlist* dictionary)
{
    // The pointer arrives without its type, so this function may only be registered together with
    // a ChangeLog.
    auto* log = static_cast<ChangeLog*>(listener);
    log->keys.push_back(key);
    log->dictionaries.push_back(dictionary);
}

const char kSample[] = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                       "<key>level</key><integer>5</integer>"
                       "<key>name</key><string>Anna</string>"
                       "<key>ratio</key><real>0.5</real>"
                       "<key>count</key><uinteger>7</uinteger>"
                       "<key>sound</key><true/>"
                       "<key>edition</key><dict><key>id</key><integer>2</integer></dict>"
                       "</dict></plist>";

} // namespace

TEST(Plist, GettersNeverInsertAndWantTheExactKind)
{
    gPlist dict;
    // sizeof counts the zero that ends the literal, and the subtraction keeps it out of the XML.
    ASSERT_TRUE(dict.readFromMemory(kSample, sizeof kSample - 1));
    EXPECT_EQ(dict.getInt("missing"), 0);
    EXPECT_FALSE(dict.has("missing"));
    EXPECT_FALSE(dict.getBool("missing"));
    EXPECT_EQ(dict.getFloat("missing"), 0.0f);
    EXPECT_EQ(dict.getString("missing"), "");
    EXPECT_EQ(dict.getValue("missing").toString(), "");
    // Asked again after the getters have tried the key, since a lookup through a map's operator[]
    // would have added it.
    EXPECT_FALSE(dict.has("missing"));

    EXPECT_EQ(dict.getInt("level"), 5);
    EXPECT_EQ(dict.getFloat("level"), 0.0f); // an int is not a float
    EXPECT_EQ(dict.getFloat("ratio"), 0.0f); // nor is a double
    EXPECT_EQ(dict.getInt("count"), 0);      // nor an unsigned an int
    EXPECT_TRUE(dict.getBool("sound"));
    EXPECT_EQ(dict.getInt("name"), 0);
    std::string name;
    dict.getString(name, "name");
    EXPECT_EQ(name, "Anna");

    // Values read from a list print only when they are integers.
    EXPECT_EQ(dict.getValue("level").toString(), "5");
    EXPECT_EQ(dict.getValue("count").toString(), "7");
    EXPECT_EQ(dict.getValue("name").toString(), "");
    EXPECT_EQ(dict.getValue("ratio").toString(), "");

    gPlist edition;
    ChangeLog log;
    // getDict replaces the target as a whole, its listener included, so the one set here is gone
    // afterwards. copyEntries, by contrast, keeps the target's listener.
    edition.setListener(&log, recordChange);
    dict.getDict(edition, "edition");
    EXPECT_EQ(edition.getInt("id"), 2);
    EXPECT_EQ(edition.m_listener, nullptr);
    EXPECT_EQ(edition.m_changeFunction, nullptr);
    // "name" holds a string, so the target is emptied instead of keeping the id from the call
    // before.
    dict.getDict(edition, "name");
    EXPECT_TRUE(edition.entries().empty());
}

TEST(Plist, SettersReplaceAndNotifyEveryTime)
{
    gPlist dict;
    ChangeLog log;
    dict.setListener(&log, recordChange);
    dict.setInt("a", 5);
    // Setting the same value again still notifies; there is no comparison with the old one.
    dict.setInt("a", 5);
    EXPECT_EQ(log.keys, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(log.dictionaries[0], &dict);

    // A setter replaces the kind along with the value, so the int getter now finds a string and
    // gives 0.
    dict.setString("a", "text");
    EXPECT_EQ(dict.getInt("a"), 0);
    EXPECT_EQ(dict.getString("a"), "text");
    EXPECT_EQ(dict.getValue("a").toString(), "text");

    dict.setFloat("f", 0.1f);
    EXPECT_EQ(dict.getValue("f").toString(), "0.1");
    EXPECT_FLOAT_EQ(dict.getFloat("f"), 0.1f);
    // Floats print with six significant digits, so 1234567 is rounded and shown with an exponent.
    dict.setFloat("f", 1234567.0f);
    EXPECT_EQ(dict.getValue("f").toString(), "1.23457e+06");
    dict.setBool("b", true);
    EXPECT_EQ(dict.getValue("b").toString(), "1");
    dict.setInt("n", -40);
    EXPECT_EQ(dict.getValue("n").toString(), "-40");
    // Three calls for "a", two for "f" and one each for "b" and "n" make seven.
    EXPECT_EQ(log.keys.size(), 7u);

    // Whole-dictionary operations do not notify and keep the listener.
    gPlist other;
    other.setInt("x", 1);
    dict.copyEntries(other);
    ASSERT_TRUE(dict.readFromMemory(kSample, sizeof kSample - 1));
    EXPECT_EQ(log.keys.size(), 7u);
    EXPECT_EQ(dict.m_listener, &log);
    EXPECT_EQ(dict.m_changeFunction, &recordChange);

    gPlist copy;
    copy.copyEntries(dict);
    EXPECT_EQ(copy.getString("name"), "Anna");
    // The listener is not part of the entries, so a copy does not take it over.
    EXPECT_EQ(copy.m_listener, nullptr);
}

TEST(Plist, FailedReadsLeaveEntriesAlone)
{
    const Bytes binaryGarbage = []
    {
        Bytes b = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        // Sixty bytes have room for the header and the 32-byte trailer of a binary list. With all
        // of it set to 0xFF, the offsets point far outside the data.
        b.resize(60, 0xFF);
        return b;
    }();
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"empty", "", "Plist: Empty plist data"},
        {"broken XML", "<plist><dict>", "Plist: XML parsed with error "},
        {"dangling key", "<plist><dict><key>k</key></dict></plist>",
         "Plist: XML dictionary value expected for key kbut not found"},
        {"binary garbage", std::string(binaryGarbage.begin(), binaryGarbage.end()), "Out of bounds getRange"},
        {"array on top", "<plist><array/></plist>", "Plist: top value is not a dictionary"},
    };
    for (const Case& c : cases)
    {
        gPlist dict;
        dict.setInt("keep", 1);
        std::string error;
        EXPECT_FALSE(dict.readFromMemory(c.bytes.data(), c.bytes.size(), &error)) << c.name;
        // Only the beginning is compared, so an expected text may stop before details that vary,
        // as in the broken XML case.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
        EXPECT_EQ(dict.entries().size(), 1u) << c.name;
        EXPECT_EQ(dict.getInt("keep"), 1) << c.name;
    }
    gPlist dict;
    EXPECT_FALSE(dict.readFromMemory(nullptr, 10));
}

TEST(Plist, XmlNodeReadAndWrite)
{
    gPlist dict;
    dict.setInt("keep", 1);
    pugi::xml_document doc;
    pugi::xml_node empty = doc.append_child("root");
    // A node without a dict child and a null node are both refused, and the entry set before
    // stays.
    EXPECT_FALSE(dict.readFromXml(empty));
    EXPECT_FALSE(dict.readFromXml(pugi::xml_node()));
    EXPECT_EQ(dict.getInt("keep"), 1);

    pugi::xml_document source;
    ASSERT_TRUE(source.load_string("<root><dict><key>a</key><integer>3</integer></dict></root>"));
    ASSERT_TRUE(dict.readFromXml(source.child("root")));
    // The read does not merge: the old entry is gone once the new dictionary is in.
    EXPECT_FALSE(dict.has("keep"));
    EXPECT_EQ(dict.getInt("a"), 3);

    pugi::xml_document bad;
    ASSERT_TRUE(bad.load_string("<root><dict><key>a</key><bogus/></dict></root>"));
    std::string error;
    EXPECT_FALSE(dict.readFromXml(bad.child("root"), &error));
    EXPECT_EQ(error, "Plist: XML unknown node type bogus");
    EXPECT_EQ(dict.getInt("a"), 3);

    dict.setString("name", "N");
    dict.setBool("on", false);
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("root");
    ASSERT_TRUE(dict.writeToXml(root));
    std::ostringstream text;
    root.print(text, "", pugi::format_raw);
    // Writing adds the version attribute to the node it was given. The raw format leaves out line
    // breaks and indentation, so the whole text can be compared.
    EXPECT_EQ(text.str(), "<root version=\"1.0\"><dict><key>a</key><integer>3</integer><key>name</key>"
                          "<string>N</string><key>on</key><false/></dict></root>");

    gPlist back;
    ASSERT_TRUE(back.readFromXml(root));
    EXPECT_EQ(back.getString("name"), "N");
    EXPECT_EQ(back.getInt("a"), 3);

    // The setters give every entry a value, so an empty one is put in directly through the
    // entries.
    dict.entries()["broken"] = gAny();
    pugi::xml_document refused;
    pugi::xml_node node = refused.append_child("root");
    EXPECT_FALSE(dict.writeToXml(node, &error));
    EXPECT_EQ(error, "Plist Error: Can't serialize type void");
    // One value that cannot be written refuses the whole dictionary, and the node is left without
    // a partial list.
    EXPECT_FALSE(node.first_child());
}

TEST(Plist, StreamCarriesLengthAndBinaryList)
{
    gPlist dict;
    dict.setInt("score", 1200);
    dict.setString("player", "Lee");
    std::stringstream stream;
    ASSERT_TRUE(dict.writeToStream(stream));
    const std::string bytes = stream.str();
    // Four bytes of length and the eight of "bplist00" are the least a stream can hold.
    ASSERT_GE(bytes.size(), 12u);
    // The casts keep bytes above 127 from turning negative. The top byte is widened to unsigned
    // first, because shifting it by 24 could overflow an int.
    const uint32_t length = uint8_t(bytes[0]) | (uint8_t(bytes[1]) << 8) | (uint8_t(bytes[2]) << 16) |
                            (uint32_t(uint8_t(bytes[3])) << 24);
    // The length counts only what follows it, not its own four bytes.
    EXPECT_EQ(length, bytes.size() - 4);
    EXPECT_EQ(bytes.substr(4, 8), "bplist00");

    gPlist back;
    ASSERT_TRUE(back.readFromStream(stream));
    EXPECT_EQ(back.getInt("score"), 1200);
    EXPECT_EQ(back.getString("player"), "Lee");

    // A length far past the data fails without reading ahead.
    std::stringstream cut(std::string("\xFF\xFF\xFF\x7F"
                                      "bplist00",
                                      12));
    // The cut stream states 0x7FFFFFFF bytes, about two billion, but only eight follow. This entry
    // shows that the failed read changes nothing.
    back.setInt("keep", 1);
    EXPECT_FALSE(back.readFromStream(cut));
    EXPECT_EQ(back.getInt("keep"), 1);
}
