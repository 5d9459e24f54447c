#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/graphics/renderer_copy.h"
#include "tests/graphics/null_renderer_fixture.h"

namespace
{
const uint32_t kWord = KCRenderer::kDefaultWord;
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

float bitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// The position each vertex must get: p * M summed lane by lane in the
// order x, y, z, translation, as a plain scalar product gives it.
KES::KS_VERTEX reference(const KES::KS_VERTEX& in, const KES::KS_MATRIX4& m)
{
    KES::KS_VERTEX out = in;
    float* p = &out.x;
    for (int c = 0; c < 3; ++c)
    {
        float sum = in.x * m.m[0][c];
        sum = sum + in.y * m.m[1][c];
        sum = sum + in.z * m.m[2][c];
        sum = sum + m.m[3][c];
        p[c] = sum;
    }
    return out;
}

KES::KS_MATRIX4 translation(float x, float y, float z)
{
    KES::KS_MATRIX4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

struct MatrixCase
{
    const char* name;
    KES::KS_MATRIX4 matrix;
};

std::vector<MatrixCase> matrixCases()
{
    std::vector<MatrixCase> cases;
    cases.push_back({"identity", KES::KS_MATRIX4()});
    cases.push_back({"translation", translation(100.5f, -37.25f, 3.0f)});
    cases.push_back({"translation with +0", translation(0.0f, 12.0f, 0.0f)});
    cases.push_back({"translation with -0", translation(-0.0f, 12.0f, -0.0f)});
    cases.push_back({"huge translation", translation(3.0e38f, -3.0e38f, 1.0f)});
    cases.push_back({"infinite translation", translation(kInf, 0.0f, 0.0f)});
    KES::KS_MATRIX4 w = translation(5.0f, 6.0f, 7.0f);
    w.m[3][3] = 0.5f;
    cases.push_back({"translation, odd w", w});
    KES::KS_MATRIX4 negativeZero;
    negativeZero.m[1][0] = -0.0f;
    cases.push_back({"identity with a -0 outside the diagonal", negativeZero});
    KES::KS_MATRIX4 scale = translation(10.0f, 20.0f, 0.0f);
    scale.m[0][0] = 2.0f;
    scale.m[1][1] = -3.0f;
    cases.push_back({"scale", scale});
    KES::KS_MATRIX4 turn;
    turn.rotate(0.0f, 0.0f, 0.7f);
    turn.m[3][0] = 4.0f;
    cases.push_back({"rotation", turn});
    return cases;
}

// Coordinates, normals and colours whose bits a careless copy would change.
std::vector<KES::KS_VERTEX> awkwardVertices()
{
    const float values[] = {0.0f,     -0.0f, 1.0f,     -1.5f, 1.0e-40f, -1.0e-40f, 3.0e38f,
                            -3.0e38f, 1e-7f, 1024.25f, kInf,  -kInf,    kNaN};
    const uint32_t colors[] = {0xFFFFFFFFu, 0xFF800001u, 0x80000000u, 0x00000000u, 0x7FC00000u};
    std::vector<KES::KS_VERTEX> out;
    int n = 0;
    for (float x : values)
        for (float y : {0.0f, -0.0f, 2.5f, -kInf, kNaN})
        {
            KES::KS_VERTEX v;
            v.x = x;
            v.y = y;
            v.z = (n % 3 == 0) ? -0.0f : float(n % 5) - 2.0f;
            v.nx = (n % 2) ? -0.0f : kNaN;
            v.ny = bitsToFloat(0x7F800001u);
            v.nz = float(n);
            v.color = KES::KS_COLOR(colors[n % 5]);
            v.setUV(bitsToFloat(0xFF800001u), -0.0f);
            out.push_back(v);
            ++n;
        }
    return out;
}

// Positions compare by their bits, but any NaN equals any other: which NaN
// a product of NaNs and infinities yields is up to the compiler's operand
// order. Normal, colour and texture coordinates compare byte for byte.
bool sameBytes(const KES::KS_VERTEX& a, const KES::KS_VERTEX& b)
{
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    for (int i = 0; i < 3; ++i)
        if (!(std::isnan(pa[i]) && std::isnan(pb[i])) && std::memcmp(&pa[i], &pb[i], sizeof(float)) != 0)
            return false;
    return std::memcmp(&a.nx, &b.nx, sizeof(a) - 3 * sizeof(float)) == 0;
}
} // namespace

// Whatever path the batcher picks for a matrix, the buffer must hold the
// bytes of the full product, down to signed zeros, NaNs and the untouched
// normal, colour and texture words. Meshes of several sizes reach both the
// quad and the general loop, and meshes holding only finite coordinates
// stay on a translation-only path.
TEST_F(NullRendererTest, EveryWorldMatrixGivesTheBytesOfTheFullProduct)
{
    const std::vector<KES::KS_VERTEX> all = awkwardVertices();
    std::vector<KES::KS_VERTEX> finite;
    for (const KES::KS_VERTEX& v : all)
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
            finite.push_back(v);
    const std::vector<KES::KS_VERTEX>* sources[] = {&all, &finite};

    for (const MatrixCase& mc : matrixCases())
    {
        for (const std::vector<KES::KS_VERTEX>* source : sources)
        {
            for (int size : {1, 3, 4, 5, 9})
            {
                device->clearRecords();
                renderer->setWorldMatrix(mc.matrix);
                ASSERT_EQ(renderer->beginFrame(), 1);
                std::vector<KES::KS_VERTEX> drawn;
                static const uint16_t indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
                for (size_t first = 0; first < source->size(); first += size_t(size))
                {
                    const int count = int(std::min(source->size() - first, size_t(size)));
                    renderer->drawBatch(source->data() + first, nullptr, &kWord, count, indices, count);
                    drawn.insert(drawn.end(), source->begin() + long(first),
                                 source->begin() + long(first) + count);
                }
                renderer->endFrame();

                std::vector<KES::KS_VERTEX> got;
                for (const auto& d : device->draws())
                {
                    const size_t n = d.vertices.size() / sizeof(KES::KS_VERTEX);
                    const size_t at = got.size();
                    got.resize(at + n);
                    std::memcpy(got.data() + at, d.vertices.data(), n * sizeof(KES::KS_VERTEX));
                }
                ASSERT_EQ(got.size(), drawn.size()) << mc.name;
                for (size_t i = 0; i < drawn.size(); ++i)
                {
                    const KES::KS_VERTEX want = reference(drawn[i], mc.matrix);
                    EXPECT_TRUE(sameBytes(got[i], want))
                        << mc.name << ", meshes of " << size << ", vertex " << i << ": got (" << got[i].x
                        << ", " << got[i].y << ", " << got[i].z << ") want (" << want.x << ", " << want.y
                        << ", " << want.z << ")";
                }
            }
        }
    }
}

// The matrix a transform builds decides the path too.
TEST_F(NullRendererTest, WorldTransformsGiveTheBytesOfTheFullProduct)
{
    struct Case
    {
        float x, y, pivotX, pivotY, scale, angle;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0},  {100, 50, 0, 0, 1, 0}, {100, 50, 5, 5, 1, 0},
        {-3, 0, 0, 0, 2, 0}, {7, 8, 1, 1, 1, 0.5f},
    };
    const std::vector<KES::KS_VERTEX> vertices = awkwardVertices();
    for (const Case& c : cases)
    {
        KES::KS_TRANSFORM3 t;
        t.setPosition(c.x, c.y, 0);
        t.setPivot(c.pivotX, c.pivotY, 0);
        t.setScale(c.scale, c.scale, 1);
        t.setAngle(c.angle);
        renderer->setWorldTransform(t);
        device->clearRecords();
        ASSERT_EQ(renderer->beginFrame(), 1);
        for (size_t q = 0; q + 4 <= vertices.size(); q += 4)
        {
            static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
            renderer->drawBatch(vertices.data() + q, nullptr, &kWord, 4, indices, 6);
        }
        renderer->endFrame();
        ASSERT_EQ(device->draws().size(), 1u);
        const auto& bytes = device->draws()[0].vertices;
        ASSERT_EQ(bytes.size(), vertices.size() / 4 * 4 * sizeof(KES::KS_VERTEX));
        for (size_t i = 0; i < bytes.size() / sizeof(KES::KS_VERTEX); ++i)
        {
            KES::KS_VERTEX got;
            std::memcpy(&got, bytes.data() + i * sizeof(KES::KS_VERTEX), sizeof(got));
            EXPECT_TRUE(sameBytes(got, reference(vertices[i], renderer->getWorldMatrix())))
                << "position (" << c.x << ", " << c.y << ") scale " << c.scale << " angle " << c.angle
                << ", vertex " << i;
        }
    }
}

