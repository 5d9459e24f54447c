/*
 * Builds one PNG contact sheet of the game's art: two mock scenes, the card faces, then rows of
 * interface pieces and backgrounds. Each picture is loaded from the resources folder, cropped or
 * shrunk where asked and handed to a Flow, which fixes its position at once but paints nothing
 * until render is called. The scenes are composed separately at full size and enter the flow at
 * half size like any other picture. Card drawing depends on the layout of the face sheets, where
 * special cells follow the 52 faces. A picture that cannot be read ends the run with exit code 1,
 * before any output is written.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art/palette.h"
#include "tools/common/canvas.h"
#include "tools/common/shapes.h"
#include "tools/common/truetype_face.h"

namespace
{
using kestools::Canvas;

// One source picture and how to prepare it; with only a path given, the whole picture is used at
// its own size.
struct Piece
{
    std::string path;
    // Values of 1 or less leave the size alone.
    int downsample = 1;
    // Crop of the source before scaling; width 0 takes the whole picture.
    int x = 0, y = 0, w = 0, h = 0;
};

// Lays pictures out left to right in rows, wrapping at the montage width.
class Flow
{
  public:
    explicit Flow(int width) : m_width(width) {}

    // Takes the picture by value so that callers can move a large canvas in. Its position is
    // settled here, from the cursor left by the pictures before it, so the order of calls is the
    // reading order.
    void add(Canvas picture)
    {
        // The first test keeps a picture wider than the montage from wrapping forever or leaving
        // an empty row: at the left margin it is placed whatever its width. At width 1140 the
        // right limit is 1124.
        if (m_x > kMargin && m_x + picture.width() > m_width - kMargin)
            newRow();
        m_items.push_back({std::move(picture), m_x, m_y});
        // The picture has been moved from by now, so its size is read from the stored item.
        m_x += m_items.back().picture.width() + kGap;
        m_rowHeight = std::max(m_rowHeight, m_items.back().picture.height());
    }
    // Starts below the tallest picture of the current row. On an empty row the height is 0 and the
    // cursor still drops by one gap.
    void newRow()
    {
        m_y += m_rowHeight + kGap;
        m_x = kMargin;
        m_rowHeight = 0;
    }
    Canvas render(const std::string& caption)
    {
        // The current row may still be open, so its height is added. After a closing newRow it is
        // 0, and the last gap simply adds to the bottom margin.
        const int height = m_y + m_rowHeight + kMargin;
        Canvas out(m_width, height + kCaption);
        // The background is a vertical gradient whose mixing weight runs from 0 in the top row to
        // just under 1 in the bottom one. It covers the canvas first because everything else is
        // drawn over it.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                out.setPixel(x, y,
                             kestools::mix(kestools::palette::deepSea(), kestools::palette::night(),
                                           static_cast<float>(y) / out.height()));
        kestools::TrueTypeFace face;
        // Without the font the montage is still made; the caption band is kept and stays blank.
        if (face.load(kestools::dejaVuPath("DejaVuSans-Bold.ttf")))
        {
            face.setPixelHeight(26.0f);
            face.drawText(out, caption, kMargin, kCaption - 14.0f, kestools::palette::goldLight());
        }
        // Item positions were worked out without the caption, so they are all shifted down by its
        // height here.
        for (const Item& item : m_items)
            out.draw(item.picture, item.x, item.y + kCaption);
        return out;
    }

  private:
    static constexpr int kMargin = 16;
    static constexpr int kGap = 14;
    static constexpr int kCaption = 44;
    struct Item
    {
        Canvas picture;
        int x = 0;
        int y = 0;
    };
    int m_width = 0;
    int m_x = kMargin;
    int m_y = kMargin;
    int m_rowHeight = 0;
    std::vector<Item> m_items;
};

// Crops before it shrinks, so the crop rectangle is in pixels of the source file. On failure it
// reports the path and leaves out untouched.
bool load(const std::string& resources, const Piece& piece, Canvas& out)
{
    Canvas picture;
    if (!Canvas::loadPng(resources + "/" + piece.path, picture))
    {
        std::fprintf(stderr, "cannot read %s\n", piece.path.c_str());
        return false;
    }
    if (piece.w > 0)
        picture = picture.crop(piece.x, piece.y, piece.w, piece.h);
    out = piece.downsample > 1 ? picture.downsample(piece.downsample) : picture;
    return true;
}

// Size of one card cell in the sheets, in pixels; main repeats these numbers where it sizes the
// face grid.
const int kCellW = 84;
const int kCellH = 116;

// Cells are numbered row by row, 13 to a row. Cell 68 is column 3 of row 5, so its corner is at
// (252, 580).
Canvas cell(const Canvas& sheet, int n)
{
    return sheet.crop((n % 13) * kCellW, (n / 13) * kCellH, kCellW, kCellH);
}

// A card as the game draws it: base, then face (or the back alone).
Canvas card(const Canvas& sheet, int value, bool faceUp, int back = 0, bool target = false)
{
    // A face-down card ignores value. Backs start at cell 52, right after the faces, and the
    // target mark in cell 67 is laid over the back.
    if (!faceUp)
    {
        Canvas c = cell(sheet, 52 + back);
        if (target)
            c.draw(cell(sheet, 67), 0, 0);
        return c;
    }
    // For an open card the target mark is a different base, cell 66 instead of 65, and the face is
    // drawn on top of it.
    Canvas c = cell(sheet, target ? 66 : 65);
    c.draw(cell(sheet, value), 0, 0);
    return c;
}

// One frame of a strip.
Canvas frame(const Canvas& strip, int frames, int index)
{
    // Frames have equal width and lie side by side; any remainder of the division is left off at
    // the right. The index counts from 0 and must be below frames.
    const int w = strip.width() / frames;
    return strip.crop(index * w, 0, w, strip.height());
}

// Loads straight into out, with neither crop nor scaling, and reports the path on failure.
bool loadRaw(const std::string& resources, const std::string& path, Canvas& out)
{
    if (Canvas::loadPng(resources + "/" + path, out))
        return true;
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
}

// Draws the text twice, the shadow first and slightly down and to the right, so that the cream
// copy stays on top and readable over any picture.
void label(Canvas& c, const kestools::TrueTypeFace& face, const std::string& text, float cx, float cy)
{
    face.drawCentred(c, text, cx + 1.5f, cy + 2.0f, kestools::palette::shadow(0.6f));
    face.drawCentred(c, text, cx, cy, kestools::palette::cream());
}

// A level in progress, put together from the generated pieces.
bool mockBoard(const std::string& resources, Canvas& out)
{
    const std::string gui = "data/share/image/gui/";
    Canvas sheet, pause, undo, shuffle, joker, progress, dots;
    // The background is loaded into out itself and becomes the canvas for everything below.
    if (!loadRaw(resources, "data/share/image/title/background_game.png", out) ||
        !loadRaw(resources, "data/share/image/cards/faces_classic.png", sheet) ||
        !loadRaw(resources, gui + "button_pause.png", pause) ||
        !loadRaw(resources, gui + "button_undo.png", undo) ||
        !loadRaw(resources, gui + "button_shuffle.png", shuffle) ||
        !loadRaw(resources, gui + "button_joker.png", joker) ||
        !loadRaw(resources, gui + "progress.png", progress))
        return false;
    // Three peaks over a row of ten open cards.
    const int rows[4] = {3, 6, 9, 10};
    // One value for each of the 28 places, in drawing order. Only the last ten show, since the
    // three upper rows are face down.
    const int values[] = {11, 24, 37, 2,  15, 28, 41, 5,  18, 31, 44, 7,  20, 33,
                          46, 9,  22, 35, 48, 0,  13, 26, 39, 12, 25, 38, 51, 3};
    int k = 0;
    // Rows are drawn from the top down, so each overlaps the one above as in play. k runs through
    // all rows without a reset.
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < rows[r]; ++i, ++k)
        {
            int x = 0;
            // Each row is centred on x = 512, with 42 being half a card. The peaks start at 230,
            // 470 and 710.
            if (r == 0)
                x = 512 - 42 - 240 + i * 240;
            else if (r == 1)
                x = 512 - 42 - 280 + (i / 2) * 240 + (i % 2) * 80;
            else if (r == 2)
                x = 512 - 42 - 320 + i * 80;
            else
                x = 512 - 42 - 360 + i * 80;
            // A step of 58 is half the card height, so every row covers the lower half of the one
            // above.
            const int y = 110 + r * 58;
            const bool open = r == 3;
            out.draw(card(sheet, values[k % 28], open, 0, r == 0 && i == 1), x, y);
        }
    // Two backs, offset by 4 pixels, suggest a pile.
    out.draw(card(sheet, 0, false, 0), 300, 560);
    out.draw(card(sheet, 0, false, 0), 304, 556);
    Canvas open = card(sheet, 23, true);
    out.draw(cell(sheet, 68), 420, 556);
    out.draw(open, 420, 556);
    Canvas jokerCard = cell(sheet, 65);
    jokerCard.draw(cell(sheet, 70), 0, 0);
    out.draw(jokerCard, 530, 556);
    Canvas bonus = card(sheet, 36, true);
    bonus.draw(cell(sheet, 71), 0, 0);
    out.draw(bonus, 640, 556);
    out.draw(frame(pause, 5, 0), 948, 16);
    out.draw(frame(undo, 5, 0), 760, 680);
    out.draw(frame(shuffle, 5, 1), 840, 680);
    out.draw(frame(joker, 5, 0), 920, 680);
    const int half = progress.width() / 2;
    out.draw(progress.crop(0, 0, half, progress.height()), 362, 30);
    // The right half of the picture holds the filled bar; its first 60 percent is laid over the
    // empty one. Multiplying before dividing keeps the integer result from becoming 0.
    out.draw(progress.crop(half, 0, half * 6 / 10, progress.height()), 362, 30);
    kestools::TrueTypeFace face;
    if (face.load(kestools::dejaVuPath("DejaVuSans-Bold.ttf")))
    {
        face.setPixelHeight(26.0f);
        label(out, face, "Score 1250", 150, 42);
        label(out, face, "x3", 700, 42);
    }
    return true;
}

// The main menu, put together from the generated pieces.
bool mockTitle(const std::string& resources, Canvas& out)
{
    Canvas logo, button, gold;
    if (!loadRaw(resources, "data/share/image/title/background_menu.png", out) ||
        !loadRaw(resources, "data/share/image/title/logo.png", logo) ||
        !loadRaw(resources, "data/share/image/gui/button_big.png", button) ||
        !loadRaw(resources, "data/share/image/gui/button_gold_big.png", gold))
        return false;
    out.draw(logo, 512 - logo.width() / 2, 70);
    kestools::TrueTypeFace face;
    // The menu needs its button texts, so a missing font fails here, whereas mockBoard just leaves
    // its texts out.
    if (!face.load(kestools::dejaVuPath("DejaVuSans-Bold.ttf")))
        return false;
    face.setPixelHeight(28.0f);
    const char* labels[] = {"Play", "Options", "Trophies", "Exit"};
    for (int i = 0; i < 4; ++i)
    {
        // Play gets the gold button, and Options shows the second frame of its strip so that
        // another button state is visible.
        const Canvas f = frame(i == 0 ? gold : button, 5, i == 1 ? 1 : 0);
        const int x = 512 - f.width() / 2;
        const int y = 330 + i * 82;
        out.draw(f, x, y);
        label(out, face, labels[i], 512, y + f.height() * 0.5f - 2.0f);
    }
    return true;
}
} // namespace

// Usage: kes-gen-montage <Resources folder> <output png> [DejaVu font folder]
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <resources> <output.png> [font folder]\n", argv[0]);
        return 2;
    }
    // Must come before the first face is loaded, because the scenes and the caption look their
    // font up through dejaVuPath.
    if (argc > 3)
        kestools::setDejaVuFolder(argv[3]);
    const std::string resources = argv[1];
    const std::string gui = "data/share/image/gui/";
    const std::string title = "data/share/image/title/";
    const std::string cards = "data/share/image/cards/";

    // Each inner list starts a new row of the montage, though Flow may wrap a long one. The first
    // piece cuts out rows 4 and 5 of the card sheet, the cells after the faces.
    const std::vector<std::vector<Piece>> rows = {
        {{cards + "faces_classic.png", 1, 0, 116 * 4, 84 * 13, 116 * 2}},
        {{gui + "button_medium.png"}, {gui + "checkbox.png"}},
        {{gui + "button_gold_medium.png"},
         {gui + "switch_track.png"},
         {gui + "switch_thumb.png"},
         {gui + "page_dots.png"}},
        {{gui + "button_close.png"},
         {gui + "button_prev.png"},
         {gui + "button_next.png"},
         {gui + "button_pause.png"},
         {gui + "button_help.png"}},
        {{gui + "button_undo.png"},
         {gui + "button_shuffle.png"},
         {gui + "button_joker.png"},
         {gui + "slider13.png"}},
        {{gui + "progress.png"},
         {gui + "slider_track.png"},
         {gui + "slider_thumb.png"},
         {gui + "cursor.png"}},
        {{gui + "panel_small.png", 2},
         {gui + "panel_dark.png", 2},
         {gui + "linebox.png"},
         {gui + "listbox_panel.png", 2},
         {title + "logo.png", 2}},
        {{title + "background_title.png", 4},
         {title + "background_pack1.png", 4},
         {title + "background_pack2.png", 4},
         {title + "background_pack3.png", 4}},
        {{title + "background_game.png", 4},
         {title + "splash_1.png", 4},
         {title + "splash_2.png", 4},
         {title + "loading_spinner.png"}},
    };

    Flow flow(1140);
    Canvas board, menu;
    if (!mockBoard(resources, board) || !mockTitle(resources, menu))
        return 1;
    flow.add(menu.downsample(2));
    flow.add(board.downsample(2));
    flow.newRow();
    // Both face sets, each card over its base as the game draws it.
    for (const char* sheetName : {"faces_classic.png", "faces_large.png"})
    {
        Canvas sheet;
        if (!loadRaw(resources, cards + sheetName, sheet))
            return 1;
        // A grid of 13 by 4 cells, 1092 by 464 pixels. At half size each is 546 wide, so both sets
        // fit side by side: 16 + 546 + 14 + 546 = 1122, within the limit of 1124.
        Canvas faces(84 * 13, 116 * 4);
        for (int n = 0; n < 52; ++n)
            faces.draw(card(sheet, n, true), (n % 13) * 84, (n / 13) * 116);
        flow.add(faces.downsample(2));
    }
    flow.newRow();
    for (const auto& row : rows)
    {
        for (const Piece& piece : row)
        {
            Canvas picture;
            if (!load(resources, piece, picture))
                return 1;
            flow.add(std::move(picture));
        }
        flow.newRow();
    }
    Canvas montage = flow.render("Sample art: cards, interface pieces and scenes");
    if (!montage.savePng(argv[2]))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
