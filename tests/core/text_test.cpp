/*
 * Pins down the text helpers: number conversion in both directions, splitting, replacing,
 * comparing, UTF-8 conversion and wide formatting. Most tests run a table of inputs through one
 * helper. The formatting tests cover two entry points, formatWString, which grows its output as
 * needed, and formatWideBuffer, which has a fixed size and reports through its return value.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <vector>

TEST(TextNumbers, ReadingStopsAtFirstCharacterThatDoesNotFit)
{
    struct Case
    {
        const char* text;
        int asInt;
        float asFloat;
    };
    // Text without a leading number gives 0, the same as a real zero, so a caller cannot tell the
    // two apart. The integer reader stops at a point or an exponent: "1e2" is 1 as an int but 100
    // as a float.
    const Case cases[] = {
        {"12abc", 12, 12.0f}, {"abc", 0, 0.0f},   {"  -7", -7, -7.0f}, {"", 0, 0.0f},
        {"3.75x", 3, 3.75f},  {"+15", 15, 15.0f}, {"1e2", 1, 100.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(stringToInt(c.text), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(stringToFloat(c.text), c.asFloat) << c.text;
    }
    EXPECT_EQ(stringToUint("4294967295"), 4294967295u);
    EXPECT_EQ(stringToUint("17 apples"), 17u);
}

TEST(TextNumbers, WritingUsesDefaultStreamForm)
{
    EXPECT_EQ(intToString(-42), "-42");
    EXPECT_EQ(uintToString(4000000000u), "4000000000");
    EXPECT_EQ(floatToString(0.5f), "0.5");
    // The default stream form keeps six significant digits, so large floats do not survive a round
    // trip through text.
    EXPECT_EQ(floatToString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(floatToString(2.0f), "2");
    EXPECT_EQ(boolToString(true), "1");
    EXPECT_EQ(boolToString(false), "0");
    EXPECT_EQ(intToWString(905u), L"905");
}

// With drop set the separator is removed; without it, it stays at the end of the piece before it.
// A leading separator or two in a row give an empty piece, but a trailing one does not, so "a b "
// has two pieces.
TEST(TextSplit, PiecesAtSeparator)
{
    struct Case
    {
        std::string text;
        bool drop;
        std::deque<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"a b", true, {"a", "b"}},
        {"a  b", true, {"a", "", "b"}},
        {"a b ", true, {"a", "b"}},
        {" a", true, {"", "a"}},
        {"", true, {}},
        {"abc", true, {"abc"}},
        {"a b", false, {"a ", "b"}},
        {"a  b ", false, {"a ", " ", "b "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitString(c.text, ' ', c.drop), c.pieces) << '"' << c.text << '"';
}

// The existing entries stay in front, so a caller that wants only the new pieces must pass an
// empty deque.
TEST(TextSplit, IntoAppendsToExistingPieces)
{
    std::deque<std::string> pieces = {"first"};
    splitStringInto("x/y", '/', pieces);
    EXPECT_EQ(pieces, (std::deque<std::string>{"first", "x", "y"}));
}

TEST(TextReplace, EveryOccurrenceOfTheCharacter)
{
    std::string path = "data\\share\\font";
    EXPECT_EQ(replaceAll(path, '\\', "/"), "data/share/font");
    // The string passed in is changed as well as returned.
    EXPECT_EQ(path, "data/share/font");

    // A replacement that contains the pattern must not loop.
    std::string twice = "a.b.";
    EXPECT_EQ(replaceAll(twice, '.', ".."), "a..b..");

    std::string none = "plain";
    EXPECT_EQ(replaceAll(none, 'x', "yy"), "plain");

    std::wstring wide = L"1_2_3";
    EXPECT_EQ(replaceAllWide(wide, L'_', L" - "), L"1 - 2 - 3");
}

TEST(TextEquals, ExactMatchOnly)
{
    EXPECT_TRUE(stringEquals("abc", "abc"));
    EXPECT_TRUE(stringEquals("", ""));
    EXPECT_FALSE(stringEquals("abc", "abcd"));
    EXPECT_FALSE(stringEquals("abc", "ABC"));
    // The explicit length keeps the zero byte inside the string, so the comparison has to cover
    // all four characters and not stop at the zero as strcmp would.
    EXPECT_FALSE(stringEquals(std::string("ab\0c", 4), "ab"));
    EXPECT_FALSE(stringEquals("abc", nullptr));
}

TEST(TextUtf, RoundTripsAndReplacesMalformedInput)
{
    const std::string utf8 = "Ok \xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC \xF0\x9F\x82\xA1";
    const std::wstring wide = utf8ToWide(utf8);
    // The last character lies above 0xFFFF and still takes a single element, which relies on a
    // 32-bit wchar_t.
    EXPECT_EQ(wide, (std::wstring{L'O', L'k', L' ', 0x41F, 0x440, 0x438, L' ', 0x20AC, L' ', 0x1F0A1}));
    EXPECT_EQ(wideToUtf8(wide), utf8);

    struct Case
    {
        std::string bytes;
        std::wstring wide;
    };
    // A broken sequence becomes one replacement character, not one per byte: the three surrogate
    // bytes give a single U+FFFD. Decoding then resumes at the next good character, as the x and z
    // rows show.
    const std::vector<Case> malformed = {
        {"\xFF", L"\xFFFD"},         // never a lead byte
        {"a\xC3", L"a\xFFFD"},       // cut short at the end
        {"\xE2\x82x", L"\xFFFDx"},   // cut short before an ASCII byte
        {"\xC0\xAF", L"\xFFFD"},     // overlong '/'
        {"\xED\xA0\x80", L"\xFFFD"}, // surrogate
        {"\x80z", L"\xFFFDz"},       // stray continuation byte
    };
    for (const Case& c : malformed)
        EXPECT_EQ(utf8ToWide(c.bytes), c.wide);
    // 0x110000 is one past the last Unicode code point, so it is written as U+FFFD, whose UTF-8
    // form is these three bytes.
    EXPECT_EQ(wideToUtf8(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
}

// The arguments keep their types, so the formatter can go by the real type instead of trusting the
// directive: %d prints an unsigned 4000000000 in full, and %.3f accepts the int 12.
TEST(WideFormat, Directives)
{
    struct Case
    {
        std::wstring expected;
        std::wstring formatted;
    };
    auto fmt = [](const wchar_t* format, const auto&... args)
    {
        std::wstring out;
        formatWString(out, format, args...);
        return out;
    };
    const std::wstring two = L"ab";
    // Width is a minimum and never cuts text, so "%1s" still gives both letters. Zero padding goes
    // after the sign and the width counts the sign too, which makes -7 with "%04d" come out as
    // -007.
    const std::vector<Case> cases = {
        {L"007", fmt(L"%03d", 7)},
        {L"   ab", fmt(L"%5s", two)},
        {L"ab", fmt(L"%1s", L"ab")},
        {L"100%", fmt(L"100%%")},
        {L"Score: 1500 of 2000", fmt(L"Score: %d of %i", 1500, 2000)},
        {L"   42", fmt(L"%5d", 42)},
        {L"42", fmt(L"%ld", 42L)},
        {L"4000000000", fmt(L"%d", 4000000000u)},
        {L"3.14", fmt(L"%.2f", 3.14159)},
        {L"  2.500", fmt(L"%7.3f", 2.5f)},
        {L"0002.5", fmt(L"%06.1f", 2.5)},
        {L"1.000000", fmt(L"%f", 1.0)},
        {L"12.000", fmt(L"%.3f", 12)},
        {L"x=7", fmt(L"x=%d", true ? 7 : 0)},
        {L"\x41F\x440\x438", fmt(L"%s", "\xD0\x9F\xD1\x80\xD0\xB8")},
        {L"-7", fmt(L"%d", -7)},
        {L"-007", fmt(L"%04d", -7)},
        // Unknown conversions lose the '%' and flags, take no argument.
        {L"u7", fmt(L"%u%d", 7)},
        {L"q", fmt(L"%05q")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatted, c.expected);
}

// A directive whose argument is missing or of the wrong kind is copied to the output unchanged,
// flags and width included, and formatting goes on without an error.
TEST(WideFormat, DirectivesThatDoNotFitStayAsWritten)
{
    auto fmt = [](const wchar_t* format, const auto&... args)
    {
        std::wstring out;
        const int result = formatWString(out, format, args...);
        EXPECT_GE(result, 0) << format;
        return out;
    };
    // A %s with a number must not be read as a pointer.
    EXPECT_EQ(fmt(L"[%5s]", 12345), L"[%5s]");
    EXPECT_EQ(fmt(L"%d and %s", 3), L"3 and %s");
    EXPECT_EQ(fmt(L"%d", L"text"), L"%d");
    EXPECT_EQ(fmt(L"%d", 2.5), L"%d");
    EXPECT_EQ(fmt(L"%03d %s"), L"%03d %s");
    int local = 0;
    // The mismatched pointer is still used up, so the 9 goes to %d.
    EXPECT_EQ(fmt(L"%s|%d", &local, 9), L"%s|9");
    EXPECT_EQ(fmt(L"end %0"), L"end %0");
    EXPECT_EQ(fmt(L"end %"), L"end %");
}

// The size counts the terminator, so ten elements hold nine characters. On overflow the result is
// -1 and the buffer keeps the cut, terminated text.
TEST(WideFormat, BufferLimitsAndResults)
{
    wchar_t buffer[10];
    EXPECT_EQ(formatWideBuffer(buffer, 10, L"abc%d", 12), 5);
    EXPECT_EQ(std::wstring(buffer), L"abc12");

    EXPECT_EQ(formatWideBuffer(buffer, 10, L"123456789"), 9);
    EXPECT_EQ(std::wstring(buffer), L"123456789");

    EXPECT_EQ(formatWideBuffer(buffer, 10, L"1234567890"), -1);
    EXPECT_EQ(std::wstring(buffer), L"123456789");

    EXPECT_EQ(formatWideBuffer(buffer, 10, L"%12d", 5), -1);
    // The full text would be eleven blanks and a 5; only the first nine blanks fit.
    EXPECT_EQ(std::wstring(buffer), L"         ");

    buffer[0] = L'z';
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(formatWideBuffer(buffer, 0, L"abc"), 0);
    EXPECT_EQ(buffer[0], L'z');
    EXPECT_EQ(formatWideBuffer(buffer, 10, static_cast<const wchar_t*>(nullptr)), 0);
    EXPECT_EQ(formatWideBuffer(buffer, 1, L""), 0);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(formatWideBuffer(buffer, 1, L"a"), -1);
}

// The text before the null argument is kept and terminated, but the result is 0, so a result of 0
// does not mean the buffer is empty.
TEST(WideFormat, NullTextEndsFormattingWithZero)
{
    wchar_t buffer[32];
    const wchar_t* missing = nullptr;
    EXPECT_EQ(formatWideBuffer(buffer, 32, L"ab%scd", missing), 0);
    EXPECT_EQ(std::wstring(buffer), L"ab");
}

TEST(WideFormat, GrowingBufferRetriesWithFreshArguments)
{
    // 63 fits the first buffer; 64..319 need the second; 320..575 the third.
    for (size_t length :
         {size_t(10), size_t(63), size_t(64), size_t(100), size_t(319), size_t(320), size_t(1000)})
    {
        // The "%04d" part adds four characters, so the result has exactly the wanted length.
        // Having the number at the end shows that a retry starts again from the first argument.
        const std::wstring text(length - 4, L'x');
        std::wstring out;
        const int result = formatWString(out, L"%s%04d", text, 12);
        EXPECT_EQ(result, int(length));
        EXPECT_EQ(out, text + L"0012");
    }
    std::wstring out = L"old";
    // The old content is replaced, not appended to.
    EXPECT_EQ(formatWString(out, std::wstring(L"%d%%"), 100), 4);
    EXPECT_EQ(out, L"100%");
}

TEST(TextNumbers, CLibraryConversionsIgnoreTheProcessLocale)
{
    struct Case
    {
        const char* text;
        int asInt;
        double asDouble;
    };
    const Case cases[] = {
        {"42", 42, 42.0},
        {"  -3.5e1xyz", -3, -35.0},
        {"+7.25", 7, 7.25},
        {"", 0, 0.0},
        {"abc", 0, 0.0},
        {"--1", 0, 0.0},
        {".5", 0, 0.5},
        {"\t12 34", 12, 12.0},
        {"4294967297", 1, 4294967297.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parseIntC(c.text), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(parseDoubleC(c.text), c.asDouble) << c.text;
    }
    // A null pointer reads as zero, like text without a number.
    EXPECT_EQ(parseIntC(nullptr), 0);
    EXPECT_EQ(parseDoubleC(nullptr), 0.0);
}
