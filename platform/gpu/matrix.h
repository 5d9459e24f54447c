#pragma once

// Matrix helpers in the device's convention: 16 floats, row-major, applied to
// row vectors (p' = p * M), left-handed view space.
namespace plat::gpu
{
void matrixIdentity(float* out16);
// Left-handed perspective with a vertical field of view; depth maps to 0..1.
void matrixPerspectiveFovLH(float* out16, float fovY, float aspect, float zNear, float zFar);
// Rotation by roll about z, then pitch about x, then yaw about y.
void matrixYawPitchRoll(float* out16, float yaw, float pitch, float roll);
// out = a * b (out may alias either).
void matrixMultiply(float* out16, const float* a16, const float* b16);
} // namespace plat::gpu
