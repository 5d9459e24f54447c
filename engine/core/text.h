#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <type_traits>

// Number <-> narrow text through "C"-locale string streams. Reading skips
// leading white space and stops at the first character that does not fit;
// a text that does not begin with a number reads as 0.
int stringToInt(const std::string& text);
unsigned stringToUint(const std::string& text);
float stringToFloat(const std::string& text);
std::string intToString(int value);
std::string uintToString(unsigned value);
// Default stream form: 6 significant digits, no trailing zeros.
std::string floatToString(float value);
// "1" or "0".
std::string boolToString(bool value);
std::wstring intToWString(unsigned value);

// The C library's decimal conversions (atoi / atof: leading white space, an
// optional sign, the longest number that fits, 0 when there is none), always
// under the "C" locale whatever the process locale is.
int parseIntC(const char* text);
double parseDoubleC(const char* text);

// Splits at every separator. dropSeparator false keeps the separator at the
// end of each piece. An empty text gives no piece, two separators in a row
// an empty piece, a leading separator an empty first piece, and a trailing
// separator no empty last piece.
std::deque<std::string> splitString(const std::string& text, char separator, bool dropSeparator = true);
void splitStringInto(const std::string& text, char separator, std::deque<std::string>& pieces,
                     bool dropSeparator = true);

// Replaces every occurrence of the one-character pattern, in place; returns
// the text. The search goes on after each replacement, so a replacement that
// contains the pattern is fine.
std::string& replaceAll(std::string& text, char pattern, const std::string& replacement);
std::wstring& replaceAllWide(std::wstring& text, wchar_t pattern, const std::wstring& replacement);

// Exact comparison: same length and characters. A null text equals nothing.
bool stringEquals(const std::string& text, const char* other);

// UTF-8 <-> UTF-32 wide text. Malformed UTF-8 and invalid code points become
// U+FFFD.
std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);

// One argument of the wide formatter, carrying its type. Templates come from
// data files, so a directive is only filled by an argument of a fitting kind;
// anything else leaves the directive printed as it stands.
struct KCFormatArg
{
    enum Kind
    {
        kSigned,
        kUnsigned,
        kReal,
        kWideText,   // wide may be null: formatting then ends with result 0
        kNarrowText, // UTF-8, converted when written
        kOther,
    };

    Kind kind = kOther;
    long long signedValue = 0;
    unsigned long long unsignedValue = 0;
    double realValue = 0.0;
    const wchar_t* wide = nullptr;
    const char* narrow = nullptr;
};

template <class T> KCFormatArg makeFormatArg(const T& value)
{
    KCFormatArg arg;
    if constexpr (std::is_same_v<T, bool>)
    {
        arg.kind = KCFormatArg::kSigned;
        arg.signedValue = value ? 1 : 0;
    }
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    {
        arg.kind = KCFormatArg::kSigned;
        arg.signedValue = static_cast<long long>(value);
    }
    else if constexpr (std::is_integral_v<T>)
    {
        arg.kind = KCFormatArg::kUnsigned;
        arg.unsignedValue = static_cast<unsigned long long>(value);
    }
    else if constexpr (std::is_enum_v<T>)
    {
        arg.kind = KCFormatArg::kSigned;
        arg.signedValue = static_cast<long long>(value);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        arg.kind = KCFormatArg::kReal;
        arg.realValue = static_cast<double>(value);
    }
    else if constexpr (std::is_same_v<T, std::wstring>)
    {
        arg.kind = KCFormatArg::kWideText;
        arg.wide = value.c_str();
    }
    else if constexpr (std::is_convertible_v<const T&, const wchar_t*>)
    {
        arg.kind = KCFormatArg::kWideText;
        arg.wide = value;
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        arg.kind = KCFormatArg::kNarrowText;
        arg.narrow = value.c_str();
    }
    else if constexpr (std::is_convertible_v<const T&, const char*>)
    {
        arg.kind = KCFormatArg::kNarrowText;
        arg.narrow = value;
        if (!arg.narrow)
            arg.kind = KCFormatArg::kOther;
    }
    return arg;
}

// printf-style wide formatting into buffer (size in wide characters, at most
// size - 1 written plus a terminating zero). Directives: '%', optional '0'
// flag, optional width, optional '.'+digits (used by 'f' only), optional 'l',
// then 's' (text, right-aligned), 'd'/'i' (integer), 'f' (real) or "%%".
// Any other conversion character is copied without its '%'. A directive with
// no argument left, or with an argument that does not fit, is copied as it
// stands. Returns the number of characters written, 0 for size 0, a null
// format or a null text argument, and -1 when the buffer filled up first
// (the text is cut there).
int vformatWide(wchar_t* buffer, size_t size, const wchar_t* format, const KCFormatArg* args,
                size_t argCount);

template <class... Args>
int formatWideBuffer(wchar_t* buffer, size_t size, const wchar_t* format, const Args&... args)
{
    const std::array<KCFormatArg, sizeof...(Args)> list = {makeFormatArg(args)...};
    return vformatWide(buffer, size, format, list.data(), list.size());
}

// Formats into a buffer of 64 characters, growing it by 256 (320, 576, ...)
// while the result is -1, then assigns the text; returns the last result.
int formatWStringList(std::wstring& out, const wchar_t* format, const KCFormatArg* args, size_t argCount);

template <class... Args> int formatWString(std::wstring& out, const wchar_t* format, const Args&... args)
{
    const std::array<KCFormatArg, sizeof...(Args)> list = {makeFormatArg(args)...};
    return formatWStringList(out, format, list.data(), list.size());
}

template <class... Args> int formatWString(std::wstring& out, const std::wstring& format, const Args&... args)
{
    return formatWString(out, format.c_str(), args...);
}
