/*
 * Feeds small spreadsheet documents to the string table and checks which text each key gives. Most
 * tests build their XML with workbook and row, parse it with pugixml and load it into a table; the
 * last one reads the sample's real strings file. Lookups never fail: an unknown key reads as
 * itself, and a row without a value cell gives a fixed marker text. The tests also pin down that
 * loading appends and that the earliest row with a key wins.
 */
#include "engine/data/string_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Wraps rows in the spreadsheet levels the table reads, with the namespace
// declarations a real export carries.
std::string workbook(const std::string& rows)
{
    return "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           " <Worksheet ss:Name=\"Sheet1\">\n  <Table>\n" +
           rows + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

// Cell text goes in unescaped, so callers write entities such as &amp; themselves. An empty list
// makes a row without cells.
std::string row(std::initializer_list<const char*> cells)
{
    std::string out = "   <Row>";
    for (const char* c : cells)
        out += std::string("<Cell><Data ss:Type=\"String\">") + c + "</Data></Cell>";
    return out + "</Row>\n";
}

class StringTableTest : public ::testing::Test
{
  protected:
    // Columns left at 0 make the table choose its defaults, key in 1 and value in 2. A failed
    // ASSERT here leaves only this helper, and the calling test runs on.
    void loadText(const std::string& xml, int keyColumn = 0, int valueColumn = 0)
    {
        ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
        table.load(&document, keyColumn, valueColumn);
    }

    pugi::xml_document document;
    KCStringTable table;
};

TEST_F(StringTableTest, LooksUpKeysAndFallsBackToTheKey)
{
    loadText(workbook(row({"key", "English"}) + row({"menu_play", "Play"}) + row({"menu_play", "Second"}) +
                      row({"only_key"}) + row({"quote", "a &amp; b \xC3\xA9\xE2\x82\xAC"})));
    ASSERT_EQ(table.getCount(), 5);
    EXPECT_EQ(table.getKeyColumn(), 1);
    EXPECT_EQ(table.getValueColumn(), 2);

    struct Case
    {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"key", "English"},               // the header row is an entry like any other
        {"menu_play", "Play"},            // the upper of two rows wins
        {"only_key", "Value not loaded"}, // a row with one cell
        {"MENU_PLAY", "MENU_PLAY"},       // keys are case-sensitive
        {"absent", "absent"},             // missing key reads as itself
        {"", ""},
        {"quote", "a & b \xC3\xA9\xE2\x82\xAC"}, // entities decoded, UTF-8 kept
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.find(c.key), c.expected);
    }
}

TEST_F(StringTableTest, WideLookupsConvertFromUtf8)
{
    loadText(workbook(row({"title", "Caf\xC3\xA9 \xF0\x9F\x82\xA1"})));
    // Starts with old content to show that a lookup replaces the string instead of appending to
    // it.
    std::wstring out = L"stale";
    table.getWide(out, "title");
    // The bytes C3 A9 decode to U+00E9 and the four bytes F0 9F 82 A1 to U+1F0A1, which lies
    // beyond the 16-bit range.
    EXPECT_EQ(out, std::wstring(L"Caf\u00E9 \U0001F0A1"));
    table.getWideFromString(out, "missing_key");
    EXPECT_EQ(out, L"missing_key");
    // A null key gives empty text, whereas a missing key gives the key itself.
    table.getWide(out, nullptr);
    EXPECT_EQ(out, L"");
}

TEST_F(StringTableTest, ColumnsCountChildrenNotIndexAttributes)
{
    // The second row leaves its first cell out through ss:Index: its first
    // present cell is read as column 1 all the same.
    const std::string rows = row({"k1", "v1", "w1"}) +
                             "   <Row><Cell ss:Index=\"2\"><Data ss:Type=\"String\">k2</Data></Cell>"
                             "<Cell><Data ss:Type=\"String\">v2</Data></Cell></Row>\n";
    loadText(workbook(rows));
    EXPECT_EQ(table.find("k2"), "v2");
    // Entries are indexed from 0 but their row numbers start at 1, so the second entry has row 2.
    EXPECT_EQ(table.getEntries()[1].row, 2);

    KCStringTable other;
    // With key column 2 and value column 3 the first row maps v1 to w1. The second row has only
    // two cells, so v2 is a key without a value, and k1 is no key at all.
    other.load(&document, 2, 3);
    EXPECT_EQ(other.find("v1"), "w1");
    EXPECT_EQ(other.find("v2"), "Value not loaded");
    EXPECT_EQ(other.find("k1"), "k1");
}

