/*
 * Exercises quad and plain meshes on the null device by calling one setter and then reading the
 * mesh's own fields. The shared fixture hands every quad test a fresh quad holding a 256 x 128
 * texture, so the expected sizes and texture coordinates follow from those numbers. The draw test
 * also needs a begun frame, and reads its result from the renderer's world matrix and the device's
 * draw list.
 */
#include <cmath>

#include "engine/core/input.h"
#include "engine/graphics/mesh.h"
#include "tests/graphics/null_renderer_fixture.h"

using KES::KC_QUAD_MESH;
using KES::KS_QUAD_FRAME;

class QuadMeshTest : public NullRendererTest
{
  protected:
    // The base set-up must run first: it makes the renderer that creates the texture.
    void SetUp() override
    {
        NullRendererTest::SetUp();
        texture = renderer->createTexture(256, 128);
        quad.setTexture(texture);
    }
    KES::KS_TEXTURE* texture = nullptr;
    // Hides the static quad() helper inherited from the base. As a member it is destroyed after
    // TearDown, when the renderer is already gone.
    KC_QUAD_MESH quad;
};

TEST_F(QuadMeshTest, EmptyQuadIsZeroedWithTheDefaultWord)
{
    KC_QUAD_MESH empty;
    EXPECT_EQ(empty.m_stateWord, 0x2432u);
    EXPECT_EQ(empty.m_vertexCount, 4);
    EXPECT_EQ(empty.m_indexCount, 6);
    EXPECT_EQ(empty.m_transform, nullptr);
    EXPECT_EQ(empty.vertexColor(2).argb, 0u);
}

TEST_F(QuadMeshTest, SetTextureTakesItsSizeAndWhite)
{
    EXPECT_FLOAT_EQ(quad.getWidth(), 256.0f);
    EXPECT_FLOAT_EQ(quad.getHeight(), 128.0f);
    EXPECT_TRUE(quad.m_ownsTransform);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad.vertexColor(i).argb, 0xFFFFFFFFu);
}

TEST_F(QuadMeshTest, FrameWithoutTextureChangesNothing)
{
    // The frame has a size but no texture. It must be refused before its 10 x 10 is applied, so
    // the width stays 256.
    KS_QUAD_FRAME frame;
    frame.width = 10;
    frame.height = 10;
    EXPECT_EQ(quad.setFrame(&frame), -1);
    EXPECT_EQ(quad.setFrame(nullptr), -1);
    EXPECT_EQ(quad.getTexture(), texture);
    EXPECT_FLOAT_EQ(quad.getWidth(), 256.0f);
    EXPECT_FLOAT_EQ(quad.m_windowEnd.x, 1.0f);
}

TEST_F(QuadMeshTest, TexelWindows)
{
    struct Case
    {
        float left, top, right, bottom;
        bool rotated;
        float u0, v0, u2, v2;
    };
    // Rotation shows up as swapped v values: the window (0.5, 0)-(1, 0.5) puts corner 0 at v 0.5
    // and corner 2 at v 0, while u stays the same.
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f, true, 0.5f, 0.5f, 1.0f, 0.0f},
        {0.5f, 0.0f, 1.0f, 0.5f, false, 0.5f, 0.0f, 1.0f, 0.5f},
        {0.0f, 0.0f, 1.0f, 1.0f, false, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        KS_QUAD_FRAME frame;
        frame.texture = texture;
        frame.width = 64;
        frame.height = 64;
        frame.left = c.left;
        frame.top = c.top;
        frame.right = c.right;
        frame.bottom = c.bottom;
        frame.rotated = c.rotated;
        ASSERT_EQ(quad.setFrame(&frame), 1);
        EXPECT_FLOAT_EQ(quad.m_vertexStorage[0].u, c.u0);
        EXPECT_FLOAT_EQ(quad.m_vertexStorage[0].v, c.v0);
        EXPECT_FLOAT_EQ(quad.m_vertexStorage[2].u, c.u2);
        EXPECT_FLOAT_EQ(quad.m_vertexStorage[2].v, c.v2);
    }
}

TEST_F(QuadMeshTest, GridFramePicksACellAndResizes)
{
    // Cell 5 of a 4 x 2 grid is column 5 % 4 = 1, row 5 / 4 = 1, so u runs 0.25 to 0.5 and v 0.5
    // to 1. The quad takes the cell's size, 256 / 4 by 128 / 2.
    quad.setGridFrame(4, 2, 5, true);
    EXPECT_FLOAT_EQ(quad.m_vertexStorage[0].u, 0.25f);
    EXPECT_FLOAT_EQ(quad.m_vertexStorage[0].v, 0.5f);
    EXPECT_FLOAT_EQ(quad.m_vertexStorage[2].u, 0.5f);
    EXPECT_FLOAT_EQ(quad.m_vertexStorage[2].v, 1.0f);
    EXPECT_FLOAT_EQ(quad.getWidth(), 64.0f);
    EXPECT_FLOAT_EQ(quad.getHeight(), 64.0f);
}

