#pragma once
#include <cstddef>
#include <string>

namespace plat
{
// The one UTF-8 reader of the program (data texts, window titles, typed
// characters): each code point becomes one wide character. A byte that cannot
// start a sequence, a sequence cut short (what was read is replaced and
// reading goes on at the byte that broke it), an overlong form, a surrogate
// and anything above U+10FFFF each give U+FFFD.
std::wstring decodeUtf8(const char* text, size_t size);
} // namespace plat
