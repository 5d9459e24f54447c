#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include <pugixml.hpp>

#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "tests/widgets/widget_test_support.h"

using KES::G_TEXT_MESH;

namespace
{

// Glyphs A..D: A and B 10 wide advancing 10, C 10 advancing 12 with offsets,
// D advancing 50 (for wide lines). No glyph for 'Z'.
const std::vector<TestGlyph> kGlyphs = {
    {'A', 0, 0, 10, 16, 0, 0, 10},  {'B', 10, 0, 10, 16, 0, 0, 10}, {'C', 20, 0, 10, 16, 1, 2, 12},
    {'D', 30, 0, 10, 16, 0, 0, 50}, {'%', 40, 0, 8, 16, 0, 0, 8},   {'s', 48, 0, 8, 16, 0, 0, 8},
    {'d', 56, 0, 8, 16, 0, 0, 8},   {'1', 64, 0, 8, 16, 0, 0, 8},   {'A', 100, 100, 5, 5, 0, 0, 99},
};

struct Font
{
    Font(unsigned capacity = 600)
    {
        doc.load_string(
            makeFontXml(20, 128, 64, kGlyphs, {{'A', 'B', -2}, {'A', 'B', 7}, {'A', 'Q', 3}}).c_str());
        EXPECT_TRUE(mesh.load(&doc, &texture, capacity));
    }
    float quadX(int quad) const { return mesh.getVertices()[size_t(quad) * 4].x; }
    float quadY(int quad) const { return mesh.getVertices()[size_t(quad) * 4].y; }

    pugi::xml_document doc;
    KES::KS_TEXTURE texture;
    G_TEXT_MESH mesh;
};

} // namespace

TEST(TextMesh, LoadReadsGlyphsKerningAndCoordinates)
{
    Font f;
    EXPECT_EQ(f.mesh.getFace(), "Test");
    EXPECT_EQ(f.mesh.getLineHeight(), 20u);
    EXPECT_EQ(f.mesh.glyphCount(), 8u);
    const KES::KS_FONT_GLYPH* a = f.mesh.findGlyph('A');
    ASSERT_NE(a, nullptr);
    // The first glyph of an id wins.
    EXPECT_EQ(a->xAdvance, 10u);
    const KES::KS_FONT_GLYPH* c = f.mesh.findGlyph('C');
    EXPECT_FLOAT_EQ(c->left, 20.0f / 128);
    EXPECT_FLOAT_EQ(c->right, 30.0f / 128);
    EXPECT_FLOAT_EQ(c->bottom, 16.0f / 64);
    const KES::KS_FONT_GLYPH* b = f.mesh.findGlyph('B');
    ASSERT_EQ(b->kerning.size(), 1u);
    EXPECT_EQ(b->kerning.at('A'), -2);
    EXPECT_EQ(f.mesh.findGlyph('Q'), nullptr);
    EXPECT_EQ(f.mesh.getCapacity(), 600u);

    G_TEXT_MESH empty;
    EXPECT_FALSE(empty.load(nullptr, &f.texture, 10));
    EXPECT_FALSE(empty.load(&f.doc, nullptr, 10));
    EXPECT_FALSE(empty.isLoaded());
}

