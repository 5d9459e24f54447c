#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/value_types.h"
#include "engine/data/property_map.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/transform_auto.h"

class KCGuiRoot;
class KCWindowManager;

namespace pugi
{
class xml_node;
}

namespace KES
{
class G_SPRITE;
class KC_BASE;
struct KS_GUI_EVENT;
} // namespace KES

// One screen, dialog or HUD panel: a widget tree under a transform that the
// show and hide effects move, an optional background sprite, timed bots,
// widget sounds and a set of callbacks. Loaded from XML, owned and stacked
// by a KCWindowManager, and subclassed by every screen.
//
// The flags follow one life: open (textures loaded), shown and busy while
// the show effect runs, busy again while hiding, hidden when the hide
// effect ends, closed (textures released). A close asked for while an
// effect runs waits for the end of the next hide.
class KCWindow
{
  public:
    // Show and hide effects; any other XML name reads as kEffectStill.
    enum Effect : int
    {
        kEffectMomental = 0,
        kEffectFade = 1,
        kEffectMoveUp = 2,
        kEffectMoveDown = 3,
        kEffectMoveLeft = 4,
        kEffectMoveRight = 5,
        kEffectStill = 6,
    };
    enum PositionType : int
    {
        kPositionMiddle = 0,
        kPositionPixels = 1,
        kPositionRelative = 2,
    };
    // Phase callback slots.
    enum Phase : int
    {
        kPhaseShowBegin = 0,
        kPhaseShowStarted = 1,
        kPhaseShown = 2,
        kPhaseHideBegin = 3,
        kPhaseHideStarted = 4,
        kPhaseHidden = 5,
        kPhaseFocusLost = 6,
        kPhaseFocusGained = 7,
        kPhaseCount = 8,
    };

    typedef void (*ClickFunction)(void* user, int widgetId);
    // The window that reached the phase comes along, so one function can
    // serve several windows.
    typedef void (*PhaseFunction)(void* user, KCWindow* window);
    typedef void (*SoundFunction)(void* user, const std::string& soundName);

    KCWindow();
    KCWindow(const KCWindow&) = delete;
    KCWindow& operator=(const KCWindow&) = delete;
    virtual ~KCWindow();

    // readXml, then layout.
    void load(const pugi::xml_node& element);
    // Attributes and children of a window document's root element.
    void readXml(const pugi::xml_node& element);
    // Rebuilds the bots from their descriptions; every show does this.
    void createBots();
    // Places the open-from and close-to places for the effect types and
    // puts the current transform at the open-from place.
    void layout();

    void open();
    void show(bool instant = false);
    void hide(bool instant = false);
    void close(bool force = false);

    virtual void draw();
    // -109 while busy (the press is consumed), 0 while input-locked, else 1
    // when a widget answered and 0 when none did.
    virtual int onPress(int button);
    virtual KES::KS_GUI_EVENT* onRelease(int button);
    virtual KES::KS_GUI_EVENT* onPointerMove();
    // 0 once the window is hidden (its manager then drops it), 2 otherwise.
    virtual int update();

    void gainFocus();
    void loseFocus();

    // The window owns added objects; removing one hands it back.
    void addEventObject(KES::KC_BASE* object);
    bool removeEventObject(KES::KC_BASE* object);

    // Only code 8 (click) is kept; other codes are ignored.
    void setWidgetEventCallback(int eventCode, void* user, ClickFunction function);
    // Index 0 to 7; anything else is ignored.
    void setPhaseCallback(int index, void* user, PhaseFunction function);
    void setSoundCallback(void* user, SoundFunction function);
    void setInputLocked(bool locked) { m_inputLocked = locked; }
    // Set by the manager's update pass: a modal window stands in front, so
    // the pointer belongs to that one.
    void setCovered(bool covered) { m_covered = covered; }
    bool isCovered() const { return m_covered; }

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    KCGuiRoot* getGuiRoot() const { return m_guiRoot; }
    KES::KS_GUI_EVENT* getLastHit() const { return m_lastHit; }
    KCWindowManager* getManager() const { return m_manager; }
    void setManager(KCWindowManager* manager) { m_manager = manager; }
    KES::G_SPRITE* getBackground() const { return m_background; }
    // The mapped sound name, "" when the id has none.
    std::string getSoundForWidget(int widgetId) const;

    bool isOpen() const { return m_opened; }
    bool isShown() const { return m_shown; }
    bool isHidden() const { return m_hidden; }
    bool isModal() const { return m_modal; }
    bool isBusy() const { return m_busy; }
    bool isFocused() const { return m_focused; }
    bool isClosePending() const { return m_closePending; }
    bool isInputLocked() const { return m_inputLocked; }
    unsigned getLayer() const { return m_layer; }
    int getOpenType() const { return m_openType; }
    int getCloseType() const { return m_closeType; }
    int getPositionType() const { return m_positionType; }
    float getShowTime() const { return m_showTime; }
    float getHideTime() const { return m_hideTime; }
    float getShowDelay() const { return m_showDelay; }
    float getHideDelay() const { return m_hideDelay; }
    const KES::KS_COLOR& getBackgroundStartColor() const { return m_backgroundStartColor; }
    const KES::KS_COLOR& getBackgroundEndColor() const { return m_backgroundEndColor; }

