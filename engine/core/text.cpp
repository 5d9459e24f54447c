/*
 * Converts between text, numbers and encodings, splits and replaces text, and formats wide strings
 * from a list of tagged arguments. Number conversions go through streams fixed to the classic
 * locale or through charconv, so the user's locale does not change the decimal point. Formatting
 * runs in layers: vformatWide parses the directives, integerText and realText make the digits, and
 * WideSink writes them with a bound on the length. formatWStringList repeats vformatWide with a
 * larger buffer until the text fits.
 */
#include "engine/core/text.h"

#include "platform/os/utf8.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <sstream>

namespace
{

// Leading white space is skipped and reading stops at the first character that does not fit, so
// "12abc" gives 12 as an int. Text without a number gives zero; a number out of range gives the
// nearest limit of the type.
template <class T> T readNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value = T();
    stream >> value;
    return value;
}

// Floats come out with the stream's default six significant digits, so 1234567 is written as
// "1.23457e+06" and does not survive a round trip exactly.
template <class T> std::string writeNumber(T value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

} // namespace

int stringToInt(const std::string& text)
{
    return readNumber<int>(text);
}
unsigned stringToUint(const std::string& text)
{
    return readNumber<unsigned>(text);
}
float stringToFloat(const std::string& text)
{
    return readNumber<float>(text);
}
std::string intToString(int value)
{
    return writeNumber(value);
}
std::string uintToString(unsigned value)
{
    return writeNumber(value);
}
std::string floatToString(float value)
{
    return writeNumber(value);
}
std::string boolToString(bool value)
{
    return intToString(value ? 1 : 0);
}

std::wstring intToWString(unsigned value)
{
    std::wostringstream stream;
    // The classic locale has no digit grouping; another global locale could turn 1000 into
    // "1,000".
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

namespace
{

// Skips the white space that C's isspace knows, then at most one sign of either kind, and reports
// through negative whether it was a minus. A second sign is left for the caller to meet.
const char* skipSpaceAndPlus(const char* text, bool& negative)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
    }
    return text;
}

} // namespace

// Reads digits up to the first other character; null or text without digits gives 0. The value
// wraps modulo 2^32, so "4294967297" gives 1.
int parseIntC(const char* text)
{
    if (!text)
        return 0;
    bool negative = false;
    text = skipSpaceAndPlus(text, negative);
    // Wrap like a 32-bit conversion rather than overflow.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + uint32_t(*text - '0');
    // Negating while still unsigned lets "-2147483648" through without signed overflow: 2147483648
    // is its own negation modulo 2^32.
    return int(negative ? 0u - value : value);
}

