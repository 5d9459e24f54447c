/*
 * Tests sprites and animations against a stub texture source that counts references. Sprites are
 * built from XML or by name, and acquireTexture then fetches the texture through the stub, so
 * tests compare sprite state with the stub's counts. The source must be installed before a sprite
 * acquires and must stay until the sprites are gone. Animation tests set the fields or load XML,
 * call play or setFrame, and read the shown frame back from the texture window.
 */
#include <cstring>
#include <map>

#include <pugixml.hpp>

#include "engine/graphics/animation.h"
#include "engine/graphics/sprite.h"
#include "tests/graphics/null_renderer_fixture.h"

namespace
{
// Stands in for the resource manager: named textures with reference counts.
struct StubTextures
{
    // The source is a pair of static functions without an object, so they find the stub through
    // this pointer. It must be set before either is called.
    static StubTextures* current;
    KCRenderer* renderer = nullptr;
    std::map<std::string, KES::KS_TEXTURE*> byName;
    std::map<KES::KS_TEXTURE*, int> references;
    int releases = 0;

    static KES::KS_TEXTURE* get(const std::string& name)
    {
        auto it = current->byName.find(name);
        // An unknown name yields the default texture and adds no reference.
        if (it == current->byName.end())
            return current->renderer->getDefaultTexture();
        ++current->references[it->second];
        return it->second;
    }
    static bool release(KES::KS_TEXTURE* texture)
    {
        // Counted before the lookup, so a release of a texture the stub never handed out is
        // noticed too.
        ++current->releases;
        auto it = current->references.find(texture);
        if (it == current->references.end())
            return false;
        // True tells the caller that the last reference has gone.
        return --it->second <= 0;
    }
};
StubTextures* StubTextures::current = nullptr;

class SpriteTest : public NullRendererTest
{
  protected:
    // Textures need the renderer, so the base set-up comes first. The source is installed last,
    // when the stub is complete.
    void SetUp() override
    {
        NullRendererTest::SetUp();
        stub.renderer = renderer.get();
        stub.byName["cards"] = renderer->createTexture(256, 128);
        stub.byName["other"] = renderer->createTexture(32, 16);
        StubTextures::current = &stub;
        KES::setSpriteTextureSource({&StubTextures::get, &StubTextures::release});
    }
    // Sprites local to a test body are already destroyed here, so their releases still reached the
    // stub. The source goes before the renderer does.
    void TearDown() override
    {
        KES::setSpriteTextureSource({});
        StubTextures::current = nullptr;
        NullRendererTest::TearDown();
    }
    // The returned node points into doc, so the next parse makes it invalid; a sprite has to be
    // loaded from it before then.
    pugi::xml_node parse(const char* xml)
    {
        doc.reset();
        EXPECT_TRUE(doc.load_string(xml));
        return doc.first_child();
    }
    // A texture never acquired gets a fresh entry here and reads as 0.
    int refs(const char* name) { return stub.references[stub.byName[name]]; }

    StubTextures stub;
    pugi::xml_document doc;
};
} // namespace

TEST_F(SpriteTest, SizeComesFromTheTextureUnlessGiven)
{
    struct Case
    {
        const char* xml;
        float w, h;
    };
    // A SIZE with one number still counts as given but reads as 0 x 0, so the texture's size does
    // not replace it. Without SIZE a failed texture leaves -1 x -1.
    const Case cases[] = {
        {"<S><FILE>cards</FILE></S>", 256, 128},
        {"<S><FILE>cards</FILE><SIZE>100 50</SIZE></S>", 100, 50},
        {"<S><FILE>cards</FILE><SIZE>100</SIZE></S>", 0, 0},
        {"<S><FILE>missing</FILE></S>", -1, -1},
        {"<S><FILE>missing</FILE><SIZE>30 40</SIZE></S>", 30, 40},
    };
    for (const Case& c : cases)
    {
        KES::G_SPRITE sprite{parse(c.xml)};
        // Until it acquires its texture, a sprite shows the default one.
        EXPECT_EQ(sprite.getTexture(), renderer->getDefaultTexture()) << c.xml;
        sprite.acquireTexture();
        EXPECT_FLOAT_EQ(sprite.getWidth(), c.w) << c.xml;
        EXPECT_FLOAT_EQ(sprite.getHeight(), c.h) << c.xml;
        EXPECT_FLOAT_EQ(sprite.m_mesh.m_vertices[2].x, c.w) << c.xml;
        // Default hot spot: centred.
        EXPECT_FLOAT_EQ(sprite.getTransform()->pivot.x, c.w / 2) << c.xml;
    }
}

