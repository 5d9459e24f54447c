/*
 * Turns UTF-8 bytes into wide characters in one forward pass. The lead byte fixes how many
 * continuation bytes must follow and the smallest value that length may carry; malformed input
 * becomes U+FFFD and the pass goes on.
 */
#include "platform/os/utf8.h"

#include <cstdint>

namespace plat
{
std::wstring decodeUtf8(const char* text, size_t size)
{
    std::wstring out;
    if (text == nullptr)
        return out;
    out.reserve(size);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = s[i];
        uint32_t cp = 0;
        size_t extra = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            out.push_back(wchar_t(lead));
            ++i;
            continue;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            cp = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        }
        else
        {
            out.push_back(wchar_t(0xFFFD));
            ++i;
            continue;
        }
        // k counts the lead byte too, so a whole sequence ends with k == extra + 1. E2 82 AC goes
        // 0x02, 0x82, 0x20AC.
        size_t k = 1;
        for (; k <= extra && i + k < size && (s[i + k] & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        if (k <= extra)
        {
            // Truncated sequence: replace what was read and resume at the
            // byte that broke it.
            out.push_back(wchar_t(0xFFFD));
            i += k;
            continue;
        }
        i += k;
        // C0 80 decodes to 0, below its minimum of 0x80, so the two bytes together give one
        // U+FFFD.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        out.push_back(wchar_t(cp));
    }
    return out;
}
} // namespace plat