TEST_F(QuadMeshTest, AlphaByteIsRoundedAndClamped)
{
    // 0.5 * 255 = 127.5 must give 128 and 0.25 * 255 = 63.75 must give 64, so truncation would
    // fail. 1.2 and -1 must clamp, not wrap round the byte.
    const struct
    {
        float alpha;
        uint32_t byte;
    } cases[] = {{0.5f, 128}, {1.2f, 255}, {1.0f, 255}, {-1.0f, 0}, {0.0f, 0}, {0.25f, 64}};
    for (const auto& c : cases)
    {
        quad.setAlpha(c.alpha);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(quad.vertexColor(i).argb >> 24, c.byte) << c.alpha;
            EXPECT_EQ(quad.vertexColor(i).argb & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
}

TEST_F(QuadMeshTest, HotSpotsSetThePivot)
{
    quad.setSize(100, 50);
    // Codes run row by row: the column is code % 3 and the row code / 3, in steps of half the
    // size. Code 5 is (100, 25), and the offsets 1 and 2 are then added, giving (101, 27).
    const struct
    {
        int code;
        float x, y;
    } cases[] = {{0, 0, 0},    {1, 50, 0}, {2, 100, 0}, {3, 0, 25},  {4, 50, 25},
                 {5, 100, 25}, {6, 0, 50}, {7, 50, 50}, {8, 100, 50}};
    for (const auto& c : cases)
    {
        quad.setHotSpot(c.code, 1, 2);
        EXPECT_FLOAT_EQ(quad.m_transform->pivot.x, c.x + 1) << c.code;
        EXPECT_FLOAT_EQ(quad.m_transform->pivot.y, c.y + 2) << c.code;
    }
    // A code past 8 leaves the pivot alone, so x is still 100 + 1 from the last row.
    quad.setHotSpot(9);
    EXPECT_FLOAT_EQ(quad.m_transform->pivot.x, 101.0f);
}

TEST(HotSpot, NamesMatchExactly)
{
    // Wrong case, an empty name and a trailing blank all fall back to 4, which is also the code of
    // HS_MID, so the result alone cannot tell the two apart.
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"HS_UL", 0}, {"HS_MU", 1}, {"HS_UR", 2}, {"HS_ML", 3}, {"HS_MID", 4}, {"HS_MR", 5},
                 {"HS_DL", 6}, {"HS_MD", 7}, {"HS_DR", 8}, {"hs_ul", 4}, {"", 4},       {"HS_UL ", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(hotSpotFromName(c.name), c.code) << c.name;
}

TEST_F(QuadMeshTest, DrawAtRestoresTheTransform)
{
    KES::KS_TRANSFORM3& t = *quad.m_transform;
    t.setPosition(10, 20, 5);
    t.setRotation(0.1f, 0.2f, 0.3f);
    t.setScale(2, 3, 4);
    ASSERT_EQ(renderer->beginFrame(), 1);
    quad.drawAt(100, 200, 1.0f, 0.5f);
    // The draw used the temporary place and a uniform scale.
    const auto& world = renderer->getWorldMatrix();
    float x = 0, y = 0, z = 0;
    world.transformPoint(x, y, z);
    EXPECT_NEAR(x, 100.0f, 1e-4f);
    EXPECT_NEAR(y, 200.0f, 1e-4f);
    // The point 10 units along x is scaled to 5 and turned by 1 radian. The tight tolerance also
    // shows that the x and y rotations of 0.1 and 0.2 are left out of the draw.
    x = 10, y = 0, z = 0;
    world.transformPoint(x, y, z);
    EXPECT_NEAR(x, 100.0f + 5.0f * std::cos(1.0f), 1e-4f);
    EXPECT_NEAR(y, 200.0f + 5.0f * std::sin(1.0f), 1e-4f);
    renderer->endFrame();
    EXPECT_FLOAT_EQ(t.position.x, 10.0f);
    EXPECT_FLOAT_EQ(t.position.y, 20.0f);
    // Depth and z scale are not put back: 5 and 4 end up as 0 and 1.
    EXPECT_FLOAT_EQ(t.position.z, 0.0f);
    EXPECT_FLOAT_EQ(t.rotation.z, 0.3f);
    EXPECT_FLOAT_EQ(t.rotation.x, 0.1f);
    EXPECT_FLOAT_EQ(t.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(t.scale.y, 3.0f);
    EXPECT_FLOAT_EQ(t.scale.z, 1.0f);
    ASSERT_EQ(device->draws().size(), 1u);
}

TEST_F(QuadMeshTest, MeshTextureSetsTheTexturedBit)
{
    KES::KC_MESH mesh;
    // A mesh without vertices refuses a texture. Once it has them, null is accepted too and leaves
    // the bit clear.
    EXPECT_EQ(mesh.setTexture(texture), -1);
    mesh.setVertices(quad.m_vertexStorage, 4);
    EXPECT_EQ(mesh.setTexture(nullptr), 1);
    EXPECT_EQ(mesh.m_stateWord & 0x400u, 0u);
    EXPECT_EQ(mesh.setTexture(texture), 1);
    EXPECT_EQ(mesh.m_stateWord & 0x400u, 0x400u);
}

TEST_F(QuadMeshTest, CursorHitsTheCentredBoxEdgesIncluded)
{
    KCInput input;
    quad.setSize(100, 50);
    quad.m_transform->setPosition(200, 100, 0);
    quad.m_transform->setAngle(1.0f); // not part of the test
    // The box spans 150 to 250 by 75 to 125, and a pointer one pixel outside misses. The angle is
    // ignored: a box really turned by 1 radian would not contain (150, 75).
    const struct
    {
        int x, y;
        bool over;
    } cases[] = {{150, 75, true},   {250, 125, true}, {200, 100, true}, {149, 100, false},
                 {251, 100, false}, {200, 74, false}, {200, 126, false}};
    for (const auto& c : cases)
    {
        input.m_pointer = KES::KS_POINT(c.x, c.y);
        EXPECT_EQ(isCursorOverMesh(&quad), c.over) << c.x << "," << c.y;
    }
}