double parseDoubleC(const char* text)
{
    if (!text)
        return 0.0;
    bool negative = false;
    text = skipSpaceAndPlus(text, negative);
    // from_chars takes no sign of its own here, so "--1" stays invalid.
    if (*text == '-' || *text == '+')
        return 0.0;
    double value = 0.0;
    const char* end = text + std::char_traits<char>::length(text);
    // Characters after the number are ignored, so "1.5x" gives 1.5. Text that is no number and a
    // value out of range both give 0.
    if (std::from_chars(text, end, value).ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

// Appends to pieces without clearing it. An empty piece between two separators is kept, but none
// is added after a final one: "a,,b," gives "a", "" and "b", and empty text gives nothing.
void splitStringInto(const std::string& text, char separator, std::deque<std::string>& pieces,
                     bool dropSeparator)
{
    size_t start = 0;
    while (start < text.size())
    {
        const size_t found = text.find(separator, start);
        if (found == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            break;
        }
        // Without dropSeparator the piece keeps its separator at the end, so "a,b" becomes "a,"
        // and "b".
        pieces.push_back(text.substr(start, found - start + (dropSeparator ? 0 : 1)));
        start = found + 1;
    }
}

std::deque<std::string> splitString(const std::string& text, char separator, bool dropSeparator)
{
    std::deque<std::string> pieces;
    splitStringInto(text, separator, pieces, dropSeparator);
    return pieces;
}

namespace
{

template <class S, class C> S& replaceEvery(S& text, C pattern, const S& replacement)
{
    size_t at = text.find(pattern);
    while (at != S::npos)
    {
        text.replace(at, 1, replacement);
        // The search resumes behind the inserted text, so a replacement that contains the pattern
        // is not replaced again; turning "a" into "aa" would otherwise never end.
        at = text.find(pattern, at + replacement.size());
    }
    return text;
}

} // namespace

std::string& replaceAll(std::string& text, char pattern, const std::string& replacement)
{
    return replaceEvery(text, pattern, replacement);
}

std::wstring& replaceAllWide(std::wstring& text, wchar_t pattern, const std::wstring& replacement)
{
    return replaceEvery(text, pattern, replacement);
}

bool stringEquals(const std::string& text, const char* other)
{
    // Null equals nothing, not even empty text. The test for it must come first because length()
    // reads through the pointer.
    return other && text.size() == std::char_traits<char>::length(other) && text.compare(other) == 0;
}

std::wstring utf8ToWide(const std::string& text)
{
    return plat::decodeUtf8(text.data(), text.size());
}

// Treats each wchar_t as a whole code point, so surrogates are not joined into pairs.
std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
    {
        uint32_t cp = static_cast<uint32_t>(wc);
        // Surrogate values and values beyond the Unicode range have no valid UTF-8 form, so U+FFFD
        // takes their place.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp < 0x80)
        {
            out.push_back(char(cp));
        }
        else if (cp < 0x800)
        {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            // U+20AC, for example, splits into 2, 2 and 0x2C, which gives the bytes E2 82 AC.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace
{

// Widths and precisions come from data; bounding them keeps one directive
// from asking for gigabytes of padding (or overflowing the parse).
constexpr int kMaxWidth = 1024;
// realText's digit buffer relies on this bound; raising it means checking that buffer as well.
constexpr int kMaxPrecision = 64;

// Writes into a caller's buffer and remembers whether anything had to be left out. What fitted
// stays in the buffer, and finish() must be called to terminate it.
class WideSink
{
  public:
    // One place is set aside for the terminator. size must be at least 1, or the subtraction wraps
    // to a huge capacity; vformatWide checks this beforehand.
    WideSink(wchar_t* buffer, size_t size) : m_buffer(buffer), m_capacity(size - 1) {}

    bool put(wchar_t c)
    {
        // The full mark is set when a character is refused, not when the last place is taken, so
        // text that fits exactly does not count as cut off.
        if (m_length >= m_capacity)
        {
            m_full = true;
            return false;
        }
        m_buffer[m_length++] = c;
        return true;
    }
    bool put(const wchar_t* text, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (!put(text[i]))
                return false;
        return true;
    }
    bool pad(wchar_t c, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (!put(c))
                return false;
        return true;
    }
    // Right-aligns text in width, padding with fill; a leading '-' stays in
    // front of zero padding.
    bool aligned(const std::wstring& text, int width, wchar_t fill)
    {
        // A width smaller than the text adds nothing and cuts nothing. For "-42" in width 5 two
        // characters are missing, so zero fill gives "-0042" and space fill gives "  -42".
        const size_t missing = width > 0 && size_t(width) > text.size() ? size_t(width) - text.size() : 0;
        if (fill == L'0' && !text.empty() && text[0] == L'-')
            return put(L'-') && pad(fill, missing) && put(text.data() + 1, text.size() - 1);
        return pad(fill, missing) && put(text.data(), text.size());
    }
    size_t finish()
    {
        // m_length never exceeds the capacity, which is size - 1, so the terminator stays inside
        // the buffer.
        m_buffer[m_length] = 0;
        return m_length;
    }
    bool full() const { return m_full; }

  private:
    wchar_t* m_buffer = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
    bool m_full = false;
};

std::wstring asciiToWide(const char* begin, const char* end)
{
    return std::wstring(begin, end);
}

std::wstring integerText(const KCFormatArg& arg)
{
    char digits[32];
    const auto result = arg.kind == KCFormatArg::kSigned
                            ? std::to_chars(digits, digits + sizeof digits, arg.signedValue)
                            : std::to_chars(digits, digits + sizeof digits, arg.unsignedValue);
    return asciiToWide(digits, result.ptr);
}

// Fixed notation with the given precision, independent of the C locale.
std::wstring realText(double value, int precision)
{
    // The largest double has 309 digits before the point; with a sign, the point and 64 decimals
    // that makes 375 characters, which fit.
    char digits[512];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return std::wstring();
    return asciiToWide(digits, result.ptr);
}

} // namespace

// Returns the number of characters written without the terminator, or -1 when the text was cut
// off, in which case the buffer holds the terminated beginning. Unusable parameters give 0 and
// leave the buffer untouched.
int vformatWide(wchar_t* buffer, size_t size, const wchar_t* format, const KCFormatArg* args, size_t argCount)
{
    if (size == 0 || !format || !buffer)
        return 0;
    WideSink sink(buffer, size);
    size_t nextArg = 0;
    const wchar_t* p = format;
    while (*p && !sink.full())
    {
        if (*p != L'%')
        {
            sink.put(*p++);
            continue;
        }
        // Remembers where the directive starts, so that one that cannot be served can be copied to
        // the output as it was written.
        const wchar_t* directive = p++;
        if (*p == L'%')
        {
            sink.put(L'%');
            ++p;
            continue;
        }
        bool zeroFlag = false;
        if (*p == L'0')
        {
            zeroFlag = true;
            ++p;
        }
        int width = 0;
        // Clamping after each digit keeps the next multiplication small, so a long run of digits
        // cannot overflow the int.
        for (; *p >= L'0' && *p <= L'9'; ++p)
            width = std::min(width * 10 + int(*p - L'0'), kMaxWidth);
        int precision = -1;
        if (*p == L'.')
        {
            // A point without digits means precision 0, while -1 stands for no point at all and
            // later selects the default.
            precision = 0;
            for (++p; *p >= L'0' && *p <= L'9'; ++p)
                precision = std::min(precision * 10 + int(*p - L'0'), kMaxPrecision);
        }
        // The length mark is skipped because the argument's own kind tells how to read it, so
        // "%ls" and "%s" act alike.
        if (*p == L'l')
            ++p;
        const wchar_t conversion = *p;
        if (conversion == 0)
        {
            // The format ends inside the directive: keep what is there.
            sink.put(directive, size_t(p - directive));
            break;
        }
        ++p;
        const size_t directiveLength = size_t(p - directive);
        const bool takesArgument =
            conversion == L's' || conversion == L'd' || conversion == L'i' || conversion == L'f';
        if (!takesArgument)
        {
            // An unsupported conversion prints just its letter and uses up no argument, so "%x"
            // gives "x".
            sink.put(conversion);
            continue;
        }
        if (nextArg >= argCount)
        {
            sink.put(directive, directiveLength);
            continue;
        }
        // The argument is consumed even when its kind turns out not to match, so the directives
        // after it keep their own arguments.
        const KCFormatArg& arg = args[nextArg++];
        const bool integer = arg.kind == KCFormatArg::kSigned || arg.kind == KCFormatArg::kUnsigned;
        switch (conversion)
        {
        case L's':
            if (arg.kind == KCFormatArg::kWideText)
            {
                if (!arg.wide)
                {
                    // A null wide text ends the whole call. The result is 0 rather than -1, so
                    // formatWStringList does not try again with a larger buffer.
                    sink.finish();
                    return 0;
                }
                sink.aligned(arg.wide, width, L' ');
            }
            else if (arg.kind == KCFormatArg::kNarrowText)
            {
                sink.aligned(utf8ToWide(arg.narrow), width, L' ');
            }
            else
            {
                sink.put(directive, directiveLength);
            }
            break;
        case L'd':
        case L'i':
            if (integer)
                sink.aligned(integerText(arg), width, zeroFlag ? L'0' : L' ');
            else
                sink.put(directive, directiveLength);
            break;
        default:
        { // 'f'
            if (!integer && arg.kind != KCFormatArg::kReal)
            {
                sink.put(directive, directiveLength);
                break;
            }
            // Integers are accepted for 'f' too, but their value sits in another member, so it is
            // converted from there.
            double value = arg.realValue;
            if (arg.kind == KCFormatArg::kSigned)
                value = double(arg.signedValue);
            else if (arg.kind == KCFormatArg::kUnsigned)
                value = double(arg.unsignedValue);
            // Six decimals are the default, as in C's printf: 1.5 gives "1.500000".
            sink.aligned(realText(value, precision < 0 ? 6 : precision), width, zeroFlag ? L'0' : L' ');
            break;
        }
        }
    }
    const size_t written = sink.finish();
    return sink.full() ? -1 : int(written);
}

// Each attempt formats from the first argument again, so the texts that args points to must stay
// valid until the call returns.
int formatWStringList(std::wstring& out, const wchar_t* format, const KCFormatArg* args, size_t argCount)
{
    std::wstring buffer(64, L'\0');
    int result = vformatWide(&buffer[0], buffer.size(), format, args, argCount);
    while (result < 0)
    {
        // Sizes run 64, 320, 576 and so on, each including the terminator; bounded widths and
        // precisions keep the output finite, so the loop ends.
        buffer.assign(buffer.size() + 256, L'\0');
        result = vformatWide(&buffer[0], buffer.size(), format, args, argCount);
    }
    // Assigning through c_str() stops at the terminator and leaves the unused rest of the buffer
    // out of the result.
    out.assign(buffer.c_str());
    return result;
}
