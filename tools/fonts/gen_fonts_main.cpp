/*
 * Command line tool that bakes the sample fonts into the resources folder. It stops at the first
 * failure with exit code 1 and returns 2 for missing arguments.
 */
#include <cstdio>
#include <string>

#include "tools/common/truetype_face.h"
#include "tools/fonts/font_set.h"

// Usage: kes-gen-fonts <Resources folder> [DejaVu font folder]
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <resources> [font folder]\n", argv[0]);
        return 2;
    }
    // Must precede baking, which builds each font path from this folder.
    if (argc > 2)
        kestools::setDejaVuFolder(argv[2]);
    const std::string folder = std::string(argv[1]) + "/data/share/font";
    const auto characters = kestools::sampleCharacterSet();
    for (const kestools::BitmapFontSpec& spec : kestools::sampleFonts())
        if (!kestools::bakeBitmapFont(spec, characters, folder))
        {
            std::fprintf(stderr, "failed to bake font %s\n", spec.name.c_str());
            return 1;
        }
    return 0;
}
