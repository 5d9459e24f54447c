#pragma once
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/graphics/matrix4.h"
#include "engine/graphics/vertex.h"

// The batcher's copies into the locked buffers. They run for every mesh, so
// they live here inline; every path gives the same bytes as moving each
// position through the full world matrix.
namespace KES
{
namespace batchcopy
{
typedef float Row __attribute__((vector_size(16)));
typedef uint16_t Index4 __attribute__((vector_size(8)));
typedef uint16_t Index2 __attribute__((vector_size(4)));

inline Row loadRow(const float* p)
{
    Row r;
    std::memcpy(&r, p, sizeof(r));
    return r;
}

inline bool isNegativeZero(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits == 0x80000000u;
}

// True when the matrix is an exact identity but for a translation whose
// x, y and z are finite and none of them -0. For such a matrix and finite
// coordinates, p * M is p + t to the bit: each lane of p * M sums the
// coordinate, two signed zeros (the other coordinates times +0) and the
// translation, and with the translation never -0 that sum rounds exactly
// like the coordinate plus the translation.
inline bool onlyMoves(const KS_MATRIX4& world)
{
    static const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    if (std::memcmp(world.m, identity, sizeof(identity)) != 0)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        const float t = world.m[3][i];
        if (!(t - t == 0.0f) || isNegativeZero(t))
            return false;
    }
    return true;
}

// Copies vertices and moves their positions through the matrix, one row
// vector per matrix row; positions are read from the source, never back
// from the buffer being written.
inline void copyTransformed(KS_VERTEX* out, const KS_VERTEX* in, int count, const KS_MATRIX4& world)
{
    const Row r0 = loadRow(world.m[0]);
    const Row r1 = loadRow(world.m[1]);
    const Row r2 = loadRow(world.m[2]);
    const Row r3 = loadRow(world.m[3]);
    for (int i = 0; i < count; ++i)
    {
        const KS_VERTEX& s = in[i];
        const Row p = s.x * r0 + s.y * r1 + s.z * r2 + r3;
        // Sixteen bytes land on x, y, z and nx; the copy after it puts the
        // real normal back.
        std::memcpy(&out[i].x, &p, sizeof(p));
        std::memcpy(&out[i].nx, &s.nx, sizeof(KS_VERTEX) - 3 * sizeof(float));
    }
}

// True when x, y and z of every position summed into the row are finite.
inline bool finiteSum(Row sum)
{
    const Row d = sum - sum;
#if defined(__SSE2__)
    return (_mm_movemask_ps(_mm_cmpunord_ps(__m128(d), __m128(d))) & 7) == 0;
#else
    return d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f;
#endif
}

// Hot helpers, always inlined into the batcher's fast path.
#define KES_BATCH_INLINE inline __attribute__((always_inline))

KES_BATCH_INLINE void moveOne(KS_VERTEX* out, const KS_VERTEX* in, Row move, Row& sum)
{
    const Row p = loadRow(&in->x) + move;
    sum += p;
    std::memcpy(&out->x, &p, sizeof(p));
    std::memcpy(&out->nx, &in->nx, sizeof(KS_VERTEX) - 3 * sizeof(float));
}

// The copy for a matrix onlyMoves accepts: adds the translation row. False
// when a coordinate was infinite or NaN, which the full product spreads to
// the other coordinates; the caller then copies again with copyTransformed.
// (A finite sum that overflows also asks for the second copy, which gives
// the same bytes.)
KES_BATCH_INLINE bool copyMoved(KS_VERTEX* out, const KS_VERTEX* in, int count, const KS_MATRIX4& world)
{
    const Row move = loadRow(world.m[3]);
    Row sum = {0.0f, 0.0f, 0.0f, 0.0f};
    if (count == 4)
    {
        // A quad, the common mesh: no loop.
        moveOne(out, in, move, sum);
        moveOne(out + 1, in + 1, move, sum);
        moveOne(out + 2, in + 2, move, sum);
        moveOne(out + 3, in + 3, move, sum);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            moveOne(out + i, in + i, move, sum);
    }
    return finiteSum(sum);
}

template <typename Chunk> KES_BATCH_INLINE void rebaseChunk(uint16_t* out, const uint16_t* in, Chunk add)
{
    Chunk v;
    std::memcpy(&v, in, sizeof(v));
    v += add;
    std::memcpy(out, &v, sizeof(v));
}

// out[i] = in[i] + base, wrapping at 16 bits, four at a time.
KES_BATCH_INLINE void copyRebased(uint16_t* out, const uint16_t* in, int count, uint16_t base)
{
    const Index4 add = {base, base, base, base};
    const Index2 add2 = {base, base};
    if (count == 6)
    {
        // Two triangles of a quad.
        rebaseChunk(out, in, add);
        rebaseChunk(out + 4, in + 4, add2);
        return;
    }
    int i = 0;
    for (; i + 4 <= count; i += 4)
        rebaseChunk(out + i, in + i, add);
    if (i + 2 <= count)
    {
        rebaseChunk(out + i, in + i, add2);
        i += 2;
    }
    if (i < count)
        out[i] = uint16_t(in[i] + base);
}

#undef KES_BATCH_INLINE
} // namespace batchcopy
} // namespace KES
