#pragma once

#include <vector>

#include "tools/fonts/bitmap_font_baker.h"

namespace kestools
{

// The sample set's fonts; the font list in the sample text files names
// each of them as "data/share/font <name>.png" and "data/share/font <name>.xml".
inline std::vector<BitmapFontSpec> sampleFonts()
{
    return {
        {"huge", "DejaVuSansCondensed-Bold.ttf", 56.0f, 1024},
        {"big", "DejaVuSans-Bold.ttf", 38.0f, 1024},
        {"medium", "DejaVuSans-Bold.ttf", 26.0f, 512},
        {"small", "DejaVuSans.ttf", 18.0f, 512},
    };
}

} // namespace kestools
