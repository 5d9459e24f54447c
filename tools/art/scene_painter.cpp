/*
 * Paints whole pictures in code. paintScene picks a painter by the entry's kind; that painter
 * makes a canvas of the entry's size, lays its layers from back to front and returns it by value.
 * The helpers in the middle (ground, soft dots, drifting suits, card fan, title text) draw over
 * what the canvas already holds, so their order of call decides what covers what. Backgrounds and
 * splashes take their colours and seed from lookFor. No state passes from one picture to the next,
 * so pictures can be painted in any order.
 */
#include "tools/art/scene_painter.h"

#include <cmath>
#include <cstdint>

#include "tools/art/card_painter.h"
#include "tools/art/palette.h"
#include "tools/common/shapes.h"
#include "tools/common/truetype_face.h"

namespace kestools
{

namespace
{
constexpr float kPi = 3.14159265358979f;

// A fixed little generator: the same scenes on every run and machine.
class SceneRandom
{
  public:
    // Each layer builds its own generator from a seed, so adding draws to one layer leaves the
    // other layers where they were.
    explicit SceneRandom(uint32_t seed) : m_state(seed) {}
    float next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which is what keeps the sequence the
        // same on every machine.
        m_state = m_state * 1664525u + 1013904223u;
        // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
        // 16777216, so next() never reaches 1.
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    // Takes one draw per call. Adding, dropping or reordering calls therefore changes every later
    // value in that layer.
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

