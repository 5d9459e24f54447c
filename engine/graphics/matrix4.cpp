/*
 * Builds transforms for row vectors on top of the platform's matrix product. Each step is
 * multiplied in from the left, so the step added last acts on a point first; that is why
 * composeTransform starts with the position and ends with the pivot.
 */
#include "engine/graphics/matrix4.h"

#include <cmath>

#include "engine/core/value_types.h"
#include "platform/gpu/matrix.h"

namespace KES
{

void KS_MATRIX4::setIdentity()
{
    plat::gpu::matrixIdentity(data());
}

void KS_MATRIX4::multiply(KS_MATRIX4& out, const KS_MATRIX4& other) const
{
    plat::gpu::matrixMultiply(out.data(), other.data(), data());
}

namespace
{
// target is both an input and the output, so matrixMultiply has to allow that overlap.
void premultiply(KS_MATRIX4& target, const float* left16)
{
    plat::gpu::matrixMultiply(target.data(), left16, target.data());
}
} // namespace

void KS_MATRIX4::rotate(float ax, float ay, float az)
{
    if (ax != 0.0f)
    {
        const float c = std::cos(ax), s = std::sin(ax);
        const float r[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
        premultiply(*this, r);
    }
    if (ay != 0.0f)
    {
        const float c = std::cos(ay), s = std::sin(ay);
        const float r[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
        premultiply(*this, r);
    }
    if (az != 0.0f)
    {
        const float c = std::cos(az), s = std::sin(az);
        // With row vectors, a quarter turn takes (1, 0) to (0, 1).
        const float r[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        premultiply(*this, r);
    }
}

// Starting from identity with position (100, 50), scale 2, pivot (16, 16) and no rotation, the
// point (20, 16) becomes (4, 0), then (8, 0), then (108, 50).
void KS_MATRIX4::composeTransform(const KS_TRANSFORM3& t)
{
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.position.x, t.position.y, t.position.z, 1};
    premultiply(*this, move);
    rotate(t.rotation.x, t.rotation.y, t.rotation.z);
    const float scale[16] = {t.scale.x, 0, 0, 0, 0, t.scale.y, 0, 0, 0, 0, t.scale.z, 0, 0, 0, 0, 1};
    premultiply(*this, scale);
    const float pivot[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -t.pivot.x, -t.pivot.y, 0, 1};
    premultiply(*this, pivot);
}

void KS_MATRIX4::transformPoint(float& x, float& y, float& z) const
{
    // The inputs are copied because x is overwritten while y and z still need it. No w is
    // computed, so this suits matrices without perspective.
    const float px = x, py = y, pz = z;
    x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
    y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
    z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2];
}

} // namespace KES
