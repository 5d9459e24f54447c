/*
 * Records draws into GlFrame from small hand-made buffers and looks at what the frame keeps,
 * without creating a window or a GL context. The helpers build vertex and index buffers with known
 * content and a draw state whose result depends on the vertex alpha. With them the tests cover
 * when two frames count as equal, which draws are dropped as invisible, how indexed draws are
 * packed, and which draws are refused for reading out of bounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/gl/gl_frame.h"

using plat::gpu::Buffer;
using plat::gpu::FrameCommand;
using plat::gpu::GlFrame;
using plat::gpu::LockMode;

namespace
{
// Vertex buffer of the device's 36-byte layout; only the colour matters here.
struct Vertices
{
    // Four zeroed vertices follow the coloured ones: three colours give 3 * 36 + 4 * 36 = 252
    // bytes, room for 7 vertices. The bounds test counts on this capacity.
    explicit Vertices(const std::vector<uint32_t>& colours) : buffer(colours.size() * 36 + 36 * 4, false)
    {
        auto* bytes = static_cast<uint8_t*>(buffer.lock(0, buffer.size(), LockMode::Discard));
        std::memset(bytes, 0, buffer.size());
        for (size_t i = 0; i < colours.size(); ++i)
        {
            // The vertex's own number goes in first, so vertices of equal colour still differ in
            // their bytes.
            const float x = float(i);
            std::memcpy(bytes + i * 36, &x, 4);
            std::memcpy(bytes + i * 36 + 24, &colours[i], 4);
        }
    }
    Buffer buffer;
};

// Holds exactly the given 16-bit indices with no spare room, so a draw that runs past the last one
// also runs past the buffer.
struct Indices
{
    explicit Indices(const std::vector<uint16_t>& indices) : buffer(indices.size() * 2, true)
    {
        std::memcpy(buffer.lock(0, buffer.size(), LockMode::Discard), indices.data(), buffer.size());
    }
    Buffer buffer;
};

// With the source scaled by its alpha, and the destination by one minus that alpha or by one, a
// vertex alpha of zero leaves the pixel as it was: source * 0 + destination * 1.
FrameCommand blended(uint32_t dest = plat::gpu::kBlendInvSrcAlpha)
{
    FrameCommand c;
    c.stride = 36;
    c.primitive = uint32_t(plat::gpu::Primitive::Triangles);
    c.blendEnable = 1;
    c.srcBlend = plat::gpu::kBlendSrcAlpha;
    c.destBlend = dest;
    return c;
}
} // namespace

TEST(GlFrame, EqualFramesAreTheSameAndAnyChangeTellsThemApart)
{
    Vertices vertices({0xFF112233u, 0xFF112233u, 0xFF112233u});
    // Differs from the first set in the lowest byte of the last colour alone, 0x34 against 0x33.
    Vertices other({0xFF112233u, 0xFF112233u, 0xFF112234u});
    // A draw takes its texture as a plain pointer, so the address of an int will do here.
    const int texture = 0;
    GlFrame a, b;
    for (GlFrame* f : {&a, &b})
    {
        f->addClear(0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(f->addDraw(blended(), &texture, vertices.buffer, 0, 3));
    }
    EXPECT_TRUE(a.sameAs(b));

    GlFrame colour;
    colour.addClear(0xFF000000u, 1.0f, 0);
    colour.addDraw(blended(), &texture, other.buffer, 0, 3);
    EXPECT_FALSE(a.sameAs(colour));

    FrameCommand changed = blended();
    // Same address, same vertices, another serial: the pointer alone does not make two textures
    // equal.
    changed.textureSerial = 7;
    GlFrame serial;
    serial.addClear(0xFF000000u, 1.0f, 0);
    serial.addDraw(changed, &texture, vertices.buffer, 0, 3);
    EXPECT_FALSE(a.sameAs(serial));

    GlFrame clearColour;
    clearColour.addClear(0xFF000001u, 1.0f, 0);
    clearColour.addDraw(blended(), &texture, vertices.buffer, 0, 3);
    EXPECT_FALSE(a.sameAs(clearColour));

    GlFrame untextured;
    untextured.addClear(0xFF000000u, 1.0f, 0);
    untextured.addDraw(blended(), nullptr, vertices.buffer, 0, 3);
    EXPECT_FALSE(a.sameAs(untextured));
}

TEST(GlFrame, DrawsThatCannotChangeAPixelAreLeftOut)
{
    Vertices clear({0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu});
    // Alpha is the top byte, so the middle vertex has an alpha of 1 out of 255, which is already
    // enough to keep the draw.
    Vertices faint({0x00FFFFFFu, 0x01FFFFFFu, 0x00FFFFFFu});
    struct Case
    {
        const char* what;
        FrameCommand state;
        const Buffer* vertices;
        bool kept;
    };
    // Without blending the source replaces the pixel whatever its alpha is.
    FrameCommand opaque = blended();
    opaque.blendEnable = 0;
    FrameCommand depth = blended();
    depth.depthTest = 1;
    // A source factor of one adds the full white of these vertices even at zero alpha.
    FrameCommand sourceOne = blended();
    sourceOne.srcBlend = plat::gpu::kBlendOne;
    const Case cases[] = {
        {"no alpha, blended", blended(), &clear.buffer, false},
        {"no alpha, additive", blended(plat::gpu::kBlendOne), &clear.buffer, false},
        {"one vertex with alpha", blended(), &faint.buffer, true},
        {"not blended", opaque, &clear.buffer, true},
        {"depth still written", depth, &clear.buffer, true},
        {"source not scaled by alpha", sourceOne, &clear.buffer, true},
    };
    for (const Case& c : cases)
    {
        GlFrame frame;
        EXPECT_EQ(frame.addDraw(c.state, nullptr, *c.vertices, 0, 3), c.kept) << c.what;
        EXPECT_EQ(frame.commands().size(), c.kept ? 1u : 0u) << c.what;
        // A dropped draw must leave neither a command nor vertex bytes; a kept one copies 3 * 36 =
        // 108 bytes.
        EXPECT_EQ(frame.vertices().size(), c.kept ? 3u * 36u : 0u) << c.what;
    }
}

TEST(GlFrame, IndexedDrawsCopyTheVerticesTheyReachAndRebaseTheirIndices)
{
    std::vector<uint32_t> colours(10, 0xFF000000u);
    // The low byte of each colour is the vertex's number, so a copied vertex can be recognised:
    // 0xFF000005 is vertex 5.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] |= uint32_t(i);
    Vertices vertices(colours);
    // The three leading nines lie before the first draw's range; they would spoil its result if
    // the start index were ignored.
    const Indices indices({9, 9, 9, 4, 5, 6, 6, 5, 4});

    GlFrame frame;
    // Indices 3..8 with base vertex 1: vertices 5 to 7.
    ASSERT_TRUE(frame.addIndexedDraw(blended(), nullptr, vertices.buffer, 1, indices.buffer, 3, 6));
    ASSERT_EQ(frame.commands().size(), 1u);
    EXPECT_EQ(frame.commands()[0].count, 6u);
    // The draw reads 4, 5, 6, 6, 5, 4. Less the lowest index, 4, that gives 0, 1, 2, 2, 1, 0, and
    // the copied vertices begin at base 1 + 4 = 5. Each is stored once, so there are three and not
    // six.
    EXPECT_EQ(frame.indices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
    ASSERT_EQ(frame.vertices().size(), 3u * 36u);
    uint32_t first = 0;
    std::memcpy(&first, frame.vertices().data() + 24, 4);
    EXPECT_EQ(first, 0xFF000005u);

    // A second draw lands after the first in both copies.
    ASSERT_TRUE(frame.addIndexedDraw(blended(), nullptr, vertices.buffer, 0, indices.buffer, 0, 3));
    // The vertex offset counts bytes, 108 after three vertices, while the index offset counts
    // indices: 6, not 12.
    EXPECT_EQ(frame.commands()[1].vertexOffset, 3u * 36u);
    EXPECT_EQ(frame.commands()[1].indexOffset, 6u);
}

TEST(GlFrame, DrawsReadingPastTheirBuffersAreRefused)
{
    Vertices vertices({0xFF000000u, 0xFF000000u, 0xFF000000u});
    const size_t capacity = vertices.buffer.size() / 36; // 7 vertices
    // The last index is 7, one past the highest valid vertex, 6.
    const Indices indices({0, 1, 2, 0, 1, uint16_t(capacity)});
    GlFrame frame;
    // Vertices 5, 6 and 7 are asked for, and 7 is outside.
    EXPECT_FALSE(frame.addDraw(blended(), nullptr, vertices.buffer, int(capacity) - 2, 3));
    EXPECT_FALSE(frame.addDraw(blended(), nullptr, vertices.buffer, -1, 3));
    // The range fits the index buffer, but its last index points past the vertices. The next call
    // fails the other way round: positions 4 to 6 of an index buffer that ends at 5.
    EXPECT_FALSE(frame.addIndexedDraw(blended(), nullptr, vertices.buffer, 0, indices.buffer, 3, 3));
    EXPECT_FALSE(frame.addIndexedDraw(blended(), nullptr, vertices.buffer, 0, indices.buffer, 4, 3));
    // Index 0 with base vertex -1 would land before the buffer.
    EXPECT_FALSE(frame.addIndexedDraw(blended(), nullptr, vertices.buffer, -1, indices.buffer, 0, 3));
    // A refused draw must not leave half of its data behind, and the frame still accepts a valid
    // draw from the same buffers afterwards.
    EXPECT_TRUE(frame.empty());
    EXPECT_TRUE(frame.vertices().empty());
    EXPECT_TRUE(frame.indices().empty());
    EXPECT_TRUE(frame.addIndexedDraw(blended(), nullptr, vertices.buffer, 0, indices.buffer, 0, 3));
}
