#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/random.h"
#include "fuzz/registry.h"
#include "game/logic/card.h"
#include "game/logic/card_pile.h"
#include "game/logic/card_sheet.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context_state.h"
#include "game/logic/game_events.h"
#include "game/logic/play_host.h"

namespace
{
// The board part of the gameplay settings the game ships with: real flight
// times, so a level plays out over the frames it would take in the game.
const char kSettings[] = R"(<gameplay_settings>
  <cards_board>
    <fly_pair time="0.45" turnover="0 1 0" delayminmax="0 0.05"/>
    <fly_all time="0.5" turnover="0 0 0" delayminmax="0 0.3"/>
  </cards_board>
  <gameprocess><transform>0 40 0 0 0 0 0 0 0 1 1 1</transform></gameprocess>
  <cards_deck>
    <property pos="512 690" offset_slots="110 0" offset_between_slots="96 0"/>
    <deck>
      <fly_property time="0.35" turnover="0 1 0" delayminmax="0 0"/>
      <params><param key="max_draw_cards" value="3"/><param key="shift_one" value="2 -2"/>
        <param key="is_face" value="false"/></params>
    </deck>
    <slot>
      <fly_property time="0.35" turnover="0 1 0" delayminmax="0 0"/>
      <params><param key="max_draw_cards" value="1"/><param key="is_face" value="true"/></params>
    </slot>
    <abyss>
      <fly_property time="0.4" turnover="0 0 0" delayminmax="0 0"/>
      <params><param key="max_draw_cards" value="1"/><param key="is_face" value="false"/></params>
    </abyss>
  </cards_deck>
</gameplay_settings>)";

// Plays the part of the gameplay controller: matches and legal moves are
// carried out at once, the add pile's action takes and an exhausted add
// pile recycles.
class Host : public gcPlayHost, public KES::gListener
{
  public:
    Host(gcGameBoard* board, KCEventDispatcher* dispatcher, int slots) : m_board(board), m_slots(slots)
    {
        bindGameEvent<kEventAddDeckExhausted>(*this, this, &Host::onExhausted);
        bindGameEvent<kEventPairMatched>(*this, this, &Host::onMatched);
        bindGameEvent<kEventChainMoveLegal>(*this, this, &Host::onChainLegal);
        bindGameEvent<kEventPairRemoved>(*this, this, &Host::onPairRemoved);
        dispatcher->addListener(this);
    }

    void doAction(const std::string& action) override
    {
        if (action == "level_take_from_add_deck")
            m_board->cardsDeck().take();
    }
    void playSound(const std::string&) override {}
    bool isLevelLoaded() const override { return m_loaded; }
    int getSlotsAmount() const override { return m_slots; }
    void returnJoker() override {}

    static void onExhausted(void* self) { static_cast<Host*>(self)->m_board->cardsDeck().recycle(); }
    static void onMatched(void* self, gcCard* a, gcCard* b)
    {
        static_cast<Host*>(self)->m_board->deck().removePair(a, b);
    }
    static void onChainLegal(void* self, gcCard* card)
    {
        static_cast<Host*>(self)->m_board->deck().moveToOpenPile(card);
    }
    static void onPairRemoved(void* object, gcCard* a, gcCard* b)
    {
        // A bonus card clears the level, as the gameplay's bonus does.
        Host* self = static_cast<Host*>(object);
        if (self->m_autoPair && (a->isBonus() || b->isBonus()))
        {
            self->m_autoPair = false;
            self->m_board->autoPair();
        }
    }

    gcGameBoard* m_board = nullptr;
    int m_slots = 2;
    bool m_loaded = false;
    bool m_autoPair = true;
};

// One board per rule, each with the dispatcher it registered with. Made
// once and kept for the life of the process, as the game keeps its board.
struct World
{
    explicit World(int rule) : m_rule(rule)
    {
        gContextState::State& s = gContextState::get();
        KCEventDispatcher* savedDispatcher = s.eventDispatcher;
        const int savedRule = s.ruleMode;
        s.eventDispatcher = &m_dispatcher;
        s.ruleMode = rule;
        m_texture.width = 84 * 13;
        m_texture.height = 116 * 6;
        m_sheet.setTexture(&m_texture);
        m_board = std::make_unique<gcGameBoard>(&m_sheet);
        m_host = std::make_unique<Host>(m_board.get(), &m_dispatcher, rule == gcDeck::kChainRule ? 1 : 2);
        m_settings.load_string(kSettings);
        const pugi::xml_node root = m_settings.document_element();
        m_board->loadSettingsFrom(root);
        m_board->cardsDeck().loadSettingsFrom(root.child("cards_deck"));
        m_board->cardsDeck().addPile().backPicture().setSize(84.0f, 116.0f);
        gcPlayHost::install(m_host.get());
        m_board->cardsDeck().refreshSlotCount();
        gcPlayHost::install(nullptr);
        s.eventDispatcher = savedDispatcher;
        s.ruleMode = savedRule;
    }

