/*
 * Follows design coordinates to back-buffer pixels and pins down the matrix conventions on the
 * way. The renderer tests change the mode or desktop size, then compare the letterbox, view and
 * projection matrices with worked values, and toScreen runs points through the same matrices the
 * device was given. The Matrix4 and Camera tests need no device and fix the order of rotation,
 * multiplication and pivot.
 */
#include <cmath>

#include "engine/graphics/camera.h"
#include "platform/gpu/matrix.h"
#include "tests/graphics/null_renderer_fixture.h"

namespace
{
const float kPi = 3.14159265358979323846f;

// A design point at z = 0 through camera, fixed view and projection, to
// back-buffer pixels.
void toScreen(const KCRenderer& r, const plat::gpu::NullDevice& d, float x, float y, float& sx, float& sy)
{
    float p[4] = {x, y, 0.0f, 1.0f};
    // The camera's matrix takes the world slot here, while the device's view transform holds the
    // fixed axis flip.
    const float* world = r.getCurrentCamera()->view.data();
    const float* view = d.transform(plat::gpu::Transform::View).data();
    const float* projection = d.transform(plat::gpu::Transform::Projection).data();
    // The order matters: each pass feeds its result into the next matrix.
    for (const float* m : {world, view, projection})
    {
        float q[4];
        // Points are row vectors, so the translation sits in elements 12 to 14.
        for (int c = 0; c < 4; ++c)
            q[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
        std::copy(q, q + 4, p);
    }
    const float ndcX = p[0] / p[3], ndcY = p[1] / p[3];
    sx = (ndcX + 1.0f) * 0.5f * float(r.getBackBufferWidth());
    // Clip-space y grows upward and pixels count downward, hence the 1 - y.
    sy = (1.0f - ndcY) * 0.5f * float(r.getBackBufferHeight());
}
} // namespace

TEST_F(NullRendererTest, InitComesUpWindowedAt1024x768)
{
    EXPECT_EQ(renderer->getModeWidth(), 1024);
    EXPECT_EQ(renderer->getModeHeight(), 768);
    EXPECT_FALSE(renderer->isFullscreen());
    EXPECT_NEAR(renderer->getFarValue(), 1856.53f, 0.01f);
    EXPECT_EQ(renderer->getCurrentCamera(), renderer->getCameraB());
    EXPECT_TRUE(device->presentParams().windowed);
    EXPECT_EQ(device->presentParams().backBufferWidth, 1024);
}

TEST_F(NullRendererTest, SameModeDoesNotResetTheDevice)
{
    // Taken after set-up, so resets made by init do not count.
    const int resets = device->resetCount();
    renderer->setMode(1024, 768, false, false);
    EXPECT_EQ(device->resetCount(), resets);
    renderer->setMode(800, 600, false, false);
    EXPECT_EQ(device->resetCount(), resets + 1);
}

TEST_F(NullRendererTest, ViewFlipIsDiagonal)
{
    const auto& view = device->transform(plat::gpu::Transform::View);
    // Negating y turns the y-down design upright. Negating z makes the depth of points in front of
    // the camera positive, which the projection needs because it copies z into w.
    const float expected[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view[size_t(i)], expected[i], 1e-6f) << i;
}

TEST_F(NullRendererTest, LetterboxAndProjectionPerDesktop)
{
    struct Case
    {
        int desktopW, desktopH;
        bool fullscreen, desktopSized;
        float m00, m11;                 // letterbox
        float left, top, right, bottom; // design frame on the back buffer
    };
    // A 4:3 frame on 1920 x 1080 is 1440 wide: 1440 / 1920 = 0.75, leaving bars of 240. On 1280 x
    // 1024 it is 960 high: 960 / 1024 = 0.9375, with bars of 32. Fullscreen without desktop size
    // keeps a 1024 x 768 back buffer and no bars.
    const Case cases[] = {
        {1024, 768, false, false, 1.0f, 1.0f, 0, 0, 1024, 768},
        {1920, 1080, true, true, 0.75f, 1.0f, 240, 0, 1680, 1080},
        {1280, 1024, true, true, 1.0f, 0.9375f, 0, 32, 1280, 992},
        {1920, 1080, true, false, 1.0f, 1.0f, 0, 0, 1024, 768},
    };
    for (const Case& c : cases)
    {
        renderer->setDesktopSize(c.desktopW, c.desktopH);
        // Repeating the current mode does not reset the device, so this detour makes the next call
        // a real change in every row.
        renderer->setMode(640, 480, false, false);
        renderer->setMode(1024, 768, c.fullscreen, c.desktopSized);
        const auto& lb = renderer->getLetterboxMatrix();
        EXPECT_FLOAT_EQ(lb.m[0][0], c.m00) << c.desktopW;
        EXPECT_FLOAT_EQ(lb.m[1][1], c.m11) << c.desktopW;
        EXPECT_FLOAT_EQ(lb.m[2][2], 1.0f);

        // The perspective keeps its (w+1)/(h+1) aspect and the far value
        // first computed.
        const float yScale = 1.0f / std::tan(kPi / 8.0f);
        const float aspect = 1025.0f / 769.0f;
        const float far = renderer->getFarValue();
        EXPECT_NEAR(far, 1856.53f, 0.01f);
        const auto& p = renderer->getProjectionMatrix();
        EXPECT_NEAR(p.m[0][0], c.m00 * yScale / aspect, 1e-5f);
        EXPECT_NEAR(p.m[1][1], c.m11 * yScale, 1e-5f);
        // Together with m[3][2] this maps depth 0.1, the near value given to init, to 0 and the
        // far value to 1 after the division by w.
        EXPECT_NEAR(p.m[2][2], far / (far - 0.1f), 1e-5f);
        EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
        EXPECT_NEAR(p.m[3][2], -0.1f * far / (far - 0.1f), 1e-5f);

        float sx = 0, sy = 0;
        toScreen(*renderer, *device, 0, 0, sx, sy);
        // The 1025 / 769 aspect is not exactly 4:3, so at 1024 wide the left edge lands near
        // -0.17. Half a pixel of tolerance covers that.
        EXPECT_NEAR(sx, c.left, 0.5f) << c.desktopW;
        EXPECT_NEAR(sy, c.top, 0.5f) << c.desktopW;
        toScreen(*renderer, *device, 1024, 768, sx, sy);
        EXPECT_NEAR(sx, c.right, 0.5f) << c.desktopW;
        EXPECT_NEAR(sy, c.bottom, 0.5f) << c.desktopW;
    }
}

TEST(Matrix4, ComposedTransformTurnsAboutThePivot)
{
    // A 100 x 50 quad with its pivot at the centre, turned a quarter: on a
    // y-down screen its top-left corner goes to the top right.
    KES::KS_TRANSFORM3 t;
    t.setPivot(50, 25, 0);
    t.setAngle(kPi / 2.0f);
    t.setPosition(300, 200, 0);
    KES::KS_MATRIX4 m;
    m.composeTransform(t);
    struct Case
    {
        float x, y, ex, ey;
    };
    // For (0, 0): subtracting the pivot gives (-50, -25), the quarter turn gives (25, -50), and
    // adding the position gives (325, 150).
    const Case cases[] = {{50, 25, 300, 200}, {0, 0, 325, 150}, {100, 0, 325, 250}, {0, 50, 275, 150}};
    for (const Case& c : cases)
    {
        float x = c.x, y = c.y, z = 0;
        m.transformPoint(x, y, z);
        EXPECT_NEAR(x, c.ex, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.ey, 1e-3f) << c.x << "," << c.y;
    }
}

TEST(Matrix4, RotationsApplyZThenYThenX)
{
    KES::KS_MATRIX4 m;
    m.rotate(kPi / 2.0f, 0.0f, kPi / 2.0f);
    // (1, 0, 0) turns about z to (0, 1, 0), then about x to (0, 0, 1).
    float x = 1, y = 0, z = 0;
    // Turning about x first would leave (1, 0, 0) unchanged and end at (0, 1, 0), so this point
    // tells the orders apart.
    m.transformPoint(x, y, z);
    EXPECT_NEAR(x, 0, 1e-6f);
    EXPECT_NEAR(y, 0, 1e-6f);
    EXPECT_NEAR(z, 1, 1e-6f);
}

TEST(Matrix4, MultiplyPutsTheOtherOnTheLeft)
{
    KES::KS_MATRIX4 scale, move, out;
    scale.m[0][0] = 2.0f;
    move.m[3][0] = 10.0f;
    // out = move * scale: translate first, then scale.
    scale.multiply(out, move);
    float x = 1, y = 0, z = 0;
    out.transformPoint(x, y, z);
    // (1 + 10) * 2 = 22; scaling first would give 12.
    EXPECT_FLOAT_EQ(x, 22.0f);
}

TEST(Camera, LooksAtTheDesignAreaFromItsCentre)
{
    KCCamera camera(1024, 768);
    EXPECT_FLOAT_EQ(camera.eye[0], 512.0f);
    EXPECT_FLOAT_EQ(camera.eye[1], 384.0f);
    // At this distance, about 927, half the design height fills half of a 45 degree view, so the
    // design area exactly fits vertically.
    EXPECT_NEAR(camera.eye[2], 384.0f / std::tan(kPi / 8.0f), 1e-3f);
    EXPECT_FLOAT_EQ(camera.right[0], 1.0f);
    EXPECT_FLOAT_EQ(camera.view.m[3][0], -512.0f);
    EXPECT_FLOAT_EQ(camera.view.m[3][1], -384.0f);
}
