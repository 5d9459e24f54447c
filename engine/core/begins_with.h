#pragma once

#include <string>

// Whether the text starts with the prefix; every text starts with "".
inline bool beginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
