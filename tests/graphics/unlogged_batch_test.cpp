/*
 * Draws the same frame of batches twice through one renderer, first with a device record limit of
 * 100 and then with 0, and compares the two outcomes. After each frame takeState copies the
 * written part of the vertex and index buffers, and once both runs are over expectSame checks the
 * copies against each other. The batch and draw call totals are read before and after each frame
 * and kept as differences, so the second run does not inherit what the first one counted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/graphics/renderer.h"
#include "tests/graphics/null_renderer_fixture.h"

// Recording the locks must not change what a batch writes: a device that
// keeps no records leaves the same bytes, written ranges and counts as one
// that records every lock.
namespace
{
const uint32_t kWord = KCRenderer::kDefaultWord;

struct BufferState
{
    std::vector<uint8_t> bytes;
    size_t begin = 0;
    size_t end = 0;
    bool discarded = false;
};

// Keeps the bytes of the range from begin up to but not including end. A null buffer gives the
// empty default state, so two missing buffers would compare as equal.
BufferState takeState(plat::gpu::Buffer* buffer)
{
    BufferState s;
    if (!buffer)
        return s;
    buffer->takeWritten(s.begin, s.end, s.discarded);
    s.bytes.assign(buffer->data() + s.begin, buffer->data() + s.end);
    return s;
}

void expectSame(const BufferState& a, const BufferState& b, const char* what)
{
    EXPECT_EQ(a.begin, b.begin) << what;
    EXPECT_EQ(a.end, b.end) << what;
    EXPECT_EQ(a.discarded, b.discarded) << what;
    EXPECT_EQ(a.bytes, b.bytes) << what;
}
} // namespace

TEST_F(NullRendererTest, UnloggedBuffersWriteWhatLoggedOnesWrite)
{
    KES::KS_TEXTURE* texture = renderer->createTexture(8, 8);
    const uint32_t textured = kWord | 0x400u;
    static const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    // Starts at 2 so that the indices differ from the opening 0, 1, 2 of the quads.
    static const uint16_t triangle[3] = {2, 0, 1};
    const auto a = quad(1, 2, 3, 4, 0xFF102030u);
    const auto b = quad(-5, 6, 7, 8, 0x80405060u);
    KES::KS_MATRIX4 moved;
    moved.setIdentity();
    moved.m[3][0] = 10.0f;
    moved.m[3][1] = -3.5f;
    KES::KS_MATRIX4 scaled;
    scaled.setIdentity();
    scaled.m[0][0] = 2.0f;

    struct Result
    {
        BufferState vertices, indices;
        int batches = 0, flushes = 0;
        long long drawCalls = 0;
    };
    Result results[2];
    const size_t limits[2] = {100, 0};
    for (int run = 0; run < 2; ++run)
    {
        device->setRecordLimit(limits[run]);
        device->clearRecords();
        const long long before = device->drawCallCount();
        ASSERT_EQ(renderer->beginFrame(), 1);
        const int batchesBefore = renderer->getBatchCount();
        // A run opens, meshes join it (quads, a triangle, no indices, a
        // moved and a scaled world), a texture change opens another.
        renderer->setWorldMatrix(moved);
        renderer->drawBatch(a.data(), nullptr, &kWord, 4, quadIndices, 6);
        renderer->drawBatch(b.data(), nullptr, &kWord, 4, quadIndices, 6);
        renderer->drawBatch(a.data(), nullptr, &kWord, 3, triangle, 3);
        renderer->setWorldMatrix(scaled);
        renderer->drawBatch(b.data(), nullptr, &kWord, 4, quadIndices, 6);
        renderer->drawBatch(a.data(), nullptr, &kWord, 2, nullptr, 0);
        renderer->drawBatch(b.data(), texture, &textured, 4, quadIndices, 6);
        renderer->drawBatch(a.data(), texture, &textured, 4, quadIndices, 6);
        // Passes an index array with a count of 0, while the earlier call without indices passes
        // null.
        renderer->drawBatch(b.data(), texture, &textured, 4, quadIndices, 0);
        renderer->endFrame();
        results[run].vertices = takeState(device->streamSource());
        results[run].indices = takeState(device->indexSource());
        results[run].batches = renderer->getBatchCount() - batchesBefore;
        results[run].flushes = renderer->getFlushCount();
        results[run].drawCalls = device->drawCallCount() - before;
        // Shows that the two runs really differ: locks are on record with the limit of 100 and
        // absent with 0.
        EXPECT_EQ(device->locks().empty(), limits[run] == 0) << run;
    }
    expectSame(results[0].vertices, results[1].vertices, "vertices");
    expectSame(results[0].indices, results[1].indices, "indices");
    // Without this, two runs that wrote nothing would pass the comparisons above.
    EXPECT_FALSE(results[1].vertices.bytes.empty());
    EXPECT_EQ(results[0].batches, results[1].batches);
    EXPECT_EQ(results[0].flushes, results[1].flushes);
    EXPECT_EQ(results[0].drawCalls, results[1].drawCalls);
}
