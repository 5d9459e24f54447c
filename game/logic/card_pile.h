#pragma once

#include <string>
#include <vector>

#include "engine/data/property_map.h"
#include "engine/graphics/sprite.h"
#include "game/logic/card_flight.h"

class gcCard;

// A stack of cards at a place on the screen (the add pile, a slot, the
// abyss, the open pile), laid out by its settings and able to hand its
// cards to other piles with flights. The settings live in the property map
// it derives from: "position", "shift_one", "shift_first" (points),
// "max_draw_cards", "back_sprite", "debug_name", "is_face".
class gcCardPile : public KCPropertyMap
{
  public:
    struct Entry
    {
        gcCard* card = nullptr;
        gcCardPile* source = nullptr;
    };

    explicit gcCardPile(const std::string& debugName = std::string());
    gcCardPile(const gcCardPile& other);
    gcCardPile& operator=(const gcCardPile& other);
    ~gcCardPile() override = default;

    // "fly_property" into the fly property, "params" into the settings,
    // then the back picture takes the texture "back_sprite" names.
    void loadFromXml(const pugi::xml_node& element);

    KES::KS_POINTf cardPosition(int index) const;
    int count() const { return int(m_cards.size()); }
    gcCard* top() const { return m_cards.empty() ? nullptr : m_cards.back().card; }
    void clearCards() { m_cards.clear(); }
    bool contains(const gcCard* card) const;

    void pushCard(gcCard* card);
    void flyCardIn(gcCard* card, const KES::KS_VECTOR3f& turn);
    gcCard* moveTopTo(gcCardPile& destination);
    bool returnCard(gcCard* card);
    bool moveCardTo(gcCard* card, gcCardPile& destination);
    void moveAllTo(gcCardPile& destination, void* user, gcCardFlightGroup::DoneFunction function);
    // Entries without a source pile stay where they are.
    void returnAll();
    void moveAllInstant(gcCardPile& destination);
    void removeSourceless();
    void popTop();

    void setPosition(const KES::KS_POINTf& point);
    void draw();
    void drawBack();
    void update();
    bool click(int button);
    bool hoverTest();
    bool isPointerOver();
    void loadResources();
    void releaseResources();
    KES::KS_TRANSFORM3* getTransform() const { return m_back.getTransform(); }

    bool isFace() const { return get("is_face").getBool(); }
    int maxDrawCards() const { return get("max_draw_cards").getInt(); }
    const std::string& debugName() const { return get("debug_name").getText(); }
    const std::vector<Entry>& entries() const { return m_cards; }
    gcFlyProperty& flyProperty() { return m_fly; }
    gcCardFlightGroup& flights() { return m_flights; }
    KES::G_SPRITE& backPicture() { return m_back; }

  private:
    static void onLandedOpen(void* pile, gcCard* card);
    gcCardCallback openLanding();
    // Flies the card from where it is to the destination's next place with
    // this pile's fly property and appends it there with this pile as source.
    void transfer(gcCard* card, gcCardPile& destination);

    gcFlyProperty m_fly;
    gcCardFlightGroup m_flights;
    KES::G_SPRITE m_back;
    std::vector<Entry> m_cards;
};
