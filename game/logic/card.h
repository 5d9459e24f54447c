#pragma once

#include <deque>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/value_types.h"
#include "engine/graphics/mesh.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/bot_queue.h"

namespace pugi
{
class xml_node;
}
class gcCardSheet;
class gcDeck;
class gcCard;
struct gcFlyProperty;

// A card's description. Every card keeps two: the initial one (as the level
// file gave it, or as made for an add-pile card) and the current one that
// play changes.
struct gcCardInfo
{
    bool isSpecial = false;
    bool bonus = false;
    bool joker = false;
    bool selected = false;
    bool hover = false;
    bool flying = false;
    bool removed = false;
    bool open = false;
    int id = -1;
    int zLayer = 0;
    // 0..51: rank = value mod 13 (0 is the "2", 12 the Ace), suit = value
    // div 13. -1: none given, the dealt value is used.
    int value = -1;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    std::vector<int> under;
    std::vector<int> over;
};

// A function and its user value, called with a card; either may be empty.
struct gcCardCallback
{
    typedef void (*Function)(void* user, gcCard* card);
    Function function = nullptr;
    void* user = nullptr;

    void operator()(gcCard* card) const
    {
        if (function)
            function(user, card);
    }
};

// The card shake every card shares (gameplay settings "shake_card").
struct gcShakeSettings
{
    float shift = 0.0f;
    float speed = 0.0f;
    float damping = 0.0f;
};

// One playing card of a level: a board card laid out from the level file or
// an add-pile card. Owned by the deck; everybody else holds pointers.
class gcCard
{
  public:
    enum Layer
    {
        kLayerBase = 0,
        kLayerBack,
        kLayerTargetBack,
        kLayerFace,
        kLayerTargetBase,
        kLayerBonus,
        kLayerHighlight,
        kLayerCount
    };

    gcCard(gcCardSheet* sheet, gcDeck* deck);
    virtual ~gcCard();
    gcCard(const gcCard&) = delete;
    gcCard& operator=(const gcCard&) = delete;

    virtual void draw();
    // Non-zero when the card takes the click. The button does not matter.
    virtual int click(int button);
    virtual int hoverTest();
    virtual int update();

    // Both descriptions become info (a value of -1 keeps the value each has),
    // the pictures are re-set and the card moves to its place.
    void setInfo(const gcCardInfo& info);
    // A level file's "card" element; false for a null element.
    bool loadFromXml(const pugi::xml_node& element);
    static bool readInfo(const pugi::xml_node& element, gcCardInfo& info);

    // A value fixed by the initial description wins over v.
    void setValue(int v);
    void makeJoker();
    void clearJoker();
    // Shows the face of the value again (the joker face of a joker).
    void refreshFace();
    void markRemoved();
    void reset();
    void uncoverBy(int id);
    void coverBy(int id);
    void refreshOpen();
    void setOpen(bool open);
    void setPosition(const KES::KS_POINTf& point);
    void setAngle(float angle);
    void setZLayer(int z) { m_info.zLayer = z; }
    void setSelected(bool selected) { m_info.selected = selected; }
    void setRemoved(bool removed) { m_info.removed = removed; }
    void setBonus(bool bonus);
    void refreshPictures();
    void refreshBack();

    // The record's start transform becomes the card's, then a transform bot
    // flies it to the target after a random delay. The callbacks run when
    // the flight starts and when it ends, in the order flights were asked.
    void flyTo(const gcFlyProperty& fly, const gcCardCallback& start, const gcCardCallback& end);
    void stopFlights();
    void shake();
    // The card's own place on the board: its transform with the initial
    // position and angle.
    KES::KS_TRANSFORM3 storedTransform() const;

    // Face or back: the card is turned unless both cos(rotation y) and
    // cos(rotation x) are positive; the face shows when open and not turned
    // or covered and turned.
    bool isFaceShowing() const;

    const gcCardInfo& getInfo() const { return m_info; }
    const gcCardInfo& getInitialInfo() const { return m_initial; }
    gcCardInfo& info() { return m_info; }
    gcCardInfo& initialInfo() { return m_initial; }
    int getId() const { return m_info.id; }
    int getValue() const { return m_info.value; }
    bool isJoker() const { return m_info.joker; }
    bool isRemoved() const { return m_info.removed; }
    bool isFlying() const { return m_info.flying; }
    bool isOpen() const { return m_info.open; }
    bool isSelected() const { return m_info.selected; }
    bool isSpecial() const { return m_info.isSpecial; }
    bool isBonus() const { return m_info.bonus; }
    KES::KS_TRANSFORM3& transform() { return m_transform; }
    const KES::KS_TRANSFORM3& transform() const { return m_transform; }
    KES::KC_QUAD_MESH& layer(int index) { return m_layers[index]; }
    size_t queuedFlights() const { return m_flights.size(); }
    size_t runningShakes() const { return m_shakes.size(); }
    gcDeck* getDeck() const { return m_deck; }

    static void setShakeSettings(const gcShakeSettings& settings) { s_shake = settings; }
    static const gcShakeSettings& getShakeSettings() { return s_shake; }

  private:
    static int onFlightStart(intptr_t card);
    static int onFlightEnd(intptr_t card);

    gcCardInfo m_initial;
    gcCardInfo m_info;
    KES::KS_TRANSFORM3 m_transform;
    gcCardSheet* m_sheet = nullptr;
    gcDeck* m_deck = nullptr;
    KCBotContainer m_shakes;
    KCBotQueue m_flights;
    std::deque<gcCardCallback> m_startQueue;
    std::deque<gcCardCallback> m_endQueue;
    KES::KC_QUAD_MESH m_layers[kLayerCount];
    // Each layer's own transform (its hot spot lives in the pivot), parented
    // to the card's.
    KES::KS_TRANSFORM3 m_layerTransforms[kLayerCount];
    KCCallback m_startCallback;
    KCCallback m_endCallback;

    static gcShakeSettings s_shake;
};

// A point 400 design pixels outside a corner of the design screen: 0 top
// left, 1 top right, 2 bottom left, 3 bottom right. Any other number picks
// one of the first three at random (never the bottom right).
KES::KS_POINTf cornerPosition(int corner);
