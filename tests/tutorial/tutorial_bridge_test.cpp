/*
 * Drives the tutorial bridge from both of its inputs, dispatcher events and plain texts, and
 * checks which steps open, complete and hide in answer. Each test calls load to build the steps
 * and the bridge, then sends events; the tutorial reports step changes to the bridge as its
 * delegate, they come back out on the dispatcher, and they land in m_events as short strings.
 * SetUp has to fill the shared context before load creates the bridge, whose constructor is given
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"
#include "game/logic/game_context_state.h"
#include "game/logic/game_events.h"
#include "game/logic/pack_list.h"
#include "game/logic/tutorial_object.h"

namespace
{

// Keeps the passed flag in memory, where a test can read whether the tutorial was finished.
struct FlagPlayer : KITutorialPlayer
{
    bool passed = false;
    bool isTutorialPassed() const override { return passed; }
    void setTutorialPassed(bool value) override { passed = value; }
};

// The bridge on the context's dispatcher, pack list and tutorial, with a
// listener that writes down the step events it republishes.
class TutorialBridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gContextState::State& state = gContextState::get();
        state.eventDispatcher = &m_dispatcher;
        state.tutorial = &m_tutorial;
        state.packList = &m_packs;
        // Binding hands over the fixture as the self pointer, which the static handlers cast back.
        bindGameEvent<kEventTutorialStepStarted>(m_listener, this, &TutorialBridgeTest::onStarted);
        bindGameEvent<kEventTutorialStepHidden>(m_listener, this, &TutorialBridgeTest::onHidden);
        bindGameEvent<kEventTutorialStepCompleted>(m_listener, this, &TutorialBridgeTest::onCompleted);
        bindGameEvent<kEventTutorialFinished>(m_listener, this, &TutorialBridgeTest::onFinished);
        m_dispatcher.addListener(&m_listener);
    }

    // The context is shared between tests while the objects it points to are members of this
    // fixture, so the pointers are cleared before those members are destroyed.
    void TearDown() override
    {
        gContextState::State& state = gContextState::get();
        state.eventDispatcher = nullptr;
        state.tutorial = nullptr;
        state.packList = nullptr;
    }

    // Steps of (open, compleat, hide) texts.
    void load(const std::vector<std::vector<std::string>>& steps)
    {
        // Each inner list must hold three texts. They enter the attributes unescaped, so a quote,
        // an ampersand or a < in one would break the XML.
        std::string xml = "<t>";
        for (const std::vector<std::string>& s : steps)
            xml += "<step open=\"" + s[0] + "\" compleat=\"" + s[1] + "\" hide=\"" + s[2] + "\"/>";
        ASSERT_TRUE(m_document.load_string((xml + "</t>").c_str()));
        m_tutorial.loadSteps(m_document.document_element(), nullptr);
        m_bridge = std::make_unique<gcTutorialObject>();
        m_tutorial.setDelegate(m_bridge.get());
        m_tutorial.setPlayer(&m_player);
    }

    static void onStarted(void* self, KCTutorialStep* step) { record(self, "6:", step); }
    static void onHidden(void* self, KCTutorialStep* step) { record(self, "7:", step); }
    static void onCompleted(void* self, KCTutorialStep* step) { record(self, "8:", step); }
    static void onFinished(void* self) { static_cast<TutorialBridgeTest*>(self)->m_events.push_back("9"); }
    // The step's index follows the prefix: step 1 starting reads "6:1". Prefix 7 stands for hidden
    // and 8 for completed; the finish has no step and is a bare "9".
    static void record(void* self, const char* id, KCTutorialStep* step)
    {
        static_cast<TutorialBridgeTest*>(self)->m_events.push_back(id + std::to_string(step->getIndex()));
    }

    // Members are destroyed in reverse order, so the bridge and the listener go while the
    // dispatcher and the tutorial still exist.
    KCEventDispatcher m_dispatcher;
    KCTutorialSequence m_tutorial;
    gPackList m_packs;
    FlagPlayer m_player;
    KES::gListener m_listener;
    pugi::xml_document m_document;
    std::unique_ptr<gcTutorialObject> m_bridge;
    std::vector<std::string> m_events;
};

} // namespace

TEST_F(TutorialBridgeTest, OneTextCompletesTheRunningStepAndOpensTheNext)
{
    load({{"level.show", "level.click", ""}, {"level.click", "level.use.joker", ""}});
    m_bridge->onEventText("level.click");
    EXPECT_TRUE(m_events.empty()) << "the first step opens on its own text only";
    m_dispatcher.send(kEventLevelShown);
    m_dispatcher.flushQueued();
    EXPECT_EQ(m_bridge->getCurrentStep(), m_tutorial.getStep(0));
    // This one text is step 0's compleat and step 1's open. The record is read without a flush, so
    // both changes happen inside send, completion first.
    m_dispatcher.send(kEventLevelClicked);
    EXPECT_EQ(m_events, (std::vector<std::string>{"6:0", "8:0", "6:1"}));
    EXPECT_EQ(m_bridge->getCurrentStep(), m_tutorial.getStep(1));

    m_dispatcher.send(kEventJokerUsed);
    m_dispatcher.flushQueued();
    EXPECT_EQ(m_events.back(), "9") << "the last step passes the tutorial";
    EXPECT_TRUE(m_player.passed);
    EXPECT_EQ(m_bridge->getCurrentStep(), nullptr);
}

TEST_F(TutorialBridgeTest, AnyMatchesEveryTextWindowTextsIncluded)
{
    load({{"any", "any", ""}, {"open.levels", "x", "click.levels.1|open.title"}, {"y", "z", ""}});
    // The text that opens step 0 also matches its compleat, yet the step still runs afterwards:
    // one text does not open and complete the same step. The next text completes it, and step 1
    // waits for its own open.levels.
    gcTutorialObject::onWindowEvent(m_bridge.get(), "close.title");
    EXPECT_EQ(m_tutorial.getCurrentIndex(), 0);
    gcTutorialObject::onWindowEvent(m_bridge.get(), "click.packs.1");
    EXPECT_EQ(m_tutorial.getLastFinishedIndex(), 0);
    gcTutorialObject::onWindowEvent(m_bridge.get(), "open.levels");
    EXPECT_EQ(m_tutorial.getCurrentIndex(), 1);
    gcTutorialObject::onWindowEvent(m_bridge.get(), "open.title");
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr) << "a hide text hides the step";
    EXPECT_EQ(m_tutorial.getLastFinishedIndex(), 0);
    EXPECT_EQ(m_events, (std::vector<std::string>{"6:0", "8:0", "6:1", "7:1"}));
}

TEST_F(TutorialBridgeTest, GameEventsBecomeTheirTexts)
{
    // Each step opens on the text of one event and completes on the next.
    load({{"level.show", "level.click", ""},
          {"level.click", "level.use.shuffle", ""},
          {"level.use.shuffle", "level.use.add_deck", ""},
          {"level.use.add_deck", "level.cards.select", ""},
          {"level.cards.select", "level.cards.compare", ""},
          {"level.cards.compare", "level.cards.compare", ""}});
    m_dispatcher.send(kEventLevelShown);
    m_dispatcher.flushQueued();
    m_dispatcher.send(kEventLevelClicked);
    // The payloads in this test are null, so the texts can depend only on which event was sent.
    m_dispatcher.sendIntVector(kEventReshuffle, nullptr);
    m_dispatcher.send(kEventAddDeckTakeDone);
    m_dispatcher.flushQueued();
    m_dispatcher.sendCard(kEventCardSelected, nullptr);
    // A removed pair and a card moved to the open pile give the same text: the first completes
    // step 4 and opens step 5, the second completes step 5, the last one.
    m_dispatcher.sendCardPair(kEventPairRemoved, nullptr, nullptr);
    EXPECT_EQ(m_tutorial.getCurrentIndex(), 5);
    m_dispatcher.sendCard(kEventCardToOpenPile, nullptr);
    EXPECT_TRUE(m_player.passed);
}

TEST_F(TutorialBridgeTest, LevelOpenedNamesTheLevelFirstThenThePack)
{
    // No pack is current here, so the pack's index reads -1.
    load({{"open.pack.3.level.-1", "x", ""}});
    m_packs.setCurrentLevel(3);
    // Level 3 fills the number after "pack" and the pack's -1 the number after "level", so this
    // text, with the two swapped, opens nothing.
    m_bridge->onEventText("open.pack.-1.level.3");
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr);
    m_dispatcher.send(kEventLevelOpened);
    m_dispatcher.flushQueued();
    EXPECT_EQ(m_tutorial.getCurrentIndex(), 0);
}
