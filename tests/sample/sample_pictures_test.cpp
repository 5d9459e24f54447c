/*
 * Checks the generated pictures against the catalogue that describes them: size, frame count, the
 * kinds present, and that no picture under the image and fx folders is left out of it. Further
 * tests look at the pixels of card sheets, the checkbox strip and the nine-piece panels, where the
 * drawing relies on certain cells or edges being solid, clear or uniform. All of them decode
 * through load() into an Image and mostly judge by its alpha channel.
 */
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "tests/sample/sample_files.h"
#include "tools/art/picture_catalog.h"

namespace kestools
{
// GoogleTest finds this by the argument's namespace, so it has to stand in kestools and not in the
// unnamed namespace below.
void PrintTo(const PictureEntry& e, std::ostream* os)
{
    *os << e.path;
}
} // namespace kestools

namespace
{
using kestools::PictureEntry;
using kestools::PictureKind;

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    // Pixels with any opacity inside a rectangle.
    int inked(int x0, int y0, int w, int h) const
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (alpha(x, y) > 0)
                    ++n;
        return n;
    }
};

bool load(const std::string& relative, Image& image)
{
    int n = 0;
    // Four channels are forced, so a picture stored without alpha comes back fully opaque.
    unsigned char* data =
        stbi_load(sampletest::resourcePath(relative).c_str(), &image.width, &image.height, &n, 4);
    if (!data)
        return false;
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return true;
}

class SamplePicture : public ::testing::TestWithParam<PictureEntry>
{
};

TEST_P(SamplePicture, DecodesAtItsSizeWithWholeFrames)
{
    const PictureEntry& e = GetParam();
    Image image;
    ASSERT_TRUE(load(e.path, image)) << e.path;
    EXPECT_EQ(image.width, e.width);
    EXPECT_EQ(image.height, e.height);
    // With frames left over pixels would shift every cut: a strip 322 wide with 5 frames leaves 2
    // pixels that belong to no frame.
    EXPECT_EQ(image.width % e.frames, 0) << "frames of unequal width";
    // Every frame shows something.
    const int w = image.width / e.frames;
    for (int f = 0; f < e.frames; ++f)
        EXPECT_GT(image.inked(f * w, 0, w, image.height), 0) << e.path << " frame " << f << " is empty";
}

std::string pictureName(const ::testing::TestParamInfo<PictureEntry>& info)
{
    // Takes the file name and turns what GoogleTest forbids into underscores, so "gui/box.png"
    // becomes "box_png". Two pictures with the same file name in different folders would get the
    // same test name, which is not allowed.
    std::string name = info.param.path.substr(info.param.path.find_last_of('/') + 1);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SamplePicture, ::testing::ValuesIn(kestools::pictureCatalogue()),
                         pictureName);

// The frame counts the widgets cut their strips into.
TEST(SamplePictureStrips, FrameCountsMatchTheWidgets)
{
    // Kinds that are absent from this table are not checked for their frame count.
    const struct
    {
        PictureKind kind;
        int frames;
    } expected[] = {
        {PictureKind::Button, 5},      {PictureKind::IconButton, 5},  {PictureKind::CheckBox, 5},
        {PictureKind::ProgressBar, 2}, {PictureKind::SliderTrack, 2}, {PictureKind::StepSlider, 13},
        {PictureKind::PageDots, 2},    {PictureKind::CardSheet, 1},
    };
    for (const PictureEntry& e : kestools::pictureCatalogue())
        for (const auto& x : expected)
        {
            if (e.kind == x.kind)
            {
                EXPECT_EQ(e.frames, x.frames) << e.path;
            }
        }
}

TEST(SamplePictureSet, HoldsThePiecesTheScreensNeed)
{
    std::set<PictureKind> kinds;
    int buttons = 0;
    int cardSheets = 0;
    int packBackgrounds = 0;
    for (const PictureEntry& e : kestools::pictureCatalogue())
    {
        kinds.insert(e.kind);
        // A comparison adds 0 or 1, so these lines count the matching entries.
        buttons += e.kind == PictureKind::Button;
        cardSheets += e.kind == PictureKind::CardSheet;
        // The pack backgrounds are told apart by their path, so renaming the files changes this
        // count.
        packBackgrounds += e.path.find("background_pack") != std::string::npos;
    }
    // The set drops repeats, so this asks for at least one picture of each kind, not exactly one.
    for (PictureKind k :
         {PictureKind::CheckBox, PictureKind::SwitchTrack, PictureKind::SwitchThumb, PictureKind::Panel,
          PictureKind::PanelPiece, PictureKind::LineBox, PictureKind::ListPanel, PictureKind::ListRow,
          PictureKind::ListSelection, PictureKind::ProgressBar, PictureKind::SliderTrack,
          PictureKind::SliderThumb, PictureKind::StepSlider, PictureKind::PageDots, PictureKind::Cursor,
          PictureKind::EarTile, PictureKind::EarLine, PictureKind::Logo, PictureKind::Splash})
        EXPECT_EQ(kinds.count(k), 1u) << static_cast<int>(k);
    EXPECT_GE(buttons, 3) << "buttons in a few sizes";
    EXPECT_GE(cardSheets, 2) << "two face sets to choose from";
    EXPECT_EQ(packBackgrounds, 3);
}

// Cells: 13 columns by 6 rows; rows 0-3 faces on transparency, row 4 the
// backs, row 5 base, target base, target overlay, highlight, joker, bonus.
class SampleCardSheet : public ::testing::TestWithParam<std::string>
{
};