TEST_F(SpriteTest, FailedTextureNeverReachesTheManagerOnRelease)
{
    // The stub answers "missing" with the default texture. The sprite must not hand that back as
    // if it held a reference, so the release count stays 0.
    KES::G_SPRITE sprite("missing");
    sprite.acquireTexture();
    EXPECT_EQ(sprite.getTexture(), renderer->getDefaultTexture());
    sprite.releaseTexture();
    EXPECT_EQ(stub.releases, 0);
}

TEST_F(SpriteTest, ReferencesFollowAcquireReleaseAndCopies)
{
    {
        KES::G_SPRITE sprite("cards");
        sprite.acquireTexture();
        // A second acquire on a sprite that already holds its texture adds no reference.
        sprite.acquireTexture();
        EXPECT_EQ(refs("cards"), 1);
        {
            KES::G_SPRITE copy(sprite);
            EXPECT_EQ(copy.getTexture(), stub.byName["cards"]);
            EXPECT_EQ(refs("cards"), 2);
            KES::G_SPRITE assigned;
            assigned = sprite;
            EXPECT_EQ(refs("cards"), 3);
            // Self-assignment must neither drop the held reference nor add another.
            assigned = assigned;
            EXPECT_EQ(refs("cards"), 3);
        }
        EXPECT_EQ(refs("cards"), 1);
        sprite.releaseTexture();
        EXPECT_EQ(refs("cards"), 0);
        EXPECT_EQ(sprite.getTexture(), renderer->getDefaultTexture());
        sprite.releaseTexture();
        // The three are the copy, the assigned sprite and the first releaseTexture; the second
        // call had nothing left to give back. The destructor must not release again either, as the
        // check after the block shows.
        EXPECT_EQ(stub.releases, 3);
    }
    EXPECT_EQ(refs("cards"), 0);
}

TEST_F(SpriteTest, CopiedOwnTransformIsIndependentSharedOneIsShared)
{
    KES::G_SPRITE owner("cards");
    owner.getTransform()->setPosition(5, 6, 0);
    KES::G_SPRITE copy(owner);
    EXPECT_NE(copy.getTransform(), owner.getTransform());
    EXPECT_FLOAT_EQ(copy.getTransform()->position.x, 5.0f);

    // Declared before the sprites that borrow it, so it outlives them.
    KES::KS_TRANSFORM3 outside;
    KES::G_SPRITE borrower;
    borrower.setTransform(&outside);
    // Null is ignored and the borrowed transform stays in place.
    borrower.setTransform(nullptr);
    EXPECT_EQ(borrower.getTransform(), &outside);
    KES::G_SPRITE borrowerCopy(borrower);
    EXPECT_EQ(borrowerCopy.getTransform(), &outside);
}

TEST_F(SpriteTest, SetTextureNameSwapsOnlyAHeldTexture)
{
    KES::G_SPRITE sprite("cards");
    // Without a held texture the new name is just stored, and nothing is fetched until
    // acquireTexture.
    sprite.setTextureName("other");
    EXPECT_EQ(sprite.getTexture(), renderer->getDefaultTexture());
    EXPECT_EQ(refs("other"), 0);
    sprite.acquireTexture();
    EXPECT_EQ(refs("other"), 1);
    // With a texture held, the swap happens at once: "other" loses its reference and "cards" gains
    // one.
    sprite.setTextureName("cards");
    EXPECT_EQ(sprite.getTexture(), stub.byName["cards"]);
    EXPECT_EQ(refs("other"), 0);
    EXPECT_EQ(refs("cards"), 1);
}