    KES::KS_TRANSFORM3_AUTO* getCurrentTransform() const { return m_currentTransform; }
    const KES::KS_TRANSFORM3_AUTO& getOpenFromPlace() const { return m_openFrom; }
    const KES::KS_TRANSFORM3_AUTO& getPosition() const { return m_position; }
    const KES::KS_TRANSFORM3_AUTO& getCloseToPlace() const { return m_closeTo; }
    const std::vector<KCPropertyMap>& getBotDescriptions() const { return m_botDescriptions; }
    const std::map<int, std::string>& getWidgetSounds() const { return m_widgetSounds; }
    KCBotContainer& getBots() { return m_bots; }
    KCBotContainer& getTweens() { return m_tweens; }
    KCBotContainer& getEventObjects() { return m_eventObjects; }

    // Text names of the effect and position types as the XML spells them.
    static int effectFromName(const char* name);
    static int positionTypeFromName(const char* name);

    virtual void refresh() {}
    virtual void onCommand(const std::string& name, intptr_t argument)
    {
        (void)name;
        (void)argument;
    }

  protected:
    virtual void onLoad(const pugi::xml_node& element) { (void)element; }
    virtual void onGuiLoaded(const pugi::xml_node& element) { (void)element; }
    virtual void onSettings(const pugi::xml_node& element) { (void)element; }
    virtual void onShowBegin() {}
    virtual void onShowStarted() {}
    virtual void onShown() {}
    virtual void onHideBegin() {}
    virtual void onHideStarted() {}
    virtual void onHidden() {}
    virtual void onFocusLost() {}
    virtual void onFocusGained() {}
    virtual void onOpen() {}
    virtual void onClose() {}
    virtual void onDraw() {}
    virtual void onUpdate() {}
    virtual void onSecond() {}
    virtual void onButton(int widgetId) = 0;

    void onShowFinished();
    void onHideFinished();

    // Reader pieces of readXml, one per child element.
    void readAttributes(const pugi::xml_node& element);
    void readBackground(const pugi::xml_node& element);
    void readBots(const pugi::xml_node& element);
    void readSounds(const pugi::xml_node& element);

    KCWindowManager* m_manager = nullptr;
    KCGuiRoot* m_guiRoot = nullptr;
    KES::KS_GUI_EVENT* m_lastHit = nullptr;
    KES::G_SPRITE* m_background = nullptr;
    std::string m_name = "gWidnow";
    // Parent of the widget tree's top transform; the effects move it. Its
    // address never changes, so the tree's parent pointer stays valid.
    KES::KS_TRANSFORM3_AUTO* m_currentTransform = nullptr;
    KES::KS_TRANSFORM3_AUTO m_openFrom;
    KES::KS_TRANSFORM3_AUTO m_position;
    KES::KS_TRANSFORM3_AUTO m_closeTo;
    KCBotContainer m_bots;
    KCBotContainer m_eventObjects;
    int m_openType = kEffectMoveDown;
    int m_closeType = kEffectMoveDown;
    int m_positionType = kPositionMiddle;
    bool m_hidden = false;
    bool m_modal = false;
    bool m_shown = false;
    bool m_opened = false;
    bool m_focused = false;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_inputLocked = false;
    bool m_covered = false;
    unsigned m_layer = 0;
    float m_showTime = 0.5f;
    float m_hideTime = 0.5f;
    float m_showDelay = 0.0f;
    float m_hideDelay = 0.0f;
    KES::KS_COLOR m_backgroundStartColor;
    KES::KS_COLOR m_backgroundEndColor;
    std::vector<KCPropertyMap> m_botDescriptions;
    KCBotContainer m_tweens;
    KCCallback m_hideFinishedCallback;
    KCCallback m_showFinishedCallback;
    std::map<int, std::string> m_widgetSounds;
    float m_secondTimer = 0.0f;

  private:
    struct PhaseSlot
    {
        void* user = nullptr;
        PhaseFunction function = nullptr;
    };

    static int showFinishedTrampoline(intptr_t self);
    static int hideFinishedTrampoline(intptr_t self);
    static void onFadeTick(void* self, float* alpha);
    void callPhase(int index);
    void completeClose();

    void* m_clickUser = nullptr;
    ClickFunction m_clickFunction = nullptr;
    PhaseSlot m_phases[kPhaseCount];
    void* m_soundUser = nullptr;
    SoundFunction m_soundFunction = nullptr;
};
