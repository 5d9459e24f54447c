#include <gtest/gtest.h>

#include <cstring>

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

TEST(TextMesh, ReserveFillsTheQuadIndexPattern)
{
    G_TEXT_MESH mesh;
    mesh.reserve(2);
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(mesh.getIndices(), expected);
    EXPECT_EQ(mesh.getVertices().size(), 12u);
    EXPECT_EQ(mesh.getCapacity(), 2u);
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
