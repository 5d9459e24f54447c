#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/data/property_map.h"
#include "engine/graphics/font_manager.h"
#include "engine/gui/bot_queue.h"
#include "game/screens/hud_base.h"

class gcCard;
namespace KES
{
class G_ANIMATION;
class KC_GUI_IMAGE;
class KC_GUI_PROGRESS_BAR;
class KC_GUI_WLABEL;
} // namespace KES

// Counts the level's target cards removed so far (label 2) and plays the
// animation of image 1 on each removal.
class gcHUD_LevelProgress : public gcHUD_Base
{
  public:
    gcHUD_LevelProgress();
    int counter() const { return m_counter; }

  protected:
    void onOpen() override;

  private:
    static void onLevelStarted(void* self);
    static void onPairRemoved(void* self, gcCard* a, gcCard* b);
    static void onPairRestored(void* self, gcCard* a, gcCard* b);
    static void onCardToOpenPile(void* self, gcCard* card);
    static void onOpenPileCardRestored(void* self, gcCard* card);
    void changeBy(int amount, bool play);

    int m_counter = 0;
    KES::G_ANIMATION* m_animation = nullptr;
};

// The two balls of the current bowling frame: slot image 2 drawn twice, a
// step of the score shift apart, each with its ball's count.
class gcHUD_LevelProgress_Bowling : public gcHUD_Base
{
  public:
    gcHUD_LevelProgress_Bowling();
    void draw() override;
    const std::vector<int>& throws() const { return m_throws; }

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onOpen() override;
    bool runsActions() const override { return false; }

  private:
    static void onLevelStarted(void* self);
    static void onAddDeckExhausted(void* self);
    static void onPairRemoved(void* self, gcCard* a, gcCard* b);
    static void onPairRestored(void* self, gcCard* a, gcCard* b);
    void showSum();

    std::vector<int> m_throws;
    int m_slots = 2;
    KES::KS_POINTf m_scoreShift;
    KES::KC_GUI_IMAGE* m_slotImage = nullptr;
    KES::G_ANIMATION* m_animation = nullptr;
    KS_FONT_STYLE m_font;
};

// Fills a bar towards a bonus, one point per removal, while the player keeps
// clearing cards without drawing from the add pile; a long enough streak
// survives a draw. A full bar raises event 21 with the bonus once.
class gcHUD_LevelProgress_Bonus : public gcHUD_Base
{
  public:
    gcHUD_LevelProgress_Bonus();

    int points() const { return m_points; }
    int pending() const { return m_pending; }
    const std::deque<int>& history() const { return m_history; }
    // Where the bar's fill is heading, 0..100; the bar itself gets there
    // over "fill_time" seconds.
    float targetPercent() const { return m_targetPercent; }
    KES::KC_GUI_PROGRESS_BAR* bar() const { return m_bar; }
    const KCBotQueue& fillAnimation() const { return m_fill; }
    int maxPoints() const { return m_settings.get("max_point").getInt(); }
    int savePoints() const { return m_settings.get("save_point").getInt(); }

    void addPoint();
    void removePoint();
    void takeBegins();
    void takeUndone();
    void levelStarted();

  protected:
    void onSettings(const pugi::xml_node& element) override;
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onUpdate() override;

  private:
    static void onAdd(void* self, gcCard* a, gcCard* b);
    static void onAddOne(void* self, gcCard* card);
    static void onRemove(void* self, gcCard* a, gcCard* b);
    static void onRemoveOne(void* self, gcCard* card);
    static void onTakeBegins(void* self);
    static void onTakeUndone(void* self);
    static void onLevelStarted(void* self);
    static void onBonusWon(void* self, unsigned amount);
    static void onLevelComplete(void* self);
    static void setBarPercent(void* bar, float* percent);
    void refresh();
    bool isFull() const { return m_points == maxPoints(); }

    KCPropertyMap m_settings;
    int m_points = 0;
    int m_pending = 0;
    std::deque<int> m_history;
    float m_targetPercent = 0.0f;
    KES::KC_GUI_WLABEL* m_pointsLabel = nullptr;
    KES::KC_GUI_PROGRESS_BAR* m_bar = nullptr;
    // Holds at most the one fill in progress: a new target replaces it.
    KCBotQueue m_fill;
};