TEST_P(SampleCardSheet, CellsHoldTheirPictures)
{
    Image sheet;
    ASSERT_TRUE(load(GetParam(), sheet));
    // The cell size comes from dividing the sheet, so a remainder would move the later cells off
    // their pictures.
    ASSERT_EQ(sheet.width % 13, 0);
    ASSERT_EQ(sheet.height % 6, 0);
    const int cw = sheet.width / 13;
    const int ch = sheet.height / 6;
    // Cells are numbered along the rows from the top left. Cell 68 is column 68 % 13 = 3 in row 68
    // / 13 = 5, the highlight.
    auto cellInk = [&](int n) { return sheet.inked((n % 13) * cw, (n / 13) * ch, cw, ch); };
    auto cellCentreAlpha = [&](int n) { return sheet.alpha((n % 13) * cw + cw / 2, (n / 13) * ch + ch / 2); };
    const int area = cw * ch;
    for (int n = 0; n < 52; ++n)
    {
        // A face is drawn over the base card, so most of it is see-through.
        EXPECT_GT(cellInk(n), area / 40) << "face " << n << " is nearly empty";
        EXPECT_LT(cellInk(n), area * 3 / 4) << "face " << n << " would hide the base card";
    }
    // Cells 52 to 64 are the 13 backs of row 4; each must be opaque at its centre, as must the two
    // bases that follow.
    for (int n = 52; n < 65; ++n)
        EXPECT_EQ(cellCentreAlpha(n), 255) << "back " << n - 52 << " is not solid";
    EXPECT_EQ(cellCentreAlpha(65), 255) << "base";
    EXPECT_EQ(cellCentreAlpha(66), 255) << "target base";
    // Target overlay, highlight, joker and bonus. Cell 69 lies between them but is unused and is
    // checked with the empty cells below.
    for (int n : {67, 68, 70, 71})
        EXPECT_GT(cellInk(n), 0) << "cell " << n;
    // The highlight glows around the card, so it reaches past the card's
    // edge into the cell margin.
    EXPECT_GT(sheet.alpha((68 % 13) * cw + 2, (68 / 13) * ch + ch / 2), 0);
    for (int n : {69, 72, 73, 74, 75, 76, 77})
        EXPECT_EQ(cellInk(n), 0) << "unused cell " << n;
    // Cards keep a transparent cell corner so the rounded edge shows.
    EXPECT_EQ(sheet.alpha(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(BothFaceSets, SampleCardSheet,
                         ::testing::Values("data/share/image/cards/faces_classic.png",
                                           "data/share/image/cards/faces_large.png"),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             // Turns "data/share/image/cards/faces_large.png" into "faces_large",
                             // dropping the folder and the extension, whose characters GoogleTest
                             // would refuse.
                             std::string name = info.param;
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

TEST(SampleCheckBox, CheckMarkFrameIsTransparentAroundTheMark)
{
    Image strip;
    ASSERT_TRUE(load("data/share/image/gui/checkbox.png", strip));
    const int w = strip.width / 5;
    // Frame 3 is drawn over frames 0-2: its corners must not hide them.
    EXPECT_EQ(strip.alpha(3 * w + 1, 1), 0);
    EXPECT_EQ(strip.alpha(3 * w + w - 2, strip.height - 2), 0);
    EXPECT_GT(strip.inked(3 * w, 0, w, strip.height), 0);
}

TEST(SampleNinePiece, EdgesRepeatWithoutSeams)
{
    // Edges repeat along one axis and the centre along both: each must be
    // uniform along the axes it repeats on.
    for (const std::string set : {"panel9", "dark9"})
    {
        // File names end in row and column, counted from 1: 1_2 is the middle of the top row, 2_1
        // the middle of the left column and 2_2 the centre.
        const std::string gui = "data/share/image/gui/" + set + "_";
        Image top, left, centre;
        ASSERT_TRUE(load(gui + "1_2.png", top));
        ASSERT_TRUE(load(gui + "2_1.png", left));
        ASSERT_TRUE(load(gui + "2_2.png", centre));
        // Each row is compared with its own first pixel, so alpha may change from row to row, as
        // in a shaded border, but not along the row. The left edge is checked the same way down
        // its columns.
        for (int y = 0; y < top.height; ++y)
            for (int x = 1; x < top.width; ++x)
                ASSERT_EQ(top.rgba[(y * top.width + x) * 4 + 3], top.rgba[(y * top.width) * 4 + 3]) << set;
        for (int x = 0; x < left.width; ++x)
            for (int y = 1; y < left.height; ++y)
                ASSERT_EQ(left.rgba[(y * left.width + x) * 4 + 3], left.rgba[x * 4 + 3]) << set;
        // i % 4 picks the same channel of the first pixel, so byte 10 is compared with byte 2.
        // Here colour counts as well as alpha.
        for (size_t i = 4; i < centre.rgba.size(); ++i)
            ASSERT_EQ(centre.rgba[i], centre.rgba[i % 4]) << set;
    }
}

// Goes from the files to the catalogue, the opposite way to the decoding test, and so finds
// pictures that were generated but never listed.
TEST(SamplePictureSet, EveryGeneratedPictureIsCatalogued)
{
    std::set<std::string> catalogued;
    for (const PictureEntry& e : kestools::pictureCatalogue())
        catalogued.insert(e.path);
    for (const std::string& file : sampletest::listFiles(sampletest::resources()))
    {
        // The length test must come first, as size() - 4 would wrap round for a shorter name.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0)
            continue;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (file.rfind("data/share/image/", 0) != 0 && file.rfind("data/share/fx/", 0) != 0)
            continue; // font pages are checked with their fonts
        EXPECT_EQ(catalogued.count(file), 1u) << file;
    }
}
} // namespace