    bool busy() const
    {
        if (m_board->flightsBusy())
            return true;
        for (const gcCard* card : m_board->deck().getCards())
            if (card->isFlying() || card->queuedFlights() > 0)
                return true;
        return false;
    }

    void frame()
    {
        m_board->hoverTest();
        m_board->update();
        m_dispatcher.flushQueued();
    }

    // Frames until every card has landed, within a minute of play.
    void settle()
    {
        for (int i = 0; i < 240 && busy(); ++i)
            frame();
        frame();
    }

    int clickAt(float x, float y, int button)
    {
        // A card may lie anywhere a float can say; the pointer cannot.
        auto pixel = [](float v) { return v > -1e6f && v < 1e6f ? int(v) : 0; };
        gInput->m_pointer = KES::KS_POINT(pixel(x), pixel(y));
        m_board->hoverTest();
        return m_board->click(button);
    }

    void play(const pugi::xml_node& level)
    {
        KCRandom::instance()->setSeed(7);
        m_host->m_loaded = false;
        m_host->m_autoPair = true;
        m_board->loadLevel(level);
        m_host->m_loaded = true;
        settle();

        // Every card on the board is clicked once in drawing order, with the
        // buttons taking turns, then the add pile; a match flies off at once.
        const std::vector<gcCard*> cards = m_board->drawList();
        int button = 1;
        for (size_t i = 0; i < cards.size() && i < 64; ++i)
        {
            const KES::KS_VECTOR3f& p = cards[i]->transform().position;
            clickAt(p.x, p.y, button);
            button = button % 3 + 1;
            // Some clicks land while cards still fly.
            if (i % 2 == 1)
                settle();
            else
                frame();
        }
        for (int i = 0; i < 4; ++i)
        {
            const KES::KS_POINTf p = m_board->cardsDeck().addPile().get("position").m_point;
            clickAt(p.x, p.y, 1);
            settle();
        }

        // A reshuffle, a next ball and a restart; then the level is left.
        if (!m_board->deck().getCards().empty())
        {
            postGameEvent<kEventReshuffle>(m_dispatcher, static_cast<std::vector<int>*>(nullptr));
            settle();
        }
        m_board->nextBall();
        settle();
        m_board->restart();
        settle();
        m_board->autoPair();
        settle();
        m_board->leave(nullptr, nullptr);
        settle();
        m_board->setActive(false);
    }

    int m_rule = 0;
    KCEventDispatcher m_dispatcher;
    KES::KS_TEXTURE m_texture;
    gcCardSheet m_sheet;
    std::unique_ptr<gcGameBoard> m_board;
    std::unique_ptr<Host> m_host;
    pugi::xml_document m_settings;
};

World& world(int rule)
{
    // Never destroyed: the dispatchers keep their listeners to the end.
    static World* pairs = new World(gcDeck::kPairsRule);
    static World* chain = new World(gcDeck::kChainRule);
    return rule == gcDeck::kChainRule ? *chain : *pairs;
}

// The bytes are a level document; its "level" element is laid out and
// played a little under both rules, as the gameplay does with a level file.
int fuzzLevelFile(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    if (!document.load_buffer(data, size))
        return 0;
    const pugi::xml_node level = document.child("level");
    if (!level)
        return 0;

    // The board reads the pointer through the input state it publishes.
    static KCInput input;
    // Long frames: a flight lands in a few of them, which keeps a run short.
    gFrameTime = 0.25f;
    gContextState::State& s = gContextState::get();
    KCEventDispatcher* savedDispatcher = s.eventDispatcher;
    const int savedRule = s.ruleMode;
    const bool savedLock = s.inputLocked;
    for (int rule : {int(gcDeck::kPairsRule), int(gcDeck::kChainRule)})
    {
        World& w = world(rule);
        s.eventDispatcher = &w.m_dispatcher;
        s.ruleMode = rule;
        s.inputLocked = false;
        gcPlayHost::install(w.m_host.get());
        w.play(level);
        gcPlayHost::install(nullptr);
    }
    s.eventDispatcher = savedDispatcher;
    s.ruleMode = savedRule;
    s.inputLocked = savedLock;
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(level_file, fuzzLevelFile);
