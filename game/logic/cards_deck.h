#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/listener.h"
#include "engine/core/value_types.h"
#include "engine/gui/gui_root.h"
#include "game/logic/card_pile.h"

class gcCard;
class gcDeck;
namespace KES
{
class KC_GUI_WLABEL;
class gPlist;
} // namespace KES
namespace pugi
{
class xml_node;
}

// The part of the level below the board: the add pile (a face-down stock),
// the row of slots it deals onto and the abyss, an off-screen pile keeping
// slot cards removed in pairs so that undo can bring them back. Under the
// chain rule there is one slot, the open pile, whose top card is the deck's
// open card.
class gcCardsDeck : public KES::gListener
{
  public:
    explicit gcCardsDeck(gcDeck* deck);
    ~gcCardsDeck() override;
    gcCardsDeck(const gcCardsDeck&) = delete;
    gcCardsDeck& operator=(const gcCardsDeck&) = delete;

    // The "cards_deck" element of the gameplay settings document.
    void loadSettings();
    void loadSettingsFrom(const pugi::xml_node& cardsDeck);
    // loadSettings, then acquireTextures.
    void loadResources();
    // The back pictures of the piles and the textures of the widget trees.
    void acquireTextures();
    void releaseResources();

    void startLevel(int stockCount, const std::list<int>& values, int reservePiles);
    void buildAddPile(int count);
    std::vector<gcCard*> take();
    bool recycle();
    bool returnSlotCards();
    void undoRecycle();
    void restart();
    std::vector<gcCard*> topCards() const;
    gcCard* firstTopCard() const;

    bool click(int button);
    bool hoverTest();
    void update();
    void draw();
    void setDisabled(bool disabled) { m_disabled = disabled; }
    bool isDisabled() const { return m_disabled; }

    // One slot under the chain rule, else the host's "player_slots_amount".
    void refreshSlotCount();
    void setSlotCount(int count);
    void layout();
    void sortPiles();

    gcCardPile& addPile() { return m_addPile; }
    gcCardPile& abyss() { return m_abyss; }
    gcCardPile& slotTemplate() { return m_slotTemplate; }
    int slotCount() const { return int(m_slots.size()); }
    gcCardPile& slot(int index) { return *m_slots[size_t(index)]; }
    const std::vector<gcCardPile*>& piles() const { return m_piles; }
    int getPasses() const { return m_passes; }
    int getPassLimit() const { return m_passLimit; }
    std::wstring labelText() const;
    KES::KC_GUI_WLABEL* getLabel() const { return m_label; }
    // What the empty add pile shows once no pass is left.
    KCGuiRoot& getFinishGui() { return m_finishGui; }

  private:
    static void onPairRemoved(void* self, gcCard* a, gcCard* b);
    static void onPairRestored(void* self, gcCard* a, gcCard* b);
    static void onCardToOpenPile(void* self, gcCard* card);
    static void onOpenPileCardRestored(void* self, gcCard* card);
    static void onTakeUndone(void* self);
    static void onPropertyChanged(void* self, const std::string& name, KES::gPlist* plist);
    static void onSlotCardsReturned(void* self);
    void refreshLabel();
    void rebuildPileList();
    void parentGui();

    gcDeck* m_deck = nullptr;
    bool m_disabled = false;
    int m_passLimit = 1;
    KES::KS_POINTf m_slotOffset;
    KES::KS_POINTf m_slotStep;
    KES::KS_POINTf m_centre;
    int m_passes = 1;
    gcCardPile m_addPile{"deck"};
    gcCardPile m_abyss{"abyss"};
    gcCardPile m_slotTemplate{"add"};
    // Held by pointer: card entries and landing callbacks point at piles,
    // so a pile never moves while the slot row grows.
    std::vector<std::unique_ptr<gcCardPile>> m_slots;
    std::vector<gcCardPile*> m_piles;
    KCGuiRoot m_shuffleGui;
    KCGuiRoot m_finishGui;
    KES::KC_GUI_WLABEL* m_label = nullptr;
    std::list<int> m_levelValues;
};
