#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestools
{

struct BitmapFontSpec
{
    std::string name;    // font list name and file stem
    std::string ttfFile; // DejaVu file name
    float pixelHeight = 20.0f;
    int pageWidth = 512; // the page height grows to fit, in powers of two
};

// Characters every font carries: printable ASCII, Latin-1 letters and signs,
// the Cyrillic block and a few typographic marks used in player names and
// the interface texts.
std::vector<uint32_t> sampleCharacterSet();

// Rasterises a font into "<folder>/<name>.png" and "<folder>/<name>.xml"
// (BMFont XML). Returns false when the font file cannot be read or a file
// cannot be written.
bool bakeBitmapFont(const BitmapFontSpec& spec, const std::vector<uint32_t>& characters,
                    const std::string& folder);

} // namespace kestools