TEST_F(StringTableTest, MissingLevelsLeaveTheTableUnchanged)
{
    const char* documents[] = {
        "<Other/>",
        "<Workbook/>",
        "<Workbook><Worksheet/></Workbook>",
        "<Workbook><Worksheet><Table/></Worksheet></Workbook>",
        "<Workbook><Worksheet><Table><Column/></Table></Worksheet></Workbook>",
    };
    for (const char* xml : documents)
    {
        SCOPED_TRACE(xml);
        KCStringTable t;
        pugi::xml_document d;
        ASSERT_TRUE(d.load_string(xml));
        // Passes columns other than 0 so that the zero checked below proves a failed load stores
        // nothing, not even the column choice.
        t.load(&d, 3, 4);
        EXPECT_EQ(t.getCount(), 0);
        EXPECT_EQ(t.getKeyColumn(), 0);
        EXPECT_EQ(t.find("x"), "x");
    }
    KCStringTable t;
    t.load(nullptr);
    EXPECT_EQ(t.getCount(), 0);
}

TEST_F(StringTableTest, OnlyTheFirstWorksheetAndTableAreReadAndRowsStartAtTheFirstRow)
{
    // The Column element ahead of the rows must not be taken for a row, and the keys "c" and "d"
    // sit in a second table and a second worksheet to show that both are ignored.
    const std::string xml = "<Workbook><Worksheet><Table><Column/>" + row({"a", "1"}) + row({"b", "2"}) +
                            "</Table><Table>" + row({"c", "3"}) + "</Table></Worksheet><Worksheet><Table>" +
                            row({"d", "4"}) + "</Table></Worksheet></Workbook>";
    loadText(xml);
    EXPECT_EQ(table.getCount(), 2);
    EXPECT_EQ(table.find("b"), "2");
    EXPECT_EQ(table.find("c"), "c");
    EXPECT_EQ(table.find("d"), "d");
}

TEST_F(StringTableTest, LoadAppendsAndClearEmpties)
{
    loadText(workbook(row({"a", "1"})));
    KCStringTable& t = table;
    pugi::xml_document second;
    ASSERT_TRUE(second.load_string(workbook(row({"a", "2"}) + row({"b", "3"})).c_str()));
    t.load(&second);
    // One row from the first load plus two from the second. The repeated "a" is kept as an entry,
    // but lookups still find the earlier one.
    EXPECT_EQ(t.getCount(), 3);
    EXPECT_EQ(t.find("a"), "1");
    EXPECT_EQ(t.find("b"), "3");
    t.clear();
    EXPECT_EQ(t.getCount(), 0);
    EXPECT_EQ(t.find("a"), "a");
}

TEST(StringTableSample, EverySampleRowHasAKeyAndAText)
{
    std::ifstream in(std::string(KES_SOURCE_DIR) + "/sample/Resources/data/en/strings.xml");
    ASSERT_TRUE(in) << "sample strings.xml is missing";
    std::stringstream bytes;
    bytes << in.rdbuf();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(bytes.str().c_str()));
    KCStringTable table;
    table.load(&document);
    // Without this a table that loaded nothing would pass, because the loop below would have no
    // entries to check.
    ASSERT_GT(table.getCount(), 1);
    for (const KCStringTable::Entry& e : table.getEntries())
    {
        SCOPED_TRACE(e.row);
        // A key equal to the marker means that the row had no cell in the key column.
        EXPECT_NE(e.key, KCStringTable::kValueNotLoaded);
        EXPECT_NE(e.value, KCStringTable::kValueNotLoaded);
        EXPECT_FALSE(e.key.empty());
    }
    EXPECT_EQ(table.find("window_title"), "Mevralt Solitaire");
}

} // namespace
