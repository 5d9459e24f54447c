#pragma once

namespace KES
{
struct KS_TRANSFORM3;

// 4x4 float matrix, row-major, used with row vectors (p' = p * M). Element
// m[R][C] is row R, column C; the layout is what the device takes.
struct KS_MATRIX4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    void setIdentity();
    // out = other * this.
    void multiply(KS_MATRIX4& out, const KS_MATRIX4& other) const;
    // For x, then y, then z (angles exactly 0 are skipped): this = R * this,
    // so a point turns about z first, then y, then x.
    void rotate(float ax, float ay, float az);
    // Premultiplies translation by the position, the rotations, the scale and
    // translation by minus the pivot (x, y): p goes to
    // rotate((p - pivot) * scale) + position, then through the old content.
    void composeTransform(const KS_TRANSFORM3& transform);

    const float* data() const { return &m[0][0]; }
    float* data() { return &m[0][0]; }
    void transformPoint(float& x, float& y, float& z) const;
};

} // namespace KES