  private:
    uint32_t m_state = 1;
};

// Top and bottom make the ground gradient, glow lights it and tints the hills, and accent colours
// the dots and suits.
struct SceneLook
{
    Rgba top;
    Rgba bottom;
    Rgba glow;
    Rgba accent;
    // The dots use this seed as it is, the suits use seed * 7 + 3 and the hills seed + 5, so the
    // layers don't repeat each other's positions.
    uint32_t seed;
};

// kSceneTitle has no case of its own: it takes the default look with seed 1, as does any unknown
// scene number.
SceneLook lookFor(int scene)
{
    switch (scene)
    {
    case kSceneMenu:
        return {Rgba::hex(0x1f4660), Rgba::hex(0x102433), Rgba::hex(0x4f8fa8), palette::mint(), 11};
    case kScenePackHarbour:
        return {Rgba::hex(0x2f6f94), Rgba::hex(0x15324a), Rgba::hex(0x9fd6ea), Rgba::hex(0xd8f0f7), 21};
    case kScenePackGarden:
        return {Rgba::hex(0x4f8a4a), Rgba::hex(0x1d3d2a), Rgba::hex(0xc8e6a0), Rgba::hex(0xf4e7a8), 31};
    case kScenePackSunset:
        return {Rgba::hex(0xc7714f), Rgba::hex(0x3b2346), Rgba::hex(0xf6c177), Rgba::hex(0xfbe3c0), 41};
    case kSceneTable:
        return {Rgba::hex(0x357a65), Rgba::hex(0x1a4336), Rgba::hex(0x5aa58a), palette::goldLight(), 51};
    case kSceneLoading:
        return {Rgba::hex(0x1b3447), Rgba::hex(0x0c1822), Rgba::hex(0x3d6f8a), palette::goldLight(), 61};
    default:
        return {Rgba::hex(0x28587a), Rgba::hex(0x0f2233), Rgba::hex(0x6fb1c9), palette::goldLight(), 1};
    }
}

// Returns the same face it was given. The caller owns it and must keep it alive while drawing.
const TrueTypeFace& loadFace(TrueTypeFace& face, const char* file, float size)
{
    face.load(dejaVuPath(file));
    face.setPixelHeight(size);
    return face;
}

// Vertical gradient with a radial glow from above the centre and a soft
// vignette at the corners.
void paintGround(Canvas& c, const SceneLook& look)
{
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
        {
            const float t = y / h;
            // Eases the gradient so that it flattens at both ends: t = 0.25 gives 0.156 and t =
            // 0.5 gives 0.5.
            Rgba colour = mix(look.top, look.bottom, t * t * (3.0f - 2.0f * t));
            const float dx = (x - w * 0.5f) / w;
            const float dy = (y - h * 0.3f) / h;
            // Distances are fractions of the canvas size, so the glow stretches with the picture.
            // It is 1 at the centre and about 0.29 half a width to the side, which the next step
            // scales to a mix of 0.35 and 0.10.
            const float glow = std::exp(-(dx * dx + dy * dy) * 5.0f);
            colour = mix(colour, look.glow, glow * 0.35f);
            const float vx = (x - w * 0.5f) / (w * 0.5f);
            const float vy = (y - h * 0.5f) / (h * 0.5f);
            // Starts where the squared distance from the centre passes 0.6. The middle of an edge
            // gives (1 - 0.6) * 0.35 = 0.14; a corner gives 0.49, which the clamp holds at 0.4.
            const float vignette = std::clamp((vx * vx + vy * vy - 0.6f) * 0.35f, 0.0f, 0.4f);
            colour = darken(colour, vignette);
            colour.a = 1.0f;
            c.setPixel(x, y, colour);
        }
}

// Soft round dots of light. Each one takes four draws in a fixed order: x, y, radius, opacity.
void paintBokeh(Canvas& c, const SceneLook& look, int count)
{
    SceneRandom random(look.seed);
    for (int i = 0; i < count; ++i)
    {
        const float x = random.range(0.0f, static_cast<float>(c.width()));
        const float y = random.range(0.0f, static_cast<float>(c.height()));
        const float r = random.range(14.0f, 70.0f);
        const float a = random.range(0.03f, 0.09f);
        // The blur runs from 0.65 to 1.35 of the radius and the box reaches 1.5, so the box
        // doesn't cut the soft edge. With r = 40 the dot fades out at 54 pixels and the box ends
        // at 60.
        c.shadow(circle(x, y, r), look.accent.withAlpha(a), r * 0.35f,
                 {static_cast<int>(x - r * 1.5f), static_cast<int>(y - r * 1.5f),
                  static_cast<int>(x + r * 1.5f), static_cast<int>(y + r * 1.5f)});
    }
}

// Faint suit shapes drifting across the scene.
void paintDriftingSuits(Canvas& c, const SceneLook& look, int count)
{
    SceneRandom random(look.seed * 7 + 3);
    for (int i = 0; i < count; ++i)
    {
        const float x = random.range(0.0f, static_cast<float>(c.width()));
        const float y = random.range(0.0f, static_cast<float>(c.height()));
        const float s = random.range(30.0f, 90.0f);
        const float angle = random.range(-0.5f, 0.5f);
        // Suits go round in turn rather than by chance, so any four neighbours in the sequence
        // show all four.
        const Suit suit = static_cast<Suit>(i % 4);
        // The opacity is the fifth draw for each shape. It is the only draw among these arguments,
        // so the unspecified order in which C++ evaluates them can't change the sequence.
        c.fill(rotated(suitShape(suit, x, y, s), x, y, angle),
               look.accent.withAlpha(random.range(0.04f, 0.08f)), boxAround(x, y, s, s));
    }
}

// A loose fan of cards lying on the scene.
void paintCardFan(Canvas& c, float cx, float cy, float scale, int count, float spread)
{
    for (int i = 0; i < count; ++i)
    {
        // Spreads the cards evenly from -0.5 to 0.5: five cards give -0.5, -0.25, 0, 0.25, 0.5. A
        // single card gets 0, which also avoids dividing by zero.
        const float t = count > 1 ? static_cast<float>(i) / (count - 1) - 0.5f : 0.0f;
        const float angle = t * spread;
        const float w = 76.0f * scale;
        const float h = 108.0f * scale;
        // Card centres lie on a circle of radius 0.75 h whose own centre is that far below (cx,
        // cy). A card at angle 0 lands exactly on (cx, cy). On the title scene h is 140.4, so the
        // outer cards at 0.55 radians sit about 55 pixels to the side and 16 lower.
        const float px = cx + std::sin(angle) * h * 0.75f;
        const float py = cy - std::cos(angle) * h * 0.75f + h * 0.75f;
        const Sdf card = rotatedRect(px, py, w, h, 7.0f * scale, angle);
        const Box box = boxAround(px, py, h * 0.75f, h * 0.75f);
        c.shadow(rotatedRect(px + 3, py + 5, w, h, 7.0f * scale, angle), palette::shadow(0.35f), 6.0f, box);
        // The gradient follows the picture's vertical, not the card's tilt. Corners of a tilted
        // card can fall slightly outside 0 to 1, where mix carries the colours on past their ends.
        c.fill(
            card,
            [&](float, float y) { return mix(palette::cream(), palette::paper(), (y - py + h * 0.5f) / h); },
            box);
        c.fill(outline(offset(card, -0.8f), 1.4f), Rgba::hex(0x9c927e), box);
        // With more than four cards the suits start again, so the fifth card repeats the first.
        const Suit suit = static_cast<Suit>(i % 4);
        const Rgba ink =
            (suit == Suit::Hearts || suit == Suit::Diamonds) ? palette::crimson() : palette::ink();
        c.fill(rotated(suitShape(suit, px, py, 40.0f * scale), px, py, angle), ink, box);
        // Corner pips, so the fanned cards show what they are.
        const float lx = -w * 0.5f + 11.0f * scale;
        const float ly = -h * 0.5f + 14.0f * scale;
        // Turns the corner offset by the card's angle, then adds the card's centre. At scale 1 the
        // offset is (-27, -40), the upper left of an upright card. The pip is then turned by the
        // same angle so that it stays square to its card.
        const float qx = px + lx * std::cos(angle) - ly * std::sin(angle);
        const float qy = py + lx * std::sin(angle) + ly * std::cos(angle);
        c.fill(rotated(suitShape(suit, qx, qy, 13.0f * scale), qx, qy, angle), ink, box);
    }
}

// Text with a dark halo and a drop shadow so it reads on any ground.
void drawTitleText(Canvas& c, const TrueTypeFace& face, const std::string& text, float cx, float baseline,
                   const Rgba& top, const Rgba& bottom, float halo)
{
    const float x = cx - face.textWidth(text) * 0.5f;
    // Shadow and halo are gathered on a canvas of their own and laid down together, before the
    // letters, which would otherwise be covered by the halo.
    Canvas shade(c.width(), c.height());
    face.drawText(shade, text, x + 3.0f, baseline + 5.0f, palette::shadow(0.55f));
    for (int k = 0; k < 16; ++k)
    {
        // Sixteen copies of the text, one every 22.5 degrees at distance halo, merge into an even
        // outline around the letters.
        const float a = 2.0f * kPi * k / 16.0f;
        face.drawText(shade, text, x + std::cos(a) * halo, baseline + std::sin(a) * halo,
                      Rgba::hex(0x3a2410, 0.9f));
    }
    c.draw(shade, 0, 0);
    // The letters need an empty canvas because the alpha found there is read below as letter
    // coverage; anything else drawn on it would be recoloured too.
    Canvas ink(c.width(), c.height());
    face.drawText(ink, text, x, baseline, palette::white());
    // Recolour the white ink with a vertical gradient.
    const float height = static_cast<float>(face.ascent());
    for (int y = 0; y < ink.height(); ++y)
        for (int px = 0; px < ink.width(); ++px)
        {
            const Rgba p = ink.pixel(px, y);
            if (p.a <= 0.0f)
                continue;
            // Runs from 0 one ascent above the baseline to 1 at the baseline. Parts below the
            // baseline are clamped to the bottom colour.
            const float t = std::clamp((y - (baseline - height)) / height, 0.0f, 1.0f);
            // Only the alpha of the white ink is used, as coverage, so the smooth letter edges
            // carry over to the gradient.
            c.blend(px, y, mix(top, bottom, t), p.a);
        }
}

Canvas paintBackground(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    const SceneLook look = lookFor(e.variant);
    // Must come first: it sets every pixel opaque and would wipe out any layer painted before it.
    paintGround(c, look);
    switch (e.variant)
    {
    case kSceneTable:
    {
        // Felt: a fine woven grain and a lighter play area.
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
            {
                // The test holds exactly where x and y leave the same remainder by 5, so one pixel
                // in five darkens and the marks line up as diagonal threads.
                const float grain = ((x * 7 + y * 13) % 5 == 0) ? 0.025f : 0.0f;
                c.blend(x, y, Rgba{0, 0, 0, 1}, grain);
            }
        c.fill(outline(roundedRect(24, 24, e.width - 48.0f, e.height - 48.0f, 40.0f), 2.0f),
               palette::goldLight().withAlpha(0.18f));
        break;
    }
    case kSceneTitle:
        paintBokeh(c, look, 26);
        paintDriftingSuits(c, look, 14);
        // The fan stands at fixed pixel coordinates, so it doesn't move when the entry's size
        // changes.
        paintCardFan(c, 512.0f, 540.0f, 1.3f, 5, 1.1f);
        break;
    case kSceneLoading:
        paintBokeh(c, look, 18);
        paintDriftingSuits(c, look, 10);
        break;
    // The menu and the three pack scenes come here, as does any unknown variant.
    default:
        paintBokeh(c, look, 22);
        paintDriftingSuits(c, look, 12);
        break;
    }
    // Runs after the switch, so the hills cover the dots and suits in the lower part of the
    // picture.
    if (e.variant == kScenePackHarbour || e.variant == kScenePackGarden || e.variant == kScenePackSunset)
    {
        // A horizon of soft hills or waves in the lower third.
        SceneRandom random(look.seed + 5);
        // Goes from the farthest layer to the nearest. Each is lower (0.68, 0.78, 0.88 of the
        // height), taller in its waves (18, 28, 38 pixels) and more opaque (0.55, 0.70, 0.85) than
        // the one before.
        for (int layer = 0; layer < 3; ++layer)
        {
            const float base = e.height * (0.68f + 0.1f * layer);
            const float amp = 18.0f + 10.0f * layer;
            const float phase = random.range(0.0f, 6.28f);
            const float freq = 0.004f + 0.002f * layer;
            const Rgba colour =
                mix(look.glow, look.bottom, 0.45f + 0.2f * layer).withAlpha(0.55f + 0.15f * layer);
            // Negative below the wave, so everything from the curve down is filled. The value is a
            // vertical distance, close enough to a true one for smooth edges because the steepest
            // slope is 38 * 0.008, about 0.3. The box starts 2 pixels above the highest crest to
            // skip the empty rows.
            c.fill([=](float x, float y) { return base + std::sin(x * freq + phase) * amp - y; }, colour,
                   {0, static_cast<int>(base - amp - 2), e.width, e.height});
        }
    }
    return c;
}

Canvas paintLogo(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    TrueTypeFace serif;
    TrueTypeFace sans;
    loadFace(serif, "DejaVuSerif-Bold.ttf", 92.0f);
    loadFace(sans, "DejaVuSans-Bold.ttf", 38.0f);
    // Three small cards fanned behind the word.
    paintCardFan(c, e.width * 0.5f, 40.0f, 0.55f, 3, 0.8f);
    // The words are centred on the entry's width, but their baselines are fixed pixel rows, so a
    // change of height needs new numbers here. They come after the cards in order to lie on top.
    drawTitleText(c, serif, "Mevralt", e.width * 0.5f, 140.0f, palette::goldLight(), palette::gold(), 3.0f);
    drawTitleText(c, sans, "SOLITAIRE", e.width * 0.5f, 196.0f, palette::cream(), Rgba::hex(0xd9e8ec), 2.0f);
    return c;
}

Canvas paintSplash(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // Variant picks both colours and layout: 0 is the title splash, 1 the suit row in harbour
    // colours. Other values give the suit row in the loading colours.
    SceneLook look = lookFor(kSceneLoading);
    if (e.variant == 1)
        look = lookFor(kScenePackHarbour);
    paintGround(c, look);
    paintBokeh(c, look, 20);
    TrueTypeFace serif;
    TrueTypeFace sans;
    loadFace(serif, "DejaVuSerif-Bold.ttf", 64.0f);
    loadFace(sans, "DejaVuSans.ttf", 28.0f);
    if (e.variant == 0)
    {
        paintCardFan(c, 512.0f, 250.0f, 1.6f, 4, 0.7f);
        drawTitleText(c, serif, "Mevralt Solitaire", 512.0f, 560.0f, palette::goldLight(), palette::gold(),
                      3.0f);
        drawTitleText(c, sans, "a calm game of matching cards", 512.0f, 620.0f, palette::cream(),
                      palette::cream(), 1.5f);
    }
    else
    {
        const float y = 320.0f;
        // Indexed by the same i that is cast to Suit below, so this order must match the numeric
        // order of the suits.
        const Rgba inks[] = {palette::ink(), palette::crimson(), palette::ink(), palette::crimson()};
        for (int i = 0; i < 4; ++i)
        {
            // Centres the row on 512: the discs stand at 317, 447, 577 and 707, with 26 pixels
            // between neighbours of radius 52.
            const float x = 512.0f + (i - 1.5f) * 130.0f;
            c.shadow(circle(x, y, 52.0f), palette::shadow(0.4f), 10.0f);
            // Here py is the row being painted and y the captured centre of the disc, so the
            // gradient runs from 0 at its top to 1 at its bottom.
            c.fill(circle(x, y, 52.0f), [&](float, float py)
                   { return mix(palette::cream(), palette::paper(), (py - y + 52) / 104); });
            c.fill(suitShape(static_cast<Suit>(i), x, y, 56.0f), inks[i]);
        }
        drawTitleText(c, serif, "Match. Clear. Relax.", 512.0f, 520.0f, palette::cream(), Rgba::hex(0xd9e8ec),
                      3.0f);
        drawTitleText(c, sans, "pictures, fonts and sounds drawn by our own tools", 512.0f, 580.0f,
                      palette::goldLight(), palette::goldLight(), 1.5f);
    }
    return c;
}

// A ring of dots, one brighter, turning frame by frame.
Canvas paintSpinner(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // Frames lie side by side in one strip. The entry needs at least one frame, and columns left
    // over by the division stay transparent at the right. The dots reach 26 pixels from the
    // centre, so a frame narrower than 52 would spill into its neighbour.
    const int w = e.width / e.frames;
    const int dots = 8;
    for (int f = 0; f < e.frames; ++f)
    {
        const float cx = f * w + w * 0.5f;
        const float cy = e.height * 0.5f;
        for (int i = 0; i < dots; ++i)
        {
            // The quarter turn back puts dot 0 at the top; since y grows downwards, higher numbers
            // follow clockwise.
            const float a = 2.0f * kPi * i / dots - kPi * 0.5f;
            // Counts how many frames ago this dot was the brightest. Adding dots * 4 keeps the
            // left side of % from going negative: frame 0, dot 3 gives 29 % 8 = 5. The strip loops
            // without a jump when the frame count is a multiple of 8.
            const int age = (f - i + dots * 4) % dots;
            // Goes from 1 for the leading dot down to 0.125 for the oldest, which shrinks the
            // radius from 6 to about 3.4.
            const float bright = 1.0f - age / static_cast<float>(dots);
            const float r = 3.0f + 3.0f * bright;
            const float x = cx + std::cos(a) * 20.0f;
            const float y = cy + std::sin(a) * 20.0f;
            c.fill(circle(x, y, r),
                   mix(palette::slate(), palette::goldLight(), bright).withAlpha(0.4f + 0.6f * bright),
                   boxAround(x, y, r, r));
        }
    }
    return c;
}
// The atlas's windows. The streak is painted upright (pointing right) and
// stored turned, its upright left column becoming the stored bottom row, as
// a window marked "turned" is read back.
Canvas paintParticleAtlas(const PictureEntry& e)
{
    Canvas c(e.width, e.height);
    // Eight twinkle frames of 32 by 32 pixels, four to a row, in the top left 128 by 64 pixels.
    for (int f = 0; f < 8; ++f)
    {
        const float cx = (f % 4) * 32 + 16.0f;
        const float cy = (f / 4) * 32 + 16.0f;
        // Swells and shrinks again over the eight frames: about 0.64 at both ends and 0.99 in the
        // middle two, so no frame is empty.
        const float grow = 0.45f + 0.55f * std::sin(kPi * (f + 1) / 9.0f);
        const Box cell{(f % 4) * 32, (f / 4) * 32, (f % 4) * 32 + 32, (f / 4) * 32 + 32};
        c.shadow(circle(cx, cy, 2.0f + 3.0f * grow), palette::white().withAlpha(0.8f), 6.0f, cell);
        c.fill(star(cx, cy, 14.0f * grow, 2.2f, 4, f * kPi / 16.0f), palette::white(), cell);
    }
    Canvas streak(128, 64);
    // The opacity rises along the streak, 0.125 at x = 32 and 0.35 at x = 64, leaving a faint tail
    // on the left and a bright head on the right.
    streak.fill(capsule(14.0f, 32.0f, 110.0f, 32.0f, 12.0f),
                [](float x, float) { return palette::white().withAlpha(std::pow(x / 128.0f, 1.5f)); });
    streak.shadow(circle(108.0f, 32.0f, 8.0f), palette::white(), 10.0f);
    // Writes a window 64 wide and 128 high at column 128. Stored row 0 takes upright column 127,
    // so the head ends up at the top; row 127 takes column 0.
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 64; ++i)
            c.setPixel(128 + i, j, streak.pixel(127 - j, i));
    // The glow fades out 28 pixels from its centre, inside the 64 pixel window that ends at column
    // 256.
    c.shadow(circle(224.0f, 32.0f, 6.0f), palette::white(), 22.0f, {192, 0, 256, 64});
    return c;
}

Canvas paintParticle(const PictureEntry& e)
{
    // The atlas has fixed windows of its own, so it leaves before the shared centre is worked out.
    if (e.variant == kParticleAtlas)
        return paintParticleAtlas(e);
    Canvas c(e.width, e.height);
    const float cx = e.width * 0.5f;
    const float cy = e.height * 0.5f;
    switch (e.variant)
    {
    case kParticleSpark:
        c.shadow(circle(cx, cy, 2.0f), palette::white(), 12.0f);
        c.fill(circle(cx, cy, 3.0f), palette::white());
        break;
    case kParticleStar:
        c.shadow(circle(cx, cy, 4.0f), palette::white().withAlpha(0.6f), 9.0f);
        c.fill(star(cx, cy, 14.0f, 5.5f, 5), palette::white());
        break;
    case kParticleCoin:
        c.fill(circle(cx, cy, 13.0f), [&](float, float y)
               { return mix(palette::goldLight(), palette::goldDark(), (y - cy + 13.0f) / 26.0f); });
        c.fill(outline(circle(cx, cy, 10.0f), 1.2f), palette::goldDark());
        c.fill(star(cx, cy + 0.5f, 7.0f, 3.0f, 5), palette::cream());
        break;
    case kParticleConfetti:
    {
        // One colour per frame, looked up by frame number, so a confetti entry may have at most
        // four frames. Add a colour here before adding a frame.
        const Rgba colours[] = {Rgba::hex(0xe86a5f), Rgba::hex(0x7fc8a9), palette::goldLight(),
                                Rgba::hex(0x8fb3e8)};
        const int w = e.width / e.frames;
        for (int f = 0; f < e.frames; ++f)
        {
            const float fx = f * w + w * 0.5f;
            // Each frame turns the same piece 0.7 radians further, and the box holds it inside its
            // own column of the strip.
            c.fill(rotatedRect(fx, cy, 10.0f, 5.0f, 1.5f, 0.5f + f * 0.7f), colours[f],
                   {f * w, 0, f * w + w, e.height});
        }
        break;
    }
    // Every other variant is a glowing ring of radius 24, centred on the entry.
    default:
        c.shadow(outline(circle(cx, cy, 24.0f), 3.0f), palette::white().withAlpha(0.7f), 4.0f);
        c.fill(outline(circle(cx, cy, 24.0f), 3.0f), palette::white());
        break;
    }
    return c;
}
} // namespace

Canvas paintScene(const PictureEntry& e)
{
    switch (e.kind)
    {
    case PictureKind::Background:
        return paintBackground(e);
    case PictureKind::Logo:
        return paintLogo(e);
    case PictureKind::Splash:
        return paintSplash(e);
    case PictureKind::Spinner:
        return paintSpinner(e);
    case PictureKind::Particle:
        return paintParticle(e);
    // A kind with no painter here gives a fully transparent canvas of the right size rather than
    // an error.
    default:
        return Canvas(e.width, e.height);
    }
}

} // namespace kestools