TEST(TextMesh, LayoutPlacesEveryGlyph)
{
    struct Case
    {
        const wchar_t* text;
        int hotSpot;
        std::vector<std::pair<float, float>> corners; // top-left of each quad
    };
    const Case cases[] = {
        // Kerning pulls B two pixels into A's advance.
        {L"AB", 0, {{0, 0}, {8, 0}}},
        // The pair in the other order has no effect.
        {L"BA", 0, {{0, 0}, {10, 0}}},
        // Offsets move the quad, not the pen.
        {L"CA", 0, {{1, 2}, {12, 0}}},
        // A missing glyph leaves no gap and no quad.
        {L"AZA", 0, {{0, 0}, {10, 0}}},
        // Hot spot 4, lines of 100 and 60: block from y - 20, lines at -50 and -30.
        {L"DD\nDA", 4, {{-50, -20}, {0, -20}, {-30, 0}, {20, 0}}},
        {L"AB", 2, {{-20, 0}, {-12, 0}}},
        {L"A\nA", 8, {{-10, -40}, {-10, -20}}},
        {L"A", 1, {{-5, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hot spot " << c.hotSpot);
        Font f;
        f.mesh.setHotSpot(c.hotSpot);
        const std::wstring text(c.text);
        ASSERT_EQ(f.mesh.layout(text.c_str(), text.size()), int(c.corners.size()));
        for (size_t q = 0; q < c.corners.size(); ++q)
        {
            EXPECT_FLOAT_EQ(f.quadX(int(q)), c.corners[q].first) << "quad " << q;
            EXPECT_FLOAT_EQ(f.quadY(int(q)), c.corners[q].second) << "quad " << q;
        }
    }
}

TEST(TextMesh, LineWidthCountsTheFirstLine)
{
    Font f;
    EXPECT_EQ(f.mesh.lineWidth(L"DD\nA"), 100u);
    EXPECT_EQ(f.mesh.lineWidth(L"AZB"), 20u);
    EXPECT_EQ(f.mesh.lineWidth(L""), 0u);
    G_TEXT_MESH unloaded;
    EXPECT_EQ(unloaded.lineWidth(L"AB"), 0u);
}

TEST(TextMesh, FirstLoadKeepsColourAndHotSpotSetBeforeIt)
{
    pugi::xml_document doc;
    doc.load_string(makeFontXml(20, 128, 64, kGlyphs).c_str());
    KES::KS_TEXTURE texture;
    G_TEXT_MESH mesh;
    mesh.setColor(KES::KS_COLOR(0xFF00FF00u));
    mesh.setHotSpot(0);
    ASSERT_TRUE(mesh.load(&doc, &texture, 4));
    EXPECT_EQ(mesh.getColor().toUint32(), 0xFF00FF00u);
    EXPECT_EQ(mesh.getHotSpot(), 0);
    mesh.clear();
    EXPECT_EQ(mesh.getColor().toUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(mesh.getHotSpot(), 4);
    EXPECT_FALSE(mesh.isLoaded());
}

TEST(TextMesh, RoomIsTakenByTheFirstLayoutThatNeedsIt)
{
    Font f(2);
    EXPECT_EQ(f.mesh.getCapacity(), 2u);
    // A mesh that has drawn nothing holds no vertices.
    EXPECT_TRUE(f.mesh.getVertices().empty());
    EXPECT_TRUE(f.mesh.getIndices().empty());

    ASSERT_EQ(f.mesh.layout(L"AB", 2), 2);
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(f.mesh.getIndices(), expected);
    EXPECT_EQ(f.mesh.getVertices().size(), 12u);

    // A shorter text reuses the room; a longer one grows it, the index
    // pattern going on where it stopped.
    const KES::KS_VERTEX* room = f.mesh.getVertices().data();
    ASSERT_EQ(f.mesh.layout(L"A", 1), 1);
    EXPECT_EQ(f.mesh.getVertices().data(), room);
    ASSERT_EQ(f.mesh.layout(L"ABAB", 4), 4);
    EXPECT_EQ(f.mesh.getCapacity(), 4u);
    const std::vector<uint16_t>& indices = f.mesh.getIndices();
    ASSERT_EQ(indices.size(), 30u);
    for (size_t k = 0; k < 5; ++k)
    {
        const std::vector<uint16_t> quad(indices.begin() + long(k * 6), indices.begin() + long(k * 6 + 6));
        const uint16_t b = uint16_t(4 * k);
        EXPECT_EQ(quad, (std::vector<uint16_t>{b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2),
                                               uint16_t(b + 3)}))
            << "quad " << k;
    }
}

namespace
{

struct Corner
{
    float x, y, u, v;
};

// "CAB\nBA" at hot spot 0 in the fixture font: C's offsets, B pulled two
// pixels into A's advance, the second line 20 down.
const std::vector<Corner> kKernedCorners = {
    {1, 2, 20 / 128.f, 0},  {11, 2, 30 / 128.f, 0},  {11, 18, 30 / 128.f, .25f}, {1, 18, 20 / 128.f, .25f},
    {12, 0, 0, 0},          {22, 0, 10 / 128.f, 0},  {22, 16, 10 / 128.f, .25f}, {12, 16, 0, .25f},
    {20, 0, 10 / 128.f, 0}, {30, 0, 20 / 128.f, 0},  {30, 16, 20 / 128.f, .25f}, {20, 16, 10 / 128.f, .25f},
    {0, 20, 10 / 128.f, 0}, {10, 20, 20 / 128.f, 0}, {10, 36, 20 / 128.f, .25f}, {0, 36, 10 / 128.f, .25f},
    {10, 20, 0, 0},         {20, 20, 10 / 128.f, 0}, {20, 36, 10 / 128.f, .25f}, {10, 36, 0, .25f},
};

void expectCorners(const KES::KS_VERTEX* vertices, const std::vector<Corner>& corners)
{
    for (size_t i = 0; i < corners.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_FLOAT_EQ(vertices[i].x, corners[i].x);
        EXPECT_FLOAT_EQ(vertices[i].y, corners[i].y);
        EXPECT_FLOAT_EQ(vertices[i].z, 0.0f);
        EXPECT_FLOAT_EQ(vertices[i].u, corners[i].u);
        EXPECT_FLOAT_EQ(vertices[i].v, corners[i].v);
    }
}

std::string fixtureXml()
{
    return makeFontXml(20, 128, 64, kGlyphs, {{'A', 'B', -2}, {'A', 'B', 7}, {'A', 'Q', 3}});
}

} // namespace

TEST(TextMeshFonts, MeshesOfOneFontShareOneGlyphTable)
{
    const size_t before = G_TEXT_MESH::sharedFontCount();
    pugi::xml_document first;
    pugi::xml_document second; // the same font read into another document
    pugi::xml_document other;
    first.load_string(fixtureXml().c_str());
    second.load_string(fixtureXml().c_str());
    other.load_string(makeFontXml(30, 128, 64, kGlyphs).c_str());
    KES::KS_TEXTURE texture;
    {
        G_TEXT_MESH a;
        G_TEXT_MESH b;
        G_TEXT_MESH c;
        ASSERT_TRUE(a.load(&first, &texture, 8));
        ASSERT_TRUE(b.load(&second, &texture, 8));
        ASSERT_TRUE(c.load(&other, &texture, 8));
        EXPECT_EQ(G_TEXT_MESH::sharedFontCount(), before + 2);

        const G_TEXT_MESH* font = a.getGlyphOwner();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(b.getGlyphOwner(), font);
        EXPECT_NE(c.getGlyphOwner(), font);
        EXPECT_EQ(b.findGlyph('B'), a.findGlyph('B'));
        EXPECT_EQ(c.getLineHeight(), 30u);
        EXPECT_EQ(a.getLineHeight(), 20u);

        // A glyph's font is the table's owner: a loaded font of its own
        // that measures and finds glyphs like every mesh drawing with it.
        const KES::KS_FONT_GLYPH* glyph = a.findGlyph('B');
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->font, font);
        EXPECT_EQ(glyph->font->findGlyph('B'), glyph);
        EXPECT_TRUE(glyph->font->isLoaded());
        EXPECT_EQ(glyph->font->getLineHeight(), 20u);
        EXPECT_EQ(glyph->font->lineWidth(L"DD\nA"), 100u);
        EXPECT_EQ(glyph->font->glyphCount(), 8u);

        // Each mesh keeps its own colour, hot spot and line height.
        b.setLineHeight(40);
        b.setHotSpot(2);
        EXPECT_EQ(a.getLineHeight(), 20u);
        EXPECT_EQ(a.getHotSpot(), 4);

        // Reloading with another font moves the mesh to that font's table;
        // the first stays for the mesh still using it.
        ASSERT_TRUE(b.load(&other, &texture, 8));
        EXPECT_EQ(b.getGlyphOwner(), c.getGlyphOwner());
        EXPECT_EQ(b.getLineHeight(), 30u);
        EXPECT_EQ(a.findGlyph('B'), glyph);
        EXPECT_EQ(G_TEXT_MESH::sharedFontCount(), before + 2);

        // The last mesh of a font letting go releases its table.
        a.clear();
        EXPECT_EQ(a.getGlyphOwner(), nullptr);
        EXPECT_EQ(a.glyphCount(), 0u);
        EXPECT_EQ(G_TEXT_MESH::sharedFontCount(), before + 1);
    }
    EXPECT_EQ(G_TEXT_MESH::sharedFontCount(), before);
}

TEST(TextMeshFonts, ADocumentReadAgainFindsItsFontAndNeverAnother)
{
    const size_t before = G_TEXT_MESH::sharedFontCount();
    KES::KS_TEXTURE texture;
    // One slot, so every document below sits at the same address, as a
    // document freed by the resource manager and read again may.
    std::optional<pugi::xml_document> slot;
    slot.emplace();
    slot->load_string(fixtureXml().c_str());
    const pugi::xml_document* address = &*slot;
    G_TEXT_MESH a;
    ASSERT_TRUE(a.load(&*slot, &texture, 8));

    slot.reset();
    slot.emplace();
    slot->load_string(fixtureXml().c_str());
    G_TEXT_MESH same;
    ASSERT_TRUE(same.load(&*slot, &texture, 8));
    EXPECT_EQ(same.getGlyphOwner(), a.getGlyphOwner());

    slot.reset();
    slot.emplace();
    ASSERT_EQ(&*slot, address);
    // Same glyphs, one advance changed: a font of its own.
    std::vector<TestGlyph> changed = kGlyphs;
    changed[1].xAdvance = 11;
    slot->load_string(makeFontXml(20, 128, 64, changed, {{'A', 'B', -2}}).c_str());
    G_TEXT_MESH different;
    ASSERT_TRUE(different.load(&*slot, &texture, 8));
    EXPECT_NE(different.getGlyphOwner(), a.getGlyphOwner());
    EXPECT_EQ(different.findGlyph('B')->xAdvance, 11u);
    EXPECT_EQ(a.findGlyph('B')->xAdvance, 10u);
    EXPECT_EQ(G_TEXT_MESH::sharedFontCount(), before + 2);
}

TEST(TextMeshFonts, LoadsOnOneThreadWhileAnotherDraws)
{
    const size_t before = G_TEXT_MESH::sharedFontCount();
    pugi::xml_document doc;
    doc.load_string(fixtureXml().c_str());
    pugi::xml_document other;
    other.load_string(makeFontXml(30, 128, 64, kGlyphs).c_str());
    KES::KS_TEXTURE texture;
    G_TEXT_MESH drawn;
    ASSERT_TRUE(drawn.load(&doc, &texture, 8));
    drawn.setHotSpot(0);

    // The loader side takes and lets go of both fonts over and over, so the
    // table of the second font is built and released many times while the
    // first stays in use here.
    std::atomic<bool> loaderFailed{false};
    std::thread loader(
        [&]
        {
            for (int round = 0; round < 300; ++round)
            {
                G_TEXT_MESH same;
                G_TEXT_MESH another;
                if (!same.load(&doc, &texture, 4) || !another.load(&other, &texture, 4) ||
                    same.getGlyphOwner() != drawn.getGlyphOwner() || another.getLineHeight() != 30u ||
                    another.lineWidth(L"AB") != 20u)
                    loaderFailed = true;
            }
        });
    for (int round = 0; round < 300; ++round)
    {
        ASSERT_EQ(drawn.layout(L"CAB\nBA", 6), 5);
        expectCorners(drawn.getVertices().data(), kKernedCorners);
    }
    loader.join();
    EXPECT_FALSE(loaderFailed);
    EXPECT_EQ(G_TEXT_MESH::sharedFontCount(), before + 1);
}

class TextMeshDraw : public WidgetWorld
{
};

TEST_F(TextMeshDraw, FormattingUsesTypedArguments)
{
    Font f(8);
    struct Case
    {
        std::function<int()> draw;
        int result;
        int quads;
    };
    const Case cases[] = {
        {[&] { return f.mesh.drawFormat(0, 0, L"A%dB", 1); }, 3, 3},
        // A directive that does not fit its argument stays as it stands.
        {[&] { return f.mesh.drawFormat(0, 0, L"%s", 11); }, 2, 2},
        {[&] { return f.mesh.drawFormat(0, 0, L"%d%d", 1); }, 3, 3},
        // Longer than the room: nothing drawn, -1.
        {[&] { return f.mesh.drawFormat(0, 0, L"AAAAAAAAAAAA"); }, -1, 0},
        {[&] { return f.mesh.drawFormat(0, 0, L""); }, 0, 0},
    };
    for (const Case& c : cases)
    {
        device()->clearRecords();
        ASSERT_EQ(m_renderer->beginFrame(), 1);
        EXPECT_EQ(c.draw(), c.result);
        m_renderer->endFrame();
        int vertices = 0;
        for (const auto& d : device()->draws())
            vertices += d.vertexCount;
        EXPECT_EQ(vertices, c.quads * 4);
    }
    G_TEXT_MESH unloaded;
    EXPECT_EQ(unloaded.drawFormat(0, 0, L"AB"), 0);
}

TEST_F(TextMeshDraw, LiteralTextDrawsPercentSigns)
{
    Font f;
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    EXPECT_EQ(f.mesh.drawText(0, 0, L"%s%d%%"), 6);
    m_renderer->endFrame();
}

TEST_F(TextMeshDraw, TextLongerThanOneBatchDrawsWhole)
{
    Font f(10);
    const std::wstring text(5000, L'A');
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    EXPECT_EQ(f.mesh.drawText(0, 0, text), 5000);
    m_renderer->endFrame();
    int vertices = 0;
    int indices = 0;
    for (const auto& d : device()->draws())
    {
        vertices += d.vertexCount;
        indices += d.indexCount;
    }
    EXPECT_EQ(vertices, 5000 * 4);
    EXPECT_EQ(indices, 5000 * 6);
    EXPECT_GE(device()->draws().size(), 3u);
}

TEST_F(TextMeshDraw, ColourAndPositionReachTheVertices)
{
    Font f;
    KES::KS_TRANSFORM3 parent;
    parent.setPosition(100, 50, 0);
    f.mesh.setParentTransform(&parent);
    f.mesh.setHotSpot(0);
    f.mesh.setColor(KES::KS_COLOR(0x80FF0000u));
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    f.mesh.drawText(5, 5, L"A");
    m_renderer->endFrame();
    ASSERT_EQ(device()->draws().size(), 1u);
    const auto& record = device()->draws()[0];
    ASSERT_GE(record.vertices.size(), 36u);
    KES::KS_VERTEX first;
    std::memcpy(&first, record.vertices.data(), sizeof(first));
    EXPECT_EQ(first.color.toUint32(), 0x80FF0000u);
    EXPECT_EQ(f.mesh.getTransform().position.x, 5.0f);
}

TEST_F(TextMeshDraw, KernedTextIsTheSameThroughASharedTable)
{
    pugi::xml_document doc;
    doc.load_string(fixtureXml().c_str());
    KES::KS_TEXTURE texture;
    G_TEXT_MESH a;
    G_TEXT_MESH b;
    ASSERT_TRUE(a.load(&doc, &texture, 8));
    ASSERT_TRUE(b.load(&doc, &texture, 8));
    ASSERT_EQ(a.getGlyphOwner(), b.getGlyphOwner());
    a.setHotSpot(0);
    b.setHotSpot(0);
    ASSERT_EQ(a.layout(L"CAB\nBA", 6), 5);
    ASSERT_EQ(b.layout(L"CAB\nBA", 6), 5);
    expectCorners(a.getVertices().data(), kKernedCorners);
    expectCorners(b.getVertices().data(), kKernedCorners);
    EXPECT_EQ(a.lineWidth(L"CAB\nBA"), 32u);

    // What reaches the device is the same text, in the mesh's own colour.
    b.setColor(KES::KS_COLOR(0xFF102030u));
    device()->clearRecords();
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    EXPECT_EQ(b.drawText(0, 0, L"CAB\nBA"), 5);
    m_renderer->endFrame();
    ASSERT_EQ(device()->draws().size(), 1u);
    const auto& record = device()->draws()[0];
    ASSERT_EQ(record.vertexCount, 20);
    ASSERT_GE(record.vertices.size(), 20 * sizeof(KES::KS_VERTEX));
    std::vector<KES::KS_VERTEX> drawn(20);
    std::memcpy(drawn.data(), record.vertices.data(), 20 * sizeof(KES::KS_VERTEX));
    expectCorners(drawn.data(), kKernedCorners);
    for (const KES::KS_VERTEX& v : drawn)
        EXPECT_EQ(v.color.toUint32(), 0xFF102030u);
}
