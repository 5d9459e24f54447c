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

struct Piece
{
    std::string path;
    int downsample = 1;
    // Crop of the source before scaling; width 0 takes the whole picture.
    int x = 0, y = 0, w = 0, h = 0;
};

// Lays pictures out left to right in rows, wrapping at the montage width.
class Flow
{
public:
    explicit Flow(int width) : m_width(width) {}

    void add(Canvas picture)
    {
        if (m_x > kMargin && m_x + picture.width() > m_width - kMargin)
            newRow();
        m_items.push_back({std::move(picture), m_x, m_y});
        m_x += m_items.back().picture.width() + kGap;
        m_rowHeight = std::max(m_rowHeight, m_items.back().picture.height());
    }
    void newRow()
    {
        m_y += m_rowHeight + kGap;
        m_x = kMargin;
        m_rowHeight = 0;
    }
    Canvas render(const std::string& caption)
    {
        const int height = m_y + m_rowHeight + kMargin;
        Canvas out(m_width, height + kCaption);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                out.setPixel(x, y, kestools::mix(kestools::palette::deepSea(), kestools::palette::night(),
                                                 static_cast<float>(y) / out.height()));
        kestools::TrueTypeFace face;
        if (face.load(kestools::dejaVuPath("DejaVuSans-Bold.ttf")))
        {
            face.setPixelHeight(26.0f);
            face.drawText(out, caption, kMargin, kCaption - 14.0f, kestools::palette::goldLight());
        }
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
} // namespace

// Usage: kes-gen-montage <Resources folder> <output png> [DejaVu font folder]
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <resources> <output.png> [font folder]\n", argv[0]);
        return 2;
    }
    if (argc > 3)
        kestools::setDejaVuFolder(argv[3]);
    const std::string resources = argv[1];
    const std::string gui = "data/share/image/gui/";
    const std::string title = "data/share/image/title/";
    const std::string cards = "data/share/image/cards/";

    const std::vector<std::vector<Piece>> rows = {
        {{cards + "faces_classic.png", 2}, {cards + "faces_large.png", 2}},
        {{cards + "faces_classic.png", 1, 0, 0, 84 * 13, 116}},
        {{cards + "faces_classic.png", 1, 0, 116 * 4, 84 * 13, 116 * 2}},
        {{gui + "button_medium.png"}, {gui + "checkbox.png"}},
        {{gui + "button_gold_medium.png"}, {gui + "switch_track.png"}, {gui + "switch_thumb.png"},
         {gui + "page_dots.png"}},
        {{gui + "button_close.png"}, {gui + "button_prev.png"}, {gui + "button_next.png"}, {gui + "button_pause.png"},
         {gui + "button_help.png"}},
        {{gui + "button_undo.png"}, {gui + "button_shuffle.png"}, {gui + "button_joker.png"}, {gui + "slider13.png"}},
        {{gui + "progress.png"}, {gui + "slider_track.png"}, {gui + "slider_thumb.png"}, {gui + "cursor.png"}},
        {{gui + "panel_small.png", 2}, {gui + "panel_dark.png", 2}, {gui + "linebox.png"}, {gui + "listbox_panel.png", 2},
         {title + "logo.png", 2}},
        {{title + "background_title.png", 4}, {title + "background_pack1.png", 4}, {title + "background_pack2.png", 4},
         {title + "background_pack3.png", 4}},
        {{title + "background_game.png", 4}, {title + "splash_1.png", 4}, {title + "splash_2.png", 4},
         {title + "loading_spinner.png"}},
    };

    Flow flow(1140);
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