TEST_F(SpriteTest, XmlKeys)
{
    struct Case
    {
        const char* xml;
        const char* name;
        float u0, v0, u2, v2;
        uint32_t color;
        float x, y;
    };
    // A FILE child wins over the TEXTURE attribute. Colours are written alpha first, so 128 255 0
    // 16 becomes 0x80FF0010. A short COLOR or POS keeps the default, but a short TEXEL turns the
    // whole window to zeros.
    const Case cases[] = {
        {"<S TEXTURE='other'><FILE>cards</FILE></S>", "cards", 0, 0, 1, 1, 0xFFFFFFFF, 0, 0},
        {"<S TEXTURE='other'/>", "other", 0, 0, 1, 1, 0xFFFFFFFF, 0, 0},
        {"<S><TEXEL>0 0 0.5</TEXEL></S>", "", 0, 0, 0, 0, 0xFFFFFFFF, 0, 0},
        {"<S><TEXEL>0 0 0.5 0.5</TEXEL></S>", "", 0, 0, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0},
        {"<S><COLOR>128 255 0 16</COLOR><POS>10 20</POS></S>", "", 0, 0, 1, 1, 0x80FF0010, 10, 20},
        {"<S><COLOR>1 2 3</COLOR><POS>10</POS></S>", "", 0, 0, 1, 1, 0xFFFFFFFF, 0, 0},
    };
    for (const Case& c : cases)
    {
        KES::G_SPRITE sprite;
        ASSERT_TRUE(sprite.loadXml(parse(c.xml))) << c.xml;
        EXPECT_EQ(sprite.getTextureName(), c.name) << c.xml;
        const KES::KS_RECTf texel = sprite.getTexel();
        EXPECT_FLOAT_EQ(texel.p0.x, c.u0) << c.xml;
        EXPECT_FLOAT_EQ(texel.p0.y, c.v0) << c.xml;
        EXPECT_FLOAT_EQ(texel.p1.x, c.u2) << c.xml;
        EXPECT_FLOAT_EQ(texel.p1.y, c.v2) << c.xml;
        EXPECT_EQ(sprite.getColor().argb, c.color) << c.xml;
        EXPECT_FLOAT_EQ(sprite.getTransform()->position.x, c.x) << c.xml;
        EXPECT_FLOAT_EQ(sprite.getTransform()->position.y, c.y) << c.xml;
    }
    KES::G_SPRITE sprite;
    EXPECT_FALSE(sprite.loadXml(pugi::xml_node()));
}

TEST_F(SpriteTest, HotSpotBeforeSizeIsCorrectedBySize)
{
    // The hot spot is read while the size is still unset, so setting the size must work out the
    // pivot again: bottom right of 40 x 20.
    KES::G_SPRITE sprite{parse("<S><HOT_SPOT>HS_DR</HOT_SPOT><SIZE>40 20</SIZE></S>")};
    EXPECT_EQ(sprite.getHotSpot(), 8);
    EXPECT_FLOAT_EQ(sprite.getTransform()->pivot.x, 40.0f);
    EXPECT_FLOAT_EQ(sprite.getTransform()->pivot.y, 20.0f);
}

TEST_F(SpriteTest, DrawsAtItsComposedPlace)
{
    // The parent's 100 plus the sprite's own 10 puts the left edge at 110. The 32 x 16 texture
    // then puts the opposite corner at 142 and 10 + 16 = 26.
    KES::KS_TRANSFORM3 parent;
    parent.setPosition(100, 0, 0);
    KES::G_SPRITE sprite{parse("<S><FILE>other</FILE><POS>10 10</POS><HOT_SPOT>HS_UL</HOT_SPOT></S>")};
    sprite.acquireTexture();
    sprite.getTransform()->parent = &parent;
    ASSERT_EQ(renderer->beginFrame(), 1);
    sprite.drawWithParents();
    renderer->endFrame();
    ASSERT_EQ(device->draws().size(), 1u);
    KES::KS_VERTEX v[4];
    std::memcpy(v, device->draws()[0].vertices.data(), sizeof(v));
    EXPECT_FLOAT_EQ(v[0].x, 110.0f);
    EXPECT_FLOAT_EQ(v[2].x, 142.0f);
    EXPECT_FLOAT_EQ(v[2].y, 26.0f);
    EXPECT_EQ(device->draws()[0].texture, stub.byName["other"]->texture);
}

// Animations ---------------------------------------------------------------

TEST_F(SpriteTest, AnimationGridOnATexture)
{
    KES::G_ANIMATION a;
    ASSERT_TRUE(a.loadXml(parse("<S><FILE>cards</FILE><ANIMATION grid='4 2' frames='8'/></S>")));
    EXPECT_EQ(a.m_mesh.m_stateWord & (3u << 15), 0u);
    a.acquireTexture();
    // The size is that of one cell, 256 / 4 by 128 / 2, not of the whole texture.
    EXPECT_FLOAT_EQ(a.getWidth(), 64.0f);
    EXPECT_FLOAT_EQ(a.getHeight(), 64.0f);
    a.setFrame(5);
    KES::KS_RECTf t = a.getTexel();
    EXPECT_FLOAT_EQ(t.p0.x, 0.25f);
    EXPECT_FLOAT_EQ(t.p0.y, 0.5f);
    EXPECT_FLOAT_EQ(t.p1.x, 0.5f);
    EXPECT_FLOAT_EQ(t.p1.y, 1.0f);
    // The flip shows at the next setFrame, which swaps the two u values and leaves the cell the
    // same.
    a.m_flip = true;
    a.setFrame(5);
    t = a.getTexel();
    EXPECT_FLOAT_EQ(t.p0.x, 0.5f);
    EXPECT_FLOAT_EQ(t.p1.x, 0.25f);
    // Frame numbers wrap at the frame count: 10 % 8 = 2.
    a.setFrame(8 + 2);
    EXPECT_EQ(a.m_frame, 2);
}

