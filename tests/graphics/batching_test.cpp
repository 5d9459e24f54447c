/*
 * Feeds small meshes to the renderer over a null device and checks which draws, buffer locks and
 * device states come out. A drawBatch call copies vertices and rebased indices into the current
 * run; the run goes to the device when the state word or texture changes, when the buffers cannot
 * take more, or at endFrame. Most checks therefore follow endFrame, and look earlier where an
 * early flush is the point. Renderer counters restart at beginFrame, while the device's records
 * are emptied with clearRecords between cases.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "engine/graphics/camera.h"
#include "tests/graphics/null_renderer_fixture.h"

namespace
{
const uint32_t kWord = KCRenderer::kDefaultWord;

enum class Second
{
    SameTexture,
    OtherTexture,
    NullTexture
};

// The second quad's word and texture, set against a first quad drawn with kWord, and what the pair
// must cost. draws is 1 when the quads merge and 2 when the second forces a flush.
struct PairCase
{
    const char* name;
    uint32_t secondWord;
    Second secondTexture;
    size_t draws;
    int stateChanges; // after the first quad's own change
};

// A texture change splits the run but is no state change, hence 2 draws and 0 changes; a word
// change costs both. Setting bits 18 and up still gives one draw, while bit 17 is the highest that
// splits.
const PairCase kPairs[] = {
    {"same word and texture", kWord, Second::SameTexture, 1, 0},
    {"texture change", kWord, Second::OtherTexture, 2, 0},
    {"word change (additive)", kWord | 0x4u, Second::SameTexture, 2, 1},
    {"only bit 18", kWord | (1u << 18), Second::SameTexture, 1, 0},
    {"only bits above 18", kWord | 0xFF000000u, Second::SameTexture, 1, 0},
    {"camera bit 17", kWord | (1u << 17), Second::SameTexture, 2, 1},
    {"untextured word, texture passed", kWord & ~0x400u, Second::SameTexture, 2, 1},
};

class PairBatching : public NullRendererTest, public ::testing::WithParamInterface<PairCase>
{
};
} // namespace

TEST_P(PairBatching, DrawCallsFollowWordAndTexture)
{
    const PairCase& c = GetParam();
    KES::KS_TEXTURE* a = renderer->createTexture(8, 8);
    KES::KS_TEXTURE* b = renderer->createTexture(8, 8);
    ASSERT_EQ(renderer->beginFrame(), 1);
    drawQuad(quad(0, 0, 10, 10), a, kWord);
    // The first quad's word is applied while it is drawn, not at endFrame, so the count is read
    // here and subtracted later to leave what the second quad adds.
    const int changesAfterFirst = renderer->getStateChangeCount();
    KES::KS_TEXTURE* second = c.secondTexture == Second::SameTexture    ? a
                              : c.secondTexture == Second::OtherTexture ? b
                                                                        : nullptr;
    drawQuad(quad(20, 0, 10, 10), second, c.secondWord);
    ASSERT_EQ(renderer->endFrame(), 0);

    EXPECT_EQ(device->draws().size(), c.draws) << c.name;
    // endFrame flushes the last run, so flushes equal draws here. Batches count drawBatch calls
    // and stay at 2 even when both quads share one draw.
    EXPECT_EQ(renderer->getFlushCount(), int(c.draws)) << c.name;
    EXPECT_EQ(renderer->getBatchCount(), 2) << c.name;
    EXPECT_EQ(renderer->getStateChangeCount() - changesAfterFirst, c.stateChanges) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Batching, PairBatching, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PairCase>& info)
                         { return std::to_string(info.index); });

// Merging puts the second quad's vertices after the first four and adds 4 to its indices: 0, 1, 2,
// 0, 2, 3 becomes 4, 5, 6, 4, 6, 7. Twelve indices make 4 triangles.
TEST_F(NullRendererTest, TwoQuadsOfOneRunShareOneIndexedDraw)
{
    KES::KS_TEXTURE* t = renderer->createTexture(8, 8);
    ASSERT_EQ(renderer->beginFrame(), 1);
    drawQuad(quad(0, 0, 10, 10), t, kWord);
    drawQuad(quad(20, 0, 10, 10), t, kWord);
    renderer->endFrame();
    ASSERT_EQ(device->draws().size(), 1u);
    const auto& d = device->draws()[0];
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.vertexCount, 8);
    EXPECT_EQ(d.indexCount, 12);
    EXPECT_EQ(d.primitiveCount, 4);
    EXPECT_EQ(d.texture, t->texture);
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(device->vertexFormat(), 0x152u);
}

// Binding needs both bit 0x400 in the word and a non-null texture; with either missing the quad is
// still drawn, just untextured.
TEST_F(NullRendererTest, TexturedBitDecidesTheBind)
{
    KES::KS_TEXTURE* t = renderer->createTexture(8, 8);
    struct Case
    {
        uint32_t word;
        KES::KS_TEXTURE* texture;
        bool bound;
    };
    const Case cases[] = {{kWord, t, true}, {kWord & ~0x400u, t, false}, {kWord, nullptr, false}};
    for (const Case& c : cases)
    {
        device->clearRecords();
        ASSERT_EQ(renderer->beginFrame(), 1);
        drawQuad(quad(0, 0, 10, 10), c.texture, c.word);
        renderer->endFrame();
        ASSERT_EQ(device->draws().size(), 1u);
        EXPECT_EQ(device->draws()[0].texture != nullptr, c.bound) << std::hex << c.word;
    }
}

// The word is passed by pointer, and a null one makes drawBatch give up before it counts the
// batch, so endFrame finds nothing to draw.
TEST_F(NullRendererTest, NullWordDrawsNothingAndIsNotCounted)
{
    ASSERT_EQ(renderer->beginFrame(), 1);
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const auto v = quad(0, 0, 1, 1);
    renderer->drawBatch(v.data(), nullptr, nullptr, 4, indices, 6);
    renderer->endFrame();
    EXPECT_EQ(renderer->getBatchCount(), 0);
    EXPECT_TRUE(device->draws().empty());
}

// Bits 12 to 14 of the word carry the primitive code. Six indices give 6 points, 6 / 2 = 3 lines
// or 6 / 3 = 2 triangles. Codes 4 and 7 draw nothing although their flush is counted, so flushes
// and draws can differ.
TEST_F(NullRendererTest, PrimitiveCodesChooseTheDraw)
{
    struct Case
    {
        uint32_t code;
        size_t draws;
        plat::gpu::Primitive type;
        int primitives; // for 6 indices
    };
    const Case cases[] = {
        {0, 1, plat::gpu::Primitive::Points, 6},    {1, 1, plat::gpu::Primitive::Lines, 3},
        {2, 1, plat::gpu::Primitive::Triangles, 2}, {3, 1, plat::gpu::Primitive::Points, 6},
        {4, 0, plat::gpu::Primitive::Triangles, 0}, {7, 0, plat::gpu::Primitive::Triangles, 0},
    };
    for (const Case& c : cases)
    {
        device->clearRecords();
        // The three code bits are cleared first, since kWord may already hold a code there; code 3
        // is then set as 0x3000.
        const uint32_t word = (kWord & ~(7u << 12)) | (c.code << 12);
        ASSERT_EQ(renderer->beginFrame(), 1);
        drawQuad(quad(0, 0, 1, 1), nullptr, word);
        renderer->endFrame();
        ASSERT_EQ(device->draws().size(), c.draws) << c.code;
        EXPECT_EQ(renderer->getFlushCount(), 1) << c.code;
        if (c.draws)
        {
            EXPECT_EQ(device->draws()[0].type, c.type) << c.code;
            EXPECT_EQ(device->draws()[0].primitiveCount, c.primitives) << c.code;
        }
        // Codes 0 and 3 both draw points; the sprite state tells them apart and must be off again
        // for the other codes.
        EXPECT_EQ(device->getState(plat::gpu::State::PointSprite), c.code == 3 ? 1u : 0u) << c.code;
    }
}

// 8192 / 4 = 2048 quads fill the vertex buffer exactly. A full buffer is not flushed until another
// quad asks for room, so the draw appears with quad 2049.
TEST_F(NullRendererTest, OverflowFlushesAndDiscardsAtOffsetZero)
{
    const int capacity = renderer->getVertexCapacity();
    ASSERT_EQ(capacity, 8192);
    ASSERT_EQ(renderer->beginFrame(), 1);
    for (int i = 0; i < capacity / 4; ++i)
        drawQuad(quad(float(i), 0, 1, 1), nullptr, kWord);
    EXPECT_TRUE(device->draws().empty());
    EXPECT_EQ(renderer->getPendingVertices(), capacity);
    // Drops the locks made while filling, so that locks()[0] is the first one after the overflow.
    device->clearRecords();
    drawQuad(quad(0, 0, 1, 1), nullptr, kWord);
    ASSERT_EQ(device->draws().size(), 1u);
    EXPECT_EQ(device->draws()[0].vertexCount, capacity);
    ASSERT_GE(device->locks().size(), 2u);
    // A batch locks the vertex buffer, then the index buffer. After the overflow both restart at
    // offset 0 with Discard, which lets the driver hand out fresh memory while the flushed draw
    // still reads the old.
    EXPECT_FALSE(device->locks()[0].indexBuffer);
    EXPECT_EQ(device->locks()[0].offset, 0u);
    EXPECT_EQ(device->locks()[0].mode, plat::gpu::LockMode::Discard);
    EXPECT_TRUE(device->locks()[1].indexBuffer);
    EXPECT_EQ(device->locks()[1].offset, 0u);
    EXPECT_EQ(device->locks()[1].mode, plat::gpu::LockMode::Discard);
    drawQuad(quad(0, 0, 1, 1), nullptr, kWord);
    // One quad later the next write starts at 4 * 36 = 144 bytes. NoOverwrite promises not to
    // touch bytes that earlier draws use, so it suits only such an append.
    EXPECT_EQ(device->locks()[2].offset, 4u * 36u);
    EXPECT_EQ(device->locks()[2].mode, plat::gpu::LockMode::NoOverwrite);
    renderer->endFrame();
    EXPECT_EQ(device->draws().size(), 2u);
}

namespace
{
// The x and y of three corners in draw order. The corners are not sorted, so the same triangle
// started at another corner counts as different.
struct Triangle
{
    float x[3];
    float y[3];
    bool operator<(const Triangle& o) const
    {
        return std::tie(x[0], x[1], x[2], y[0], y[1], y[2]) <
               std::tie(o.x[0], o.x[1], o.x[2], o.y[0], o.y[1], o.y[2]);
    }
    bool operator==(const Triangle& o) const { return !(*this < o) && !(o < *this); }
};

// Resolves the indices of each draw against that draw's own vertices, so the result does not
// depend on where the renderer split the mesh. A multiset keeps repeated triangles, so a lost
// repeat shows.
std::multiset<Triangle> drawnTriangles(const plat::gpu::NullDevice& device)
{
    std::multiset<Triangle> out;
    for (const auto& d : device.draws())
    {
        std::vector<KES::KS_VERTEX> v(d.vertices.size() / sizeof(KES::KS_VERTEX));
        std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(KES::KS_VERTEX));
        for (size_t i = 0; i + 2 < d.indices.size(); i += 3)
        {
            Triangle t;
            for (int k = 0; k < 3; ++k)
            {
                const uint16_t index = d.indices[i + k];
                EXPECT_LT(index, v.size());
                // EXPECT_LT only reports, so the function must also return here before it reads
                // past the vertices.
                if (index >= v.size())
                    return out;
                t.x[k] = v[index].x;
                t.y[k] = v[index].y;
            }
            out.insert(t);
        }
    }
    return out;
}
} // namespace

// A text longer than the buffers must still draw every glyph.
TEST_F(NullRendererTest, BatchLargerThanTheBuffersDrawsWhole)
{
    struct Case
    {
        int quads;
        int indexRepeats; // each quad's six indices drawn this many times
    };
    // 3000 quads are 12000 vertices, more than the 8192 that fit; 2048 fit exactly and 2049 go one
    // quad over. The last case has only 4000 vertices but 1000 * 6 * 5 = 30000 indices, which
    // loads the index side instead.
    const Case cases[] = {{3000, 1}, {2048, 1}, {2049, 1}, {1000, 5}};
    for (const Case& c : cases)
    {
        std::vector<KES::KS_VERTEX> vertices;
        std::vector<uint16_t> indices;
        std::multiset<Triangle> expected;
        for (int q = 0; q < c.quads; ++q)
        {
            const auto v = quad(float(q), float(q % 7), 1, 1);
            vertices.insert(vertices.end(), v.begin(), v.end());
            for (int r = 0; r < c.indexRepeats; ++r)
                for (uint16_t i : {0, 1, 2, 0, 2, 3})
                    indices.push_back(uint16_t(q * 4 + i));
        }
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            Triangle t;
            for (int k = 0; k < 3; ++k)
            {
                t.x[k] = vertices[indices[i + k]].x;
                t.y[k] = vertices[indices[i + k]].y;
            }
            expected.insert(t);
        }
        device->clearRecords();
        ASSERT_EQ(renderer->beginFrame(), 1);
        const uint32_t word = kWord;
        renderer->drawBatch(vertices.data(), nullptr, &word, int(vertices.size()), indices.data(),
                            int(indices.size()));
        renderer->endFrame();
        for (const auto& d : device->draws())
        {
            EXPECT_LE(d.vertexCount, renderer->getVertexCapacity());
            EXPECT_LE(d.indexCount, renderer->getIndexCapacity());
        }
        EXPECT_EQ(renderer->getBatchCount(), 1);
        // Multisets ignore order, so this checks which triangles are drawn and how often, not
        // their sequence.
        EXPECT_TRUE(drawnTriangles(*device) == expected) << c.quads << " quads x" << c.indexRepeats;
    }
}

// Scale acts around the pivot, then the position is added: corner (0, 0) gives x = (0 - 5) * 2 +
// 100 = 90 and y = (0 - 5) * 3 + 50 = 35, corner (10, 10) gives 110 and 65. Colour and texture
// coordinates pass unchanged.
TEST_F(NullRendererTest, WorldMatrixMovesVerticesAsTheyAreCopied)
{
    KES::KS_TRANSFORM3 t;
    t.setPosition(100, 50, 0);
    t.setScale(2, 3, 1);
    t.setPivot(5, 5, 0);
    renderer->setWorldTransform(t);
    ASSERT_EQ(renderer->beginFrame(), 1);
    drawQuad(quad(0, 0, 10, 10), nullptr, kWord);
    renderer->endFrame();
    ASSERT_EQ(device->draws().size(), 1u);
    KES::KS_VERTEX v[4];
    std::memcpy(v, device->draws()[0].vertices.data(), sizeof(v));
    EXPECT_FLOAT_EQ(v[0].x, 90);
    EXPECT_FLOAT_EQ(v[0].y, 35);
    EXPECT_FLOAT_EQ(v[2].x, 110);
    EXPECT_FLOAT_EQ(v[2].y, 65);
    EXPECT_EQ(v[2].color.argb, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
}

TEST_F(NullRendererTest, CameraBitSwitchesCameraAtTheFlush)
{
    ASSERT_EQ(renderer->beginFrame(), 1);
    drawQuad(quad(0, 0, 1, 1), nullptr, kWord);
    EXPECT_EQ(renderer->getCurrentCamera(), renderer->getCameraA());
    // Bit 17 differs from the first word, so this call flushes the first quad and makes camera B
    // current before endFrame.
    drawQuad(quad(0, 0, 1, 1), nullptr, kWord | (1u << 17));
    EXPECT_EQ(renderer->getCurrentCamera(), renderer->getCameraB());
    EXPECT_EQ(device->draws().size(), 1u);
    renderer->endFrame();
    ASSERT_EQ(device->draws().size(), 2u);
    // Both draws must carry camera B's view, including the one flushed by the switch; 64 bytes are
    // its 16 floats.
    for (const auto& d : device->draws())
        EXPECT_EQ(std::memcmp(d.world.data(), renderer->getCameraB()->view.data(), 64), 0);
}

// Applies words directly, with no frame open. The rows run in order on one renderer, so the last
// row relies on the one before it having turned blending off.
TEST_F(NullRendererTest, RenderStateGroupsReachTheDevice)
{
    using plat::gpu::State;
    struct Case
    {
        uint32_t word;
        State state;
        uint32_t value;
    };
    // The bits under 0xF0 pick the filter: 3 is anisotropic, 2 linear, 0 point. Bit 15 wraps U and
    // bit 16 wraps V.
    const Case cases[] = {
        {0x2432u | 0x4u, State::DestBlend, plat::gpu::kBlendOne},
        {0x2432u, State::DestBlend, plat::gpu::kBlendInvSrcAlpha},
        {0x2432u | (1u << 9), State::DepthTest, 1},
        {0x2432u | (1u << 11), State::Lighting, 1},
        {0x2432u, State::MagFilter, plat::gpu::kFilterAnisotropic},
        {(0x2432u & ~0xF0u) | 0x20u, State::MinFilter, plat::gpu::kFilterLinear},
        {0x2432u & ~0xF0u, State::MagFilter, plat::gpu::kFilterPoint},
        {0x2432u | (1u << 15), State::AddressU, plat::gpu::kAddressWrap},
        {0x2432u | (1u << 15), State::AddressV, plat::gpu::kAddressClamp},
        {0x2432u | (2u << 15), State::AddressV, plat::gpu::kAddressWrap},
        {0x2432u | (3u << 15), State::AddressW, plat::gpu::kAddressWrap},
        {0x2432u | 0x1u, State::BlendEnable, 0},
        // Leaving an opaque word brings blending back.
        {0x2432u, State::BlendEnable, 1},
    };
    for (const Case& c : cases)
    {
        // A false answer is accepted only if the word already matches the one in force; the device
        // state is checked either way.
        EXPECT_TRUE(renderer->applyRenderState(c.word) ||
                    stateWordsEqual(c.word, renderer->getCurrentStateWord()));
        EXPECT_EQ(device->getState(c.state), c.value) << std::hex << c.word;
    }
    // Bit 18 alone is never applied.
    const uint32_t current = renderer->getCurrentStateWord();
    EXPECT_FALSE(renderer->applyRenderState(current ^ (1u << 18)));
}

// Flips one bit at a time, and asks both functions so that they cannot drift apart. The limit
// agrees with kPairs, where bit 17 splits a run and bit 18 does not.
TEST_F(NullRendererTest, StateWordComparisonCoversBitsZeroToSeventeen)
{
    for (int bit = 0; bit < 32; ++bit)
    {
        const uint32_t a = 0x2432u, b = a ^ (1u << bit);
        EXPECT_EQ(stateWordsEqual(a, b), bit >= 18) << bit;
        EXPECT_EQ(stateWordsDiffer(a, b), bit < 18) << bit;
    }
}
