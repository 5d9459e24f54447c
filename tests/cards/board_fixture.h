/*
 * Sets up a playable card board for GoogleTest, with a host object that answers for the rest of
 * the game and a simple automatic player. A test calls start() first, then loads a level, then
 * advances play with settle() or frame(). Clicks go through the board's hover test, the board's
 * events come back to the host's static handlers, and those count them or tell the deck to carry
 * out the move. The dispatcher and the rule live in the shared game context, so start() puts them
 * there and TearDown() takes them out again.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/random.h"
#include "engine/graphics/renderer.h"
#include "game/logic/card.h"
#include "game/logic/card_sheet.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_context_state.h"
#include "game/logic/game_events.h"
#include "game/logic/play_host.h"
#include "platform/gpu/null/null_device.h"

namespace cardtest
{

inline std::filesystem::path sampleResources()
{
    return std::filesystem::path(KES_SOURCE_DIR) / "sample" / "Resources";
}

inline std::filesystem::path settingsPath()
{
    return sampleResources() / "data" / "share" / "main" / "other" / "gameplay_settings.xml";
}

// What the gameplay controller and the game object do for the board in
// these tests: commands run at once, the add pile's action takes, an
// exhausted add pile recycles, and every event the tests look at is counted.
class TestHost : public gcPlayHost, public KES::gListener
{
  public:
    // The context must already hold a dispatcher here, since the last line registers the host with
    // it. start() therefore installs the dispatcher before it makes the host.
    explicit TestHost(gcGameBoard* board) : m_board(board)
    {
        bindGameEvent<kEventLevelComplete>(*this, this, &TestHost::onComplete);
        bindGameEvent<kEventAddDeckExhausted>(*this, this, &TestHost::onExhausted);
        bindGameEvent<kEventPairMatched>(*this, this, &TestHost::onMatched);
        bindGameEvent<kEventChainMoveLegal>(*this, this, &TestHost::onChainLegal);
        bindGameEvent<kEventLevelStarted>(*this, this, &TestHost::onStarted);
        bindGameEvent<kEventLevelOpened>(*this, this, &TestHost::onOpened);
        bindGameEvent<kEventLevelShown>(*this, this, &TestHost::onShown);
        bindGameEvent<kEventLevelClicked>(*this, this, &TestHost::onClicked);
        bindGameEvent<kEventPairRemoved>(*this, this, &TestHost::onPairRemoved);
        gGameContext::getEventDispatcher()->addListener(this);
    }

    // Every action is recorded, but just the take action has an effect, and it runs inside this
    // call instead of waiting for a later frame.
    void doAction(const std::string& action) override
    {
        actions.push_back(action);
        if (action == "level_take_from_add_deck" && m_board)
            m_board->cardsDeck().take();
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    bool isLevelLoaded() const override { return levelLoaded; }
    int getSlotsAmount() const override { return slots; }
    void returnJoker() override { ++jokersReturned; }

    static void onComplete(void* self) { ++static_cast<TestHost*>(self)->completed; }
    static void onStarted(void* self) { ++static_cast<TestHost*>(self)->started; }
    static void onOpened(void* self) { ++static_cast<TestHost*>(self)->opened; }
    static void onShown(void* self) { ++static_cast<TestHost*>(self)->shown; }
    static void onClicked(void* self) { ++static_cast<TestHost*>(self)->clicked; }
    // A refused recycle is what marks the game as lost. With recycleOnExhaust off the event is
    // counted and lost stays as it was.
    static void onExhausted(void* object)
    {
        TestHost* self = static_cast<TestHost*>(object);
        ++self->exhausted;
        if (self->recycleOnExhaust && self->m_board && !self->m_board->cardsDeck().recycle())
            self->lost = true;
    }
    // The removal happens inside the handler, so a test sees its result right after the second
    // click. With runCommands off the match is reported and the cards stay.
    static void onMatched(void* object, gcCard* a, gcCard* b)
    {
        TestHost* self = static_cast<TestHost*>(object);
        if (self->runCommands && self->m_board)
            self->m_board->deck().removePair(a, b);
    }
    static void onChainLegal(void* object, gcCard* card)
    {
        TestHost* self = static_cast<TestHost*>(object);
        if (self->runCommands && self->m_board)
            self->m_board->deck().moveToOpenPile(card);
    }
    static void onPairRemoved(void* object, gcCard* a, gcCard* b)
    {
        TestHost* self = static_cast<TestHost*>(object);
        self->removedPairs.push_back({a, b});
        if (self->autoPairOnBonus && (a->isBonus() || b->isBonus()) && self->m_board)
        {
            // Cleared before the call because autoPair() can remove a pair and so enter this
            // handler again; a bonus card in that pair would otherwise start another round.
            self->autoPairOnBonus = false;
            self->m_board->autoPair();
        }
    }

    // Borrowed from the fixture, which owns the board. The handlers that use it check for null
    // first.
    gcGameBoard* m_board = nullptr;
    bool levelLoaded = false;
    bool runCommands = true;
    bool recycleOnExhaust = true;
    bool autoPairOnBonus = false;
    bool lost = false;
    // start() overwrites this with 1 under the chain rule and 2 otherwise.
    int slots = 2;
    int completed = 0;
    int started = 0;
    int opened = 0;
    int shown = 0;
    int clicked = 0;
    int exhausted = 0;
    int jokersReturned = 0;
    std::vector<std::string> actions;
    std::vector<std::string> sounds;
    std::vector<std::pair<gcCard*, gcCard*>> removedPairs;
};

// The game context's dispatcher and rule, the null renderer, the pointer and
// a card sheet of the sample's size, as the game sets them up before a level.
class BoardFixture : public ::testing::Test
{
  protected:
    void SetUp() override {}

    // The order matters: the dispatcher goes into the context before the board and host exist, the
    // board before the host that points to it, and the host is installed before settings and slots
    // are read. A second call without TearDown() in between would save the test's own rule as the
    // one to restore.
    void start(int rule, bool withRenderer = true)
    {
        // A fixed step makes frame counts mean time: the 3600 frames settle() allows are 60
        // seconds of play.
        gFrameTime = 1.0f / 60.0f;
        // A test that wants another deal changes the seed member before it calls start().
        KCRandom::instance()->setSeed(seed);
        gContextState::State& s = gContextState::get();
        m_savedRule = s.ruleMode;
        s.ruleMode = rule;
        s.inputLocked = false;
        m_dispatcher = std::make_unique<KCEventDispatcher>();
        s.eventDispatcher = m_dispatcher.get();
        if (withRenderer)
        {
            // Has to come before init(), so that the renderer comes up on the null device and
            // needs no window or graphics card.
            plat::gpu::forceNullBackend(true);
            m_renderer = std::make_unique<KCRenderer>();
            // A failed ASSERT leaves start() alone, not the test that called it.
            ASSERT_EQ(m_renderer->init(nullptr, 0.1f, 0.0f), 1);
            m_sheetTexture = m_renderer->createTexture(84 * 13, 116 * 6);
        }
        else
        {
            // Without a renderer just the sheet's size is supplied: 84 * 13 = 1092 wide and 116 *
            // 6 = 696 high. frame() then skips drawing.
            m_fakeTexture.width = 84 * 13;
            m_fakeTexture.height = 116 * 6;
            m_sheetTexture = &m_fakeTexture;
        }
        m_input = std::make_unique<KCInput>();
        m_sheet.setTexture(m_sheetTexture);
        m_board = std::make_unique<gcGameBoard>(&m_sheet);
        m_host = std::make_unique<TestHost>(m_board.get());
        gcPlayHost::install(m_host.get());
        loadSettings();
        // Set before refreshSlotCount(), so the deck is refreshed with the number that fits the
        // rule.
        m_host->slots = rule == gcDeck::kChainRule ? 1 : 2;
        m_board->cardsDeck().refreshSlotCount();
    }

    // Takes things down from the users to what they use: the host is uninstalled before it is
    // destroyed, and the context lets go of the dispatcher before that is freed. Running it twice
    // does no harm, because resetting an empty pointer does nothing; one test calls it by hand
    // between cases.
    void TearDown() override
    {
        gcPlayHost::install(nullptr);
        m_board.reset();
        m_host.reset();
        gContextState::State& s = gContextState::get();
        s.eventDispatcher = nullptr;
        s.ruleMode = m_savedRule;
        s.inputLocked = false;
        m_dispatcher.reset();
        m_input.reset();
        m_renderer.reset();
        // These settings are set on the gcCard class and not on a board, so they would carry over
        // into the next test.
        gcCard::setShakeSettings(gcShakeSettings());
    }

    void loadSettings()
    {
        ASSERT_TRUE(m_settings.load_file(settingsPath().c_str())) << settingsPath();
        const pugi::xml_node root = m_settings.document_element();
        m_board->loadSettingsFrom(root);
        m_board->cardsDeck().loadSettingsFrom(root.child("cards_deck"));
        // The back pictures take their size from their textures, which
        // these tests never load.
        m_board->cardsDeck().addPile().backPicture().setSize(84.0f, 116.0f);
    }

    // A level file of the sample packs, or XML text.
    pugi::xml_node loadLevelFile(const std::string& pack, const std::string& file)
    {
        const std::filesystem::path path = sampleResources() / pack / file;
        EXPECT_TRUE(m_level.load_file(path.c_str())) << path;
        // The node is a handle into m_level, so it stays valid until the next level is loaded into
        // that document.
        return m_level.document_element();
    }
    pugi::xml_node parseLevel(const std::string& text)
    {
        // EXPECT and not ASSERT, because GoogleTest's fatal checks work only in functions
        // returning void. After a failed parse the caller still gets a node back.
        EXPECT_TRUE(m_level.load_string(text.c_str())) << text;
        return m_level.document_element();
    }

    bool loadLevel(const pugi::xml_node& level)
    {
        // The host reports no level while the board is loading. Afterwards it reports one even if
        // loading failed, so callers must check the result.
        m_host->levelLoaded = false;
        const bool ok = m_board->loadLevel(level);
        m_host->levelLoaded = true;
        return ok;
    }

    // One frame of the game: hover test, update, draw, then the queue.
    void frame()
    {
        m_board->hoverTest();
        m_board->update();
        if (m_renderer && m_renderer->beginFrame() == 1)
        {
            m_board->draw();
            m_renderer->endFrame();
        }
        // Flushed last, so events queued by this frame's update go out in the same frame.
        m_dispatcher->flushQueued();
    }

    // A card that is waiting for its flight counts as well as one in the air; otherwise settle()
    // could stop between two flights.
    bool anythingFlies() const
    {
        if (m_board->flightsBusy())
            return true;
        for (const gcCard* card : m_board->deck().getCards())
            if (card->isFlying() || card->queuedFlights() > 0)
                return true;
        return false;
    }

    // Runs frames until every card has landed (and a few more so queued
    // events go out); false when that takes longer than a minute of play.
    bool settle(int limit = 3600)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (!anythingFlies())
            {
                frame();
                frame();
                // Looks again because the events sent in the two extra frames may start new
                // flights. In that case the result is false although the limit was not reached.
                return !anythingFlies();
            }
            frame();
        }
        return false;
    }

    // Uses the card's present position, so a card in mid-flight is aimed at where it is now and
    // not where it will land.
    void pointAt(const gcCard* card)
    {
        const KES::KS_VECTOR3f& p = card->transform().position;
        m_input->m_pointer = KES::KS_POINT(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    int clickAt(const gcCard* card, int button = 1)
    {
        pointAt(card);
        // click() takes no position, so the hover test has to run after the pointer moves and
        // before the click.
        m_board->hoverTest();
        return m_board->click(button);
    }

    int clickAddPile()
    {
        gcCardPile& pile = m_board->cardsDeck().addPile();
        KES::KS_POINTf p = pile.get("position").m_point;
        // Aims at the top card if there is one and at the pile's own place if it is empty, since
        // playMove() clicks an empty pile too.
        if (const gcCard* top = pile.top())
            p = top->transform().getPositionXY();
        m_input->m_pointer = KES::KS_POINT(int(std::lround(p.x)), int(std::lround(p.y)));
        m_board->hoverTest();
        return m_board->click(1);
    }

    gcCard* card(int id) const { return m_board->deck().findCard(id); }

    // The cards a click can reach now: open board cards showing their faces
    // and, under the pairs rule, the slots' top cards.
    std::vector<gcCard*> reachable() const
    {
        std::vector<gcCard*> out;
        for (gcCard* c : m_board->drawList())
            if (c->isOpen() && !c->isRemoved() && c->isFaceShowing())
                out.push_back(c);
        // Under the chain rule the slot holds the open card, which others are played onto, so it
        // is left out.
        if (m_board->deck().getRule() == gcDeck::kPairsRule)
            for (gcCard* c : m_board->cardsDeck().topCards())
                if (!c->isRemoved())
                    out.push_back(c);
        return out;
    }

    // Cards that would open when this one leaves the board.
    int uncovers(const gcCard* c) const
    {
        int n = 0;
        for (int id : c->getInfo().under)
            if (const gcCard* below = card(id))
                if (below->getInfo().over.size() == 1)
                    ++n;
        return n;
    }

    // True when the card lies on a card of its own rank still in play: it
    // must leave with one of the others before they are spent.
    bool coversItsRank(const gcCard* c) const
    {
        for (int id : c->getInfo().under)
            if (const gcCard* below = card(id))
                if (!below->isRemoved() && below->getValue() % 13 == c->getValue() % 13)
                    return true;
        return false;
    }

    // Plays one move the way a careful player would; false when stuck for
    // good (nothing to match, the add pile exhausted and no pass left).
    bool playMove()
    {
        std::vector<gcCard*> open = reachable();
        gcDeck& deck = m_board->deck();
        auto isSlotCard = [this](const gcCard* c) { return !m_board->isLevelCard(c); };
        if (deck.getRule() == gcDeck::kPairsRule)
        {
            int best = -1;
            gcCard* first = nullptr;
            gcCard* second = nullptr;
            // Starting j after i looks at each pair once and never matches a card with itself.
            for (size_t i = 0; i < open.size(); ++i)
                for (size_t j = i + 1; j < open.size(); ++j)
                {
                    if (!deck.isMatch(open[i], open[j]))
                        continue;
                    // Opening cards first: it shows more of the deal before
                    // a rank's last partners are spent.
                    const int score = 1000 * (int(coversItsRank(open[i])) + int(coversItsRank(open[j]))) +
                                      100 * (uncovers(open[i]) + uncovers(open[j])) +
                                      10 * (int(isSlotCard(open[i])) + int(isSlotCard(open[j]))) +
                                      int(open[i]->isSpecial()) + int(open[j]->isSpecial());
                    // Any match beats the starting -1, and on a tie the pair found first stays. A
                    // plain card that uncovers one card, paired with a special board card that
                    // uncovers none, scores 100 + 1 = 101, ahead of a pair that scores 1 for a
                    // special card alone.
                    if (score > best)
                    {
                        best = score;
                        first = open[i];
                        second = open[j];
                    }
                }
            if (first)
            {
                // The first click selects a card and the second completes the pair; the host's
                // handler then removes both.
                clickAt(first);
                clickAt(second);
                return true;
            }
        }
        else
        {
            const gcCard* openCard = deck.getOpenCard();
            gcCard* best = nullptr;
            int bestScore = -1;
            for (gcCard* c : open)
            {
                if (!deck.isMatch(openCard, c))
                    continue;
                // Looks one move ahead: counts the cards that could be played once c is the open
                // card. Cards that c would uncover are not among them.
                int follow = 0;
                for (const gcCard* other : open)
                    if (other != c && deck.isMatch(c, other))
                        ++follow;
                // A special card that uncovers one card and leaves two follow-ups scores 100 + 10
                // + 2 = 112.
                const int score = 100 * int(c->isSpecial()) + 10 * uncovers(c) + follow;
                if (score > bestScore)
                {
                    bestScore = score;
                    best = c;
                }
            }
            if (best)
            {
                clickAt(best);
                return true;
            }
        }
        // Nothing matches, so turn to the add pile. The count taken before the click shows whether
        // this click exhausted it.
        const int before = m_host->exhausted;
        clickAddPile();
        if (m_host->lost)
            return false;
        // Stuck means that the click exhausted the pile, no cards came back to it and none are on
        // their way.
        return !(m_host->exhausted > before && m_board->cardsDeck().addPile().count() == 0 &&
                 !anythingFlies());
    }

    // Plays the loaded level until it is won or stuck. Each move waits for
    // the flights to land, as a player has to.
    bool playToWin(int moveLimit = 400)
    {
        // The cards of a fresh deal may still be flying, and playMove() expects them to have
        // landed.
        if (!settle())
            return false;
        // The move limit ends a game that keeps recycling the add pile without getting anywhere.
        for (int move = 0; move < moveLimit && !m_board->isComplete(); ++move)
        {
            if (!playMove())
                break;
            if (!settle())
                return false;
        }
        return m_board->isComplete();
    }

    uint32_t seed = 1;
    int m_savedRule = 0;
    std::unique_ptr<KCEventDispatcher> m_dispatcher;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCInput> m_input;
    KES::KS_TEXTURE m_fakeTexture;
    KES::KS_TEXTURE* m_sheetTexture = nullptr;
    // The board keeps using this sheet by pointer, so it is declared before m_board and is
    // destroyed after it.
    gcCardSheet m_sheet;
    std::unique_ptr<gcGameBoard> m_board;
    std::unique_ptr<TestHost> m_host;
    // Kept apart from m_level, so that loading a level does not invalidate the settings nodes.
    pugi::xml_document m_settings;
    pugi::xml_document m_level;
};

} // namespace cardtest
