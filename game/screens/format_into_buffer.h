#pragma once

#include <string>
#include <vector>

#include "engine/core/text.h"

// printf-style formatting of a template into a buffer of the given size (in
// characters, the terminating one included), the result cut to fit: what a
// fixed text buffer of the window would hold.
template <class... Args>
std::wstring formatIntoBuffer(size_t size, const std::wstring& format, const Args&... args)
{
    if (size == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(size, L'\0');
    formatWideBuffer(buffer.data(), size, format.c_str(), args...);
    buffer[size - 1] = L'\0';
    return std::wstring(buffer.data());
}
