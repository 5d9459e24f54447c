#pragma once

#include <string>
#include <vector>

namespace kestools
{

// What a picture shows; the generator picks its painter by kind.
enum class PictureKind
{
    CardSheet,   // variant: face style
    BackPreview, // one card back alone; variant: back index
    FacePreview, // three cards of a face set; variant: face style
    Button,      // 5 frames; variant: colour scheme
    IconButton,  // 5 frames; variant: icon
    CheckBox,    // 5 frames, frame 3 the check mark alone
    SwitchTrack,
    SwitchThumb,
    Panel,      // variant: look
    PanelPiece, // one of a nine-piece set; variant: set * 9 + piece (row major)
    LineBox,
    ListPanel,
    ListRow,
    ListSelection,
    ProgressBar, // 2 halves: empty, full
    SliderTrack, // 2 halves: empty, filled
    SliderThumb,
    StepSlider, // 13 frames
    PageDots,   // 2 frames: current page, other page
    Cursor,
    EarTile,
    EarLine,
    Background, // variant: scene
    Logo,
    Splash,   // variant: which splash
    Spinner,  // frames in one row
    Particle, // variant: particle look; frames in one row
    HudPiece, // variant: which piece; animations have frames in one row
    Trophy,   // variant: 0 not yet earned, 1 earned
    // 5 frames of a check box as large as a choice of the options' lists:
    // a ring around the picture of the choice, frame 3 the chosen ring
    // alone; the inside stays clear.
    ChoiceFrame,
    Shop,       // variant: ShopPicture
    TrophyBadge // variant: emblem * 2 + (1 once earned)
};

struct PictureEntry
{
    std::string path; // relative to Resources
    int width = 0;    // whole texture
    int height = 0;
    int frames = 1; // equal frames side by side
    PictureKind kind = PictureKind::Panel;
    int variant = 0;
};

enum ButtonScheme
{
    kSchemeTeal = 0,
    kSchemeGold = 1,
    kSchemeRose = 2
};

enum ButtonIcon
{
    kIconClose = 0,
    kIconPrevious,
    kIconNext,
    kIconPause,
    kIconUndo,
    kIconShuffle,
    kIconJoker,
    kIconHelp,
    kIconMenu,
    kIconPlus,
    kIconMinus,
    kIconCount
};

enum HudPiece
{
    kHudBar = 0,       // translucent band behind the top counters
    kHudCounter,       // pill behind one counter
    kHudMultiplier,    // ring filling up frame by frame
    kHudLevelProgress, // star filling up frame by frame
    kHudThrowSlot,     // box for one throw's count
    kHudCardSlot,      // empty place of a card
    kHudBonusBurst,    // burst played when a bonus is won
    kHudTutorialArrow  // the tutorial's pointer at what to click; + 1 points up, + 2 right
};

// What a trophy badge shows, by what the trophy asks for.
enum TrophyEmblem
{
    kEmblemCoins = 0,
    kEmblemJoker,
    kEmblemShuffle,
    kEmblemUndo,
    kEmblemSlots,
    kEmblemStrike,
    kEmblemPack,
    kEmblemCrown,
    kEmblemCount
};

enum ParticleLook
{
    kParticleSpark = 0, // soft round glow, white so the effect tints it
    kParticleStar,
    kParticleCoin,
    kParticleConfetti, // four coloured flakes
    kParticleRing,
    // One sheet of windows: a 4 x 2 grid of twinkle frames (0, 0)-(128, 64),
    // a streak stored turned by a quarter (128, 0)-(192, 128) and a soft
    // glow (192, 0)-(256, 64).
    kParticleAtlas
};

// The shop's pictures: what each offer sells, the seal of an offer with
// nothing left, the coin beside prices.
enum ShopPicture
{
    kShopJoker = 0,
    kShopShuffle,
    kShopUndo,
    kShopSlot,
    kShopSoldOut,
    kShopCoin
};

enum Scene
{
    kSceneTitle = 0,
    kSceneMenu,
    kScenePackHarbour,
    kScenePackGarden,
    kScenePackSunset,
    kSceneTable,
    kSceneLoading
};

// Every picture of the sample set. Sizes follow what the widgets read: a
// button strip is five frames side by side, a progress bar two halves, the
// step slider thirteen frames, the page dots two, and a card sheet 13 x 6
// cells.
inline std::vector<PictureEntry> pictureCatalogue()
{
    const std::string cards = "data/share/image/cards/";
    const std::string gui = "data/share/image/gui/";
    const std::string title = "data/share/image/title/";
    std::vector<PictureEntry> list = {
        {cards + "faces_classic.png", 84 * 13, 116 * 6, 1, PictureKind::CardSheet, 0},
        {cards + "faces_large.png", 84 * 13, 116 * 6, 1, PictureKind::CardSheet, 1},

        {cards + "faces_preview_0.png", 200, 140, 1, PictureKind::FacePreview, 0},
        {cards + "faces_preview_1.png", 200, 140, 1, PictureKind::FacePreview, 1},

        {gui + "button_big.png", 230 * 5, 62, 5, PictureKind::Button, kSchemeTeal},
        {gui + "button_medium.png", 200 * 5, 52, 5, PictureKind::Button, kSchemeTeal},
        {gui + "button_small.png", 116 * 5, 42, 5, PictureKind::Button, kSchemeTeal},
        {gui + "button_gold_big.png", 230 * 5, 62, 5, PictureKind::Button, kSchemeGold},
        {gui + "button_gold_medium.png", 200 * 5, 52, 5, PictureKind::Button, kSchemeGold},
        {gui + "button_rose_medium.png", 200 * 5, 52, 5, PictureKind::Button, kSchemeRose},
        {gui + "button_close.png", 44 * 5, 44, 5, PictureKind::IconButton, kIconClose},
        {gui + "button_prev.png", 48 * 5, 48, 5, PictureKind::IconButton, kIconPrevious},
        {gui + "button_next.png", 48 * 5, 48, 5, PictureKind::IconButton, kIconNext},
        {gui + "button_pause.png", 56 * 5, 56, 5, PictureKind::IconButton, kIconPause},
        {gui + "button_undo.png", 64 * 5, 64, 5, PictureKind::IconButton, kIconUndo},
        {gui + "button_shuffle.png", 64 * 5, 64, 5, PictureKind::IconButton, kIconShuffle},
        {gui + "button_joker.png", 64 * 5, 64, 5, PictureKind::IconButton, kIconJoker},
        {gui + "button_help.png", 56 * 5, 56, 5, PictureKind::IconButton, kIconHelp},
        {gui + "button_menu.png", 56 * 5, 56, 5, PictureKind::IconButton, kIconMenu},
        {gui + "button_plus.png", 40 * 5, 40, 5, PictureKind::IconButton, kIconPlus},
        {gui + "button_minus.png", 40 * 5, 40, 5, PictureKind::IconButton, kIconMinus},
        {gui + "checkbox.png", 40 * 5, 40, 5, PictureKind::CheckBox, 0},
        {gui + "switch_track.png", 96, 40, 1, PictureKind::SwitchTrack, 0},
        {gui + "switch_thumb.png", 36, 36, 1, PictureKind::SwitchThumb, 0},
        {gui + "panel.png", 560, 420, 1, PictureKind::Panel, 0},
        {gui + "panel_small.png", 420, 280, 1, PictureKind::Panel, 1},
        {gui + "panel_dark.png", 480, 360, 1, PictureKind::Panel, 2},
        {gui + "tutorial_hint.png", 460, 120, 1, PictureKind::Panel, 2},
        {gui + "linebox.png", 360, 52, 1, PictureKind::LineBox, 0},
        {gui + "listbox_panel.png", 380, 300, 1, PictureKind::ListPanel, 0},
        {gui + "listbox_row.png", 360, 36, 1, PictureKind::ListRow, 0},
        {gui + "listbox_select.png", 360, 36, 1, PictureKind::ListSelection, 0},
        {gui + "progress.png", 300 * 2, 26, 2, PictureKind::ProgressBar, 0},
        {gui + "slider_track.png", 260 * 2, 18, 2, PictureKind::SliderTrack, 0},
        {gui + "slider_thumb.png", 30, 30, 1, PictureKind::SliderThumb, 0},
        {gui + "slider13.png", 32 * 13, 32, 13, PictureKind::StepSlider, 0},
        {gui + "page_dots.png", 20 * 2, 20, 2, PictureKind::PageDots, 0},
        {gui + "cursor.png", 32, 32, 1, PictureKind::Cursor, 0},
        {gui + "ear_tile.png", 64, 64, 1, PictureKind::EarTile, 0},
        {gui + "ear_line.png", 8, 8, 1, PictureKind::EarLine, 0},

        {title + "background_title.png", 1024, 768, 1, PictureKind::Background, kSceneTitle},
        {title + "background_menu.png", 1024, 768, 1, PictureKind::Background, kSceneMenu},
        {title + "background_pack1.png", 1024, 768, 1, PictureKind::Background, kScenePackHarbour},
        {title + "background_pack2.png", 1024, 768, 1, PictureKind::Background, kScenePackGarden},
        {title + "background_pack3.png", 1024, 768, 1, PictureKind::Background, kScenePackSunset},
        {title + "background_game.png", 1024, 768, 1, PictureKind::Background, kSceneTable},
        {title + "loading_background.png", 1024, 768, 1, PictureKind::Background, kSceneLoading},
        {title + "logo.png", 560, 220, 1, PictureKind::Logo, 0},
        {title + "splash_1.png", 1024, 768, 1, PictureKind::Splash, 0},
        {title + "splash_2.png", 1024, 768, 1, PictureKind::Splash, 1},
        {title + "loading_spinner.png", 64 * 8, 64, 8, PictureKind::Spinner, 0},
    };
    list.push_back({gui + "hud_bar.png", 1024, 64, 1, PictureKind::HudPiece, kHudBar});
    list.push_back({gui + "hud_counter.png", 180, 52, 1, PictureKind::HudPiece, kHudCounter});
    list.push_back({gui + "hud_multiplier.png", 64 * 10, 64, 10, PictureKind::HudPiece, kHudMultiplier});
    list.push_back({gui + "hud_level_progress.png", 64 * 8, 64, 8, PictureKind::HudPiece, kHudLevelProgress});
    list.push_back({gui + "hud_throw_slot.png", 44, 44, 1, PictureKind::HudPiece, kHudThrowSlot});
    list.push_back({gui + "hud_card_slot.png", 84, 116, 1, PictureKind::HudPiece, kHudCardSlot});
    list.push_back({gui + "hud_bonus_burst.png", 96 * 8, 96, 8, PictureKind::HudPiece, kHudBonusBurst});
    list.push_back({gui + "tutorial_arrow_down.png", 56, 72, 1, PictureKind::HudPiece, kHudTutorialArrow});
    list.push_back({gui + "tutorial_arrow_up.png", 56, 72, 1, PictureKind::HudPiece, kHudTutorialArrow + 1});
    list.push_back(
        {gui + "tutorial_arrow_right.png", 72, 56, 1, PictureKind::HudPiece, kHudTutorialArrow + 2});
    list.push_back({gui + "trophy_closed.png", 96, 96, 1, PictureKind::Trophy, 0});
    list.push_back({gui + "trophy_open.png", 96, 96, 1, PictureKind::Trophy, 1});
    list.push_back({gui + "shop_panel.png", 920, 640, 1, PictureKind::Panel, 2});
    list.push_back({gui + "shop_card.png", 240, 330, 1, PictureKind::Panel, 0});
    list.push_back({gui + "shop_joker.png", 96, 96, 1, PictureKind::Shop, kShopJoker});
    list.push_back({gui + "shop_shuffle.png", 96, 96, 1, PictureKind::Shop, kShopShuffle});
    list.push_back({gui + "shop_undo.png", 96, 96, 1, PictureKind::Shop, kShopUndo});
    list.push_back({gui + "shop_slot.png", 96, 96, 1, PictureKind::Shop, kShopSlot});
    list.push_back({gui + "shop_sold_out.png", 72, 72, 1, PictureKind::Shop, kShopSoldOut});
    list.push_back({gui + "shop_coin.png", 28, 28, 1, PictureKind::Shop, kShopCoin});
    for (int back = 0; back < 13; ++back)
        list.push_back(
            {cards + "back_" + std::to_string(back) + ".png", 84, 116, 1, PictureKind::BackPreview, back});
    const std::string fx = "data/share/fx/";
    list.push_back({fx + "spark.png", 32, 32, 1, PictureKind::Particle, kParticleSpark});
    list.push_back({fx + "star.png", 32, 32, 1, PictureKind::Particle, kParticleStar});
    list.push_back({fx + "coin.png", 32, 32, 1, PictureKind::Particle, kParticleCoin});
    list.push_back({fx + "confetti.png", 16 * 4, 16, 4, PictureKind::Particle, kParticleConfetti});
    list.push_back({fx + "ring.png", 64, 64, 1, PictureKind::Particle, kParticleRing});
    list.push_back({fx + "atlas.png", 256, 128, 1, PictureKind::Particle, kParticleAtlas});
    // The options window: its panel and the rings around the choices of
    // card faces and card backs.
    list.push_back({gui + "panel_options.png", 940, 720, 1, PictureKind::Panel, 2});
    list.push_back({gui + "choice_faces.png", 216 * 5, 156, 5, PictureKind::ChoiceFrame, 0});
    list.push_back({gui + "choice_back.png", 100 * 5, 132, 5, PictureKind::ChoiceFrame, 0});
    const char* sets[] = {"panel9", "dark9"};
    for (int set = 0; set < 2; ++set)
        for (int piece = 0; piece < 9; ++piece)
        {
            const std::string name = gui + sets[set] + "_" + std::to_string(piece / 3 + 1) + "_" +
                                     std::to_string(piece % 3 + 1) + ".png";
            list.push_back({name, 24, 24, 1, PictureKind::PanelPiece, set * 9 + piece});
        }
    // The sample content's own pictures: one frame box of the bowling
    // frame sheet.
    list.push_back({gui + "score_frame.png", 78, 72, 1, PictureKind::Panel, 2});
    // Trophy badges: one emblem per kind of trophy, dim before it is earned.
    const char* emblems[kEmblemCount] = {"coins", "joker",  "shuffle", "undo",
                                         "slots", "strike", "pack",    "crown"};
    for (int emblem = 0; emblem < kEmblemCount; ++emblem)
        for (int earned = 0; earned < 2; ++earned)
            list.push_back({gui + "badge_" + emblems[emblem] + (earned ? "_open" : "_closed") + ".png", 96,
                            96, 1, PictureKind::TrophyBadge, emblem * 2 + earned});
    return list;
}

} // namespace kestools