// Rebased indices wrap at 16 bits and nothing past the last one is written,
// for every count around the four-at-a-time steps.
TEST(BatchCopy, RebasedIndicesWrapAndStopAtTheCount)
{
    const uint16_t bases[] = {0, 1, 4096, 0x8000, 0xFFFF};
    std::vector<uint16_t> in;
    for (int i = 0; i < 16; ++i)
        in.push_back(uint16_t(i * 4099 + (i % 3 == 0 ? 0xFFF0 : 0)));
    for (uint16_t base : bases)
        for (int count = 0; count <= 13; ++count)
        {
            std::vector<uint16_t> out(count + 8, 0xABCD);
            KES::batchcopy::copyRebased(out.data(), in.data(), count, base);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(out[size_t(i)], uint16_t(in[size_t(i)] + base))
                    << "base " << base << " count " << count;
            for (size_t i = size_t(count); i < out.size(); ++i)
                EXPECT_EQ(out[i], 0xABCD) << "written past the end: base " << base << " count " << count;
        }
}

// The translation-only copy writes exactly its vertices and reports a
// coordinate that the full product would spread.
TEST(BatchCopy, MovedCopyStopsAtTheCountAndFlagsNonFiniteCoordinates)
{
    const KES::KS_MATRIX4 move = translation(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(KES::batchcopy::onlyMoves(move));
    struct Case
    {
        const char* name;
        float x, y, z;
        int fast; // 1: the copy must stand, 0: it must ask again, -1: either
    };
    const Case cases[] = {
        {"finite", 1.0f, -0.0f, 1e30f, 1},
        {"infinite x", kInf, 0.0f, 0.0f, 0},
        {"NaN y", 0.0f, kNaN, 0.0f, 0},
        {"infinite z", 0.0f, 0.0f, -kInf, 0},
        // The sum over several vertices overflows; asking again only costs
        // time.
        {"huge", 3.0e38f, -3.0e38f, 0.0f, -1},
    };
    for (const Case& c : cases)
        for (int count : {1, 4, 7})
        {
            KES::KS_VERTEX v;
            v.x = c.x;
            v.y = c.y;
            v.z = c.z;
            v.color = KES::KS_COLOR(0xFF800001u);
            const std::vector<KES::KS_VERTEX> in(size_t(count), v);
            KES::KS_VERTEX guard;
            guard.x = 12345.0f;
            guard.color = KES::KS_COLOR(0x12345678u);
            std::vector<KES::KS_VERTEX> out(size_t(count) + 2, guard);
            const bool ok = KES::batchcopy::copyMoved(out.data(), in.data(), count, move);
            if (c.fast >= 0)
            {
                EXPECT_EQ(ok, c.fast == 1) << c.name << " x" << count;
            }
            for (int i = 0; ok && i < count; ++i)
                EXPECT_TRUE(sameBytes(out[size_t(i)], reference(in[size_t(i)], move)))
                    << c.name << " x" << count;
            EXPECT_TRUE(sameBytes(out[size_t(count)], guard)) << c.name << " x" << count;
            EXPECT_TRUE(sameBytes(out[size_t(count) + 1], guard)) << c.name << " x" << count;
        }
}

// A device keeping no records logs no locks, and logs them again once
// records are kept; draws are counted either way.
TEST_F(NullRendererTest, RecordLimitSwitchesTheLockLog)
{
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const auto v = quad(0, 0, 1, 1);
    for (size_t limit : {size_t(0), size_t(100)})
    {
        device->setRecordLimit(limit);
        device->clearRecords();
        const long long before = device->drawCallCount();
        ASSERT_EQ(renderer->beginFrame(), 1);
        renderer->drawBatch(v.data(), nullptr, &kWord, 4, indices, 6);
        renderer->endFrame();
        EXPECT_EQ(device->locks().size(), limit ? 2u : 0u) << limit;
        EXPECT_EQ(device->draws().size(), limit ? 1u : 0u) << limit;
        EXPECT_EQ(device->drawCallCount() - before, 1) << limit;
    }
}