TEST_F(SpriteTest, AnimationXmlNeedsItsChildAndRefusesEmptyGrids)
{
    KES::G_ANIMATION a;
    EXPECT_FALSE(a.loadXml(parse("<S><FILE>cards</FILE></S>")));
    KES::G_ANIMATION b;
    // Zero grid sizes and a zero frame count are raised to 1, so there is at least one cell and
    // one frame.
    ASSERT_TRUE(
        b.loadXml(parse("<S><ANIMATION grid='0 0' frames='0' fps='8' loop='false' reverese='0'/></S>")));
    EXPECT_EQ(b.m_grid, KES::KS_POINT(1, 1));
    EXPECT_EQ(b.m_frameCount, 1);
    EXPECT_FLOAT_EQ(b.m_frameRate, 8.0f);
    EXPECT_FALSE(b.m_loop);
    EXPECT_FALSE(b.m_reverese);
    EXPECT_EQ(b.update(1.0f), 0);
}

namespace
{
struct EndRule
{
    // In the table below, rows with reverese true count up from 0 and rows with it false count
    // down from 3.
    bool loop, pingPong, reverese;
    const char* frames; // frame shown by each update, '.' once play has ended
};

// Four frames, one frame per update. Each row follows the end rules for
// stepping past the last frame and past frame 0.
const EndRule kEndRules[] = {
    {true, true, true, "0123210123210"},   {true, true, false, "3210123210123"},
    {true, false, true, "0123012301230"},  {true, false, false, "3012301230123"},
    {false, true, true, "0123210......"},  {false, true, false, "3............"},
    {false, false, true, "0123........."}, {false, false, false, "3012301230123"},
};
} // namespace

TEST_F(SpriteTest, AnimationEndRules)
{
    // With pingPong the end frames show once per turn. Without loop it stops on reaching 0 again,
    // so a downward start shows just 3. Downward play without pingPong wraps from 0 to 3 even when
    // loop is false.
    for (const EndRule& r : kEndRules)
    {
        // Which frame each update showed is read back from the texel column.
        KES::G_ANIMATION b;
        b.m_frameCount = 4;
        // A frame lasts half a second here, yet an update of a whole second moves on by one frame,
        // not two.
        b.m_frameRate = 2.0f;
        b.m_grid = KES::KS_POINT(4, 1);
        // Four columns of 0.25 make the frame number u * 4; the 0.5 added below rounds it before
        // the cast.
        b.m_cellWidth = 0.25f;
        b.m_loop = r.loop;
        b.m_pingPong = r.pingPong;
        b.m_reverese = r.reverese;
        b.play(0.0f);
        std::string seen;
        for (size_t i = 0; i < std::strlen(r.frames); ++i)
            seen += b.update(1.0f) ? char('0' + int(b.getTexel().p0.x * 4.0f + 0.5f)) : '.';
        EXPECT_EQ(seen, r.frames) << "loop " << r.loop << " ping_pong " << r.pingPong << " reverese "
                                  << r.reverese;
    }
}

TEST_F(SpriteTest, AnimationTiming)
{
    KES::G_ANIMATION a;
    a.m_frameCount = 4;
    a.m_frameRate = 8.0f;
    a.play(0.0f);
    std::vector<int> shownAt;
    for (int i = 1; i <= 32; ++i)
        if (a.update(1.0f / 60.0f))
            shownAt.push_back(i);
    // A frame lasts 0.125 s: seven updates make 0.117 and the eighth 0.133. The excess is dropped
    // at each step; if it were carried over, the fourth frame would come at update 30.
    EXPECT_EQ(shownAt, (std::vector<int>{8, 16, 24, 32}));

    KES::G_ANIMATION delayed;
    delayed.m_frameCount = 4;
    // Frames of 0.01 s are shorter than one update, so the delay alone decides when the first one
    // shows.
    delayed.m_frameRate = 100.0f;
    delayed.play(0.5f);
    int firstShown = 0;
    for (int i = 1; i <= 60 && !firstShown; ++i)
        if (delayed.update(0.1f))
            firstShown = i;
    EXPECT_EQ(firstShown, 6); // 0.5 s counted down by the fifth update, the next one steps

    KES::G_ANIMATION still;
    still.play(0.0f);
    // With no time passed nothing is shown, and after stop even ten seconds bring no frame.
    EXPECT_EQ(still.update(0.0f), 0);
    still.stop();
    EXPECT_EQ(still.update(10.0f), 0);
}
