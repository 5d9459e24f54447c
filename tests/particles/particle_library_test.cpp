/*
 * Loads small effect documents into a particle library and checks what is kept, how the XML values
 * arrive in the systems, and what reaches the device when the effects are drawn. The fixture
 * writes the image and font files, fixes the frame time and wraps the usual path: load,
 * acquireTextures, start, a number of updates, then one drawn frame whose records the test reads.
 * Tests that acquire textures release them again before they end. The last test needs none of this
 * and works on the registry of particle kinds directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <pugixml.hpp>

#include "engine/graphics/mesh.h"
#include "engine/graphics/particle_impact.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles_font.h"
#include "engine/graphics/particles_sprite.h"
#include "tests/widgets/widget_test_support.h"

using KES::KC_APARTICLE_SYSTEM;

namespace
{

// An effect element: kind, system attributes, then any further children.
std::string effect(const std::string& name, const std::string& type, const std::string& system,
                   const std::string& rest)
{
    // The attribute values stand in single quotes, so none of the arguments may contain one. The
    // rest goes in unescaped, as siblings that follow the system element.
    return "<effect name='" + name + "'><system type='" + type + "' " + system + "/>" + rest + "</effect>";
}

// At 100 per second a particle is due every 0.01 s, which is less than a frame of 1/60 s, and one
// is born per frame while there is room. With a life of 5 s none dies within 300 frames, so after
// n frames the tests can expect n live particles, up to count_max.
const char* const kEmitter = "<emitter name='e'><emission><direction value='90'/><spread value='0'/>"
                             "<per_second value='100'/></emission>"
                             "<particle><life_time min='5' max='5'/><speed min='100' max='100'/></particle>"
                             "<size start_x='8' start_y='8' end_x='8' end_y='8'/>"
                             "<color start='FFFFFFFF' end='80FFFFFF'/></emitter>";
const char* const kSpriteTexture = "<texture image='fx.tga'/>";
const char* const kFont = "<font xml='digits.xml' image='digits.tga'/>";

class Effects : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        writeFile("fx.tga", makeTga(64, 32, [](int, int) { return 0xFFFFFFFFu; }));
        writeFile("digits.tga", makeTga(64, 64, [](int, int) { return 0xFFFFFFFFu; }));
        // Only these three characters have glyphs, so a text used in a drawing test has to be made
        // of them.
        writeFile("digits.xml", makeFontXml(16, 64, 64,
                                            {{'1', 0, 0, 8, 12, 0, 0, 9},
                                             {'2', 8, 0, 8, 12, 0, 0, 9},
                                             {'%', 16, 0, 8, 12, 0, 0, 9}}));
        startManager();
        // updateAll takes no time argument, so the frame length is fixed here for all the tests of
        // the fixture.
        gFrameTime = 1.0f / 60.0f;
    }
    // The document is a member, so its nodes stay valid after this returns. A failed ASSERT leaves
    // only this helper and not the test that called it.
    void load(const std::string& effects)
    {
        ASSERT_TRUE(m_doc.load_string(("<effects>" + effects + "</effects>").c_str()));
        // True is expected even when some of the effects are dropped, as several tests load bad
        // ones on purpose.
        EXPECT_TRUE(m_library.load(m_doc.first_child()));
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_library.updateAll();
    }
    // Clearing the records first makes the result the count of this one frame. The records are
    // left in place afterwards, so a test can go on to look at the draws themselves.
    int drawCalls()
    {
        device()->clearRecords();
        EXPECT_EQ(m_renderer->beginFrame(), 1);
        m_library.drawAll();
        m_renderer->endFrame();
        return int(device()->draws().size());
    }

    pugi::xml_document m_doc;
    // gtest runs TearDown before it destroys the fixture, so the library is still alive at that
    // point. This is why the tests give their textures back themselves instead of leaving it to
    // the destructor.
    KCParticleLibrary m_library;
};

} // namespace

TEST_F(Effects, LibraryKeepsWellFormedEffectsOfKnownKindsFirstOneWins)
{
    // Eight effects go in and two stay. The second "a" is a duplicate, "b" has an unknown kind,
    // "c" has no emitter, "d" has no system, "e" has no texture and "f" names a font file that
    // does not exist.
    load(effect("a", "sprite", "count_max='3' loop='1'", std::string(kEmitter) + kSpriteTexture) +
         effect("a", "font", "count_max='9'", std::string(kEmitter) + kFont) +
         effect("b", "smoke", "count_max='3'", std::string(kEmitter) + kSpriteTexture) +
         effect("c", "sprite", "count_max='3'", kSpriteTexture) + "<effect name='d'><emitter/>" +
         kSpriteTexture + "</effect>" + effect("e", "sprite", "count_max='3'", "<emitter/>") +
         effect("f", "font", "count_max='3'", std::string(kEmitter) + "<font xml='missing.xml' image='x'/>") +
         effect("g", "font", "count_max='2'", std::string(kEmitter) + kFont));
    EXPECT_EQ(m_library.effectCount(), 2u);
    ASSERT_TRUE(m_library.hasEffect("a"));
    EXPECT_STREQ(m_library.getEffect("a")->kindName(), "sprite");
    // The second "a" asks for 9 and for a font, so a count of 3 shows that it replaced nothing.
    EXPECT_EQ(m_library.getEffect("a")->getSystem()->getCountMax(), 3);
    for (const char* dropped : {"b", "c", "d", "e", "f", "nothing"})
    {
        EXPECT_FALSE(m_library.hasEffect(dropped)) << dropped;
        EXPECT_EQ(m_library.getEffect(dropped), nullptr) << dropped;
    }
    // "g" comes last, after the dropped ones, so a bad effect does not end the loading of those
    // behind it.
    EXPECT_NE(dynamic_cast<KCParticlesFont*>(m_library.getEffect("g")), nullptr);
    // Unknown names do nothing.
    m_library.start("nothing");
    m_library.stop("nothing");
    EXPECT_FALSE(m_library.load(pugi::xml_node()));
}

TEST_F(Effects, SystemAndEmitterComeFromTheXmlWithDefaultsWithoutEmission)
{
    // "full" sets nearly every attribute but leaves out the sizes and gives one unreadable colour,
    // "plain" has an emitter without an emission element, and "other_impact" has an impact type
    // that creates no object.
    load(effect(
             "full", "sprite",
             "name='s' loop='true' position='12 34' emission_time='1.5' emission_delay='0.25' count_max='7' "
             "frame_count='8' row='2' col='4' frame_per_second='12'",
             std::string("<emitter name='em'><emission><direction value='45'/><spread value='10'/>"
                         "<per_second value='30'/></emission>"
                         "<particle><acceleration_tangential min='180' max='90'/></particle>"
                         "<color start='zz' end='0x80FF0000'/></emitter>"
                         "<impact type='1' name='m' attraction='250' position='5 6'/>") +
                 kSpriteTexture) +
         effect("plain", "sprite", "count_max='1'", std::string("<emitter name='bare'/>") + kSpriteTexture) +
         effect("other_impact", "sprite", "count_max='1'",
                std::string("<emitter/><impact type='2' attraction='5'/>") + kSpriteTexture));
    ASSERT_EQ(m_library.effectCount(), 3u);
    KC_APARTICLE_SYSTEM* s = m_library.getEffect("full")->getSystem();
    EXPECT_EQ(s->getName(), "s");
    EXPECT_TRUE(s->getLoop());
    EXPECT_EQ(s->getPosition(), KES::KS_POINTf(12.0f, 34.0f));
    EXPECT_FLOAT_EQ(s->getEmissionTime(), 1.5f);
    EXPECT_FLOAT_EQ(s->getEmissionDelay(), 0.25f);
    EXPECT_EQ(s->getCountMax(), 7);
    EXPECT_EQ(s->getFrameCount(), 8);
    EXPECT_EQ(s->getRows(), 2);
    EXPECT_EQ(s->getColumns(), 4);
    EXPECT_EQ(s->getFrameRate(), 12);
    const KS_APARTICLE_PARAMS& p = s->getParams();
    EXPECT_EQ(p.name, "em");
    EXPECT_FLOAT_EQ(p.direction, 45.0f);
    EXPECT_FLOAT_EQ(p.spread, 10.0f);
    EXPECT_FLOAT_EQ(p.perSecond, 30.0f);
    // The file gives 180 degrees and the parameter holds radians, unlike the direction above,
    // which stays in degrees. The minimum is also kept as written although it is larger than the
    // maximum of 90.
    EXPECT_FLOAT_EQ(p.tangentialMin, 3.14159265f);
    // With "emission" present a missing value reads as 0, and a colour
    // that is not hexadecimal reads as white.
    EXPECT_EQ(p.startSize, KES::KS_POINTf(0.0f, 0.0f));
    EXPECT_EQ(p.startColor, KES::KS_COLORf(1.0f, 1.0f, 1.0f, 1.0f));
    // The 0x prefix is accepted, and the leading 80 is the alpha.
    EXPECT_EQ(p.endColor.toUint32(), 0x80FF0000u);
    auto* magnet = dynamic_cast<KES::KC_APARTICLE_IMPACT_MAGNET*>(s->getImpact());
    ASSERT_NE(magnet, nullptr);
    // The effect and its system hand out the same impact object, so a change made through one is
    // seen through the other.
    EXPECT_EQ(magnet, m_library.getEffect("full")->getImpact());
    EXPECT_EQ(magnet->m_name, "m");
    EXPECT_FLOAT_EQ(magnet->getAttraction(), 250.0f);
    EXPECT_EQ(magnet->getPosition(), KES::KS_POINTf(5.0f, 6.0f));

    // Without an emission element the parameters keep their defaults, a size of 32 and a rate of 1
    // per second, where the effect above read its missing size as 0.
    const KS_APARTICLE_PARAMS& d = m_library.getEffect("plain")->getSystem()->getParams();
    EXPECT_EQ(d.name, "bare");
    EXPECT_FLOAT_EQ(d.perSecond, 1.0f);
    EXPECT_EQ(d.startSize, KES::KS_POINTf(32.0f, 32.0f));
    EXPECT_EQ(d.endColor, KES::KS_COLORf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(m_library.getEffect("other_impact")->getSystem()->getImpact(), nullptr);
}

TEST_F(Effects, UnreadableNumbersAndCountsAreHeld)
{
    // Two rules apply here. Values that are not finite are read as 0, while finite ones that are
    // too large are cut to the limit with their sign kept: a minimum speed of -inf becomes 0, but
    // a rate of -1e20 becomes -kParticleValueLimit.
    load(effect("nan", "sprite", "count_max='-5' position='nan inf' emission_time='inf'",
                "<emitter><emission><direction value='nan'/><per_second value='-1e20'/></emission>"
                "<particle><speed min='-inf' max='1e30'/></particle></emitter>" +
                    std::string(kSpriteTexture)) +
         effect("huge", "sprite", "count_max='2000000000'", std::string(kEmitter) + kSpriteTexture));
    // Bad numbers do not cost an effect its place in the library, since both are still there.
    ASSERT_EQ(m_library.effectCount(), 2u);
    KC_APARTICLE_SYSTEM* s = m_library.getEffect("nan")->getSystem();
    // A negative count ends as 0, so this effect has no room for a particle.
    EXPECT_EQ(s->getCountMax(), 0);
    EXPECT_EQ(s->getPosition(), KES::KS_POINTf(0.0f, 0.0f));
    EXPECT_EQ(s->getEmissionTime(), 0.0f);
    EXPECT_EQ(s->getParams().direction, 0.0f);
    EXPECT_EQ(s->getParams().perSecond, -kParticleValueLimit);
    EXPECT_EQ(s->getParams().speedMin, 0.0f);
    EXPECT_EQ(s->getParams().speedMax, kParticleValueLimit);
    // 2000000000 still fits an int, so it is the cap that holds it and not a failed conversion.
    EXPECT_EQ(m_library.getEffect("huge")->getSystem()->getCountMax(), KC_APARTICLE_SYSTEM::kCountLimit);
}

TEST_F(Effects, StartAndStopFollowTheState)
{
    // Two frames last about 0.033 s, far less than the emission time of 10 s, so the system cannot
    // stop by itself before the test stops it.
    load(effect("a", "sprite", "count_max='4' emission_time='10'", std::string(kEmitter) + kSpriteTexture));
    KCParticles* a = m_library.getEffect("a");
    // start and stop return 1 when they change the state and 0 when there is nothing to change.
    EXPECT_EQ(a->start(), 1);
    frames(2);
    const float elapsed = a->getSystem()->getElapsed();
    // Starting again while running must leave the clock alone, which is why the elapsed time is
    // compared exactly.
    EXPECT_EQ(a->start(), 0);
    EXPECT_EQ(a->getSystem()->getElapsed(), elapsed);
    m_library.stop("a");
    EXPECT_EQ(a->getSystem()->getState(), KC_APARTICLE_SYSTEM::kStopped);
    EXPECT_EQ(a->stop(), 0);
    m_library.start("a");
    EXPECT_EQ(a->getSystem()->getState(), KC_APARTICLE_SYSTEM::kRunning);
    // A start after a stop does reset the clock to 0.
    EXPECT_EQ(a->getSystem()->getElapsed(), 0.0f);
    a->setPosition(7.0f, 8.0f);
    EXPECT_EQ(a->getPosition(), KES::KS_POINTf(7.0f, 8.0f));
}

TEST_F(Effects, TexturesAreTakenAtStartAndGivenBack)
{
    load(effect("font", "font", "count_max='1'", std::string(kEmitter) + kFont) +
         effect("sprite", "sprite", "count_max='1'", std::string(kEmitter) + kSpriteTexture));
    auto* font = static_cast<KCParticlesFont*>(m_library.getEffect("font"));
    auto* sprite = static_cast<KCParticlesSprite*>(m_library.getEffect("sprite"));
    // A loaded effect draws with the default texture until its own one is acquired.
    EXPECT_EQ(font->textMesh().getTexture(), defaultTexture());
    EXPECT_EQ(sprite->quad().getTexture(), defaultTexture());
    // Loading has already brought in the font description, as its entry exists, but no reference
    // to it is held afterwards.
    EXPECT_EQ(m_manager->findEntry("digits.xml")->m_referenceCount, 0);

    m_library.acquireTextures();
    EXPECT_NE(font->textMesh().getTexture(), defaultTexture());
    EXPECT_NE(sprite->quad().getTexture(), defaultTexture());
    EXPECT_EQ(m_manager->findEntry("digits.tga")->m_referenceCount, 1);
    EXPECT_EQ(m_manager->findEntry("fx.tga")->m_referenceCount, 1);
    // A second acquire takes nothing more.
    EXPECT_FALSE(font->acquireTextures());
    // The answer to a repeated call depends on the kind: the font effect returns false and the
    // sprite effect true. Neither value tells whether a reference was added, so the count is
    // checked as well.
    EXPECT_TRUE(sprite->acquireTextures());
    EXPECT_EQ(m_manager->findEntry("fx.tga")->m_referenceCount, 1);

    m_library.releaseTextures();
    EXPECT_EQ(font->textMesh().getTexture(), defaultTexture());
    EXPECT_EQ(sprite->quad().getTexture(), defaultTexture());
    EXPECT_EQ(m_manager->findEntry("digits.tga")->m_referenceCount, 0);
    EXPECT_EQ(m_manager->findEntry("fx.tga")->m_referenceCount, 0);
}

TEST_F(Effects, AllParticlesOfASpriteEffectAreOneDrawCall)
{
    load(effect("burst", "sprite", "count_max='40' loop='1'",
                std::string(kEmitter) + "<texture image='fx.tga' multyply='1'/>"));
    m_library.acquireTextures();
    m_library.start("burst");
    frames(30);
    auto* burst = static_cast<KCParticlesSprite*>(m_library.getEffect("burst"));
    // One particle per frame for 30 frames, still below the maximum of 40.
    ASSERT_EQ(burst->getSystem()->getLiveCount(), 30);
    EXPECT_EQ(drawCalls(), 1);
    const auto& draw = device()->draws().front();
    // Each particle is a quad of 4 vertices and 6 indices, so the single draw holds 120 vertices
    // and 180 indices.
    EXPECT_EQ(draw.vertexCount, 30 * 4);
    EXPECT_EQ(draw.indexCount, 30 * 6);
    // Additive blending and the anisotropic filter code in the word.
    EXPECT_EQ(burst->quad().m_stateWord & 0x4u, 0x4u);
    EXPECT_EQ(burst->quad().m_stateWord & 0xF0u, 0x30u);
    m_library.releaseTextures();
}

TEST_F(Effects, SpriteParticlesAreCentredSizedAndCutFromTheirWindow)
{
    // A 2 x 2 grid in the left half of the texture, stored turned.
    load(effect("grid", "sprite", "count_max='1' loop='1' position='100 200' frame_count='4' row='2' col='2'",
                std::string(kEmitter) +
                    "<texture image='fx.tga' texX1='0' texY1='0' texX2='0.5' texY2='1' tex_rotate='1'/>"));
    m_library.acquireTextures();
    m_library.start("grid");
    // A single frame is enough, and more would spoil the numbers below: the particle is born at
    // the end of the step, so it has neither moved at its speed of 100 nor left frame 0.
    frames(1);
    EXPECT_EQ(drawCalls(), 1);
    const auto& draw = device()->draws().front();
    // The record holds raw bytes. The size must be exactly four vertices before the cast,
    // otherwise the reads below could run past the end.
    ASSERT_EQ(draw.vertices.size(), 4 * sizeof(KES::KS_VERTEX));
    const auto* v = reinterpret_cast<const KES::KS_VERTEX*>(draw.vertices.data());
    // 8 x 8 around the particle, born where the system stands.
    const float y = 200.0f;
    // Half of the size of 8 lies on each side of the centre, so x runs from 100 - 4 = 96 to 100 +
    // 4 = 104. Corner 0 is the top left and corner 2 the bottom right.
    EXPECT_NEAR(v[0].x, 96.0f, 1e-3f);
    EXPECT_NEAR(v[0].y, y - 4.0f, 1e-3f);
    EXPECT_NEAR(v[2].x, 104.0f, 1e-3f);
    EXPECT_NEAR(v[2].y, y + 4.0f, 1e-3f);
    // Frame 0 is the grid's first cell, read from the turned window: the
    // quad's top left takes the window's bottom left of that cell.
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    // The window is 0.5 wide and 1 high, so a cell of the 2 x 2 grid is 0.25 by 0.5. Because the
    // image is turned, going from corner 0 to corner 1 changes v from 1 to 0.5, and only the way
    // to corner 2 changes u, from 0 to 0.25.
    EXPECT_FLOAT_EQ(v[1].u, 0.0f);
    EXPECT_FLOAT_EQ(v[1].v, 0.5f);
    EXPECT_FLOAT_EQ(v[2].u, 0.25f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
    // Colour is the particle's, start colour opaque white.
    EXPECT_EQ(v[0].color.argb & 0xFF000000u, 0xFF000000u);
    m_library.releaseTextures();
}

TEST_F(Effects, TextParticlesDrawTheirTextAsItStands)
{
    load(effect("score", "font", "count_max='5' loop='1'", std::string(kEmitter) + kFont));
    auto* score = static_cast<KCParticlesFont*>(m_library.getEffect("score"));
    // The text goes in as narrow characters and is kept as wide ones. The "%" at the end would be
    // lost or misread if the text were ever used as a printf format.
    score->setText("12%");
    EXPECT_EQ(score->fontSystem()->getText(), L"12%");
    m_library.acquireTextures();
    m_library.start("score");
    frames(3);
    ASSERT_EQ(score->getSystem()->getLiveCount(), 3);
    EXPECT_EQ(drawCalls(), 1);
    // Three characters per particle, the "%" among them.
    EXPECT_EQ(device()->draws().front().indexCount, 3 * 3 * 6);
    m_library.releaseTextures();
}

TEST(ParticleKinds, RegistryCreatesTheBuiltInKindsAndTakesReplacements)
{
    // createParticles hands over a new object that the caller has to delete.
    KCParticles* sprite = createParticles("sprite");
    KCParticles* font = createParticles("font");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(sprite->kindName(), "sprite");
    EXPECT_STREQ(font->kindName(), "font");
    // Names are matched with their case, and an unknown one gives null.
    EXPECT_EQ(createParticles("Sprite"), nullptr);
    delete sprite;
    delete font;

    const KCParticlesCreator creator = registerParticlesFont("glyphs");
    KCParticles* glyphs = createParticles("glyphs");
    ASSERT_NE(glyphs, nullptr);
    // The kind name comes from the class and not from the name it was registered under.
    EXPECT_STREQ(glyphs->kindName(), "font");
    delete glyphs;
    // Registering a name again replaces its creator, so the next object made as "glyphs" is a
    // sprite effect. The two functions return different creators.
    EXPECT_EQ(registerParticlesSprite("glyphs") == creator, false);
    glyphs = createParticles("glyphs");
    EXPECT_STREQ(glyphs->kindName(), "sprite");
    delete glyphs;
}
