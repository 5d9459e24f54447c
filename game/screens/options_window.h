#pragma once

#include <memory>

#include "engine/gui/window.h"
#include "game/screens/options_pages.h"
#include "game/screens/screen_factory.h"

class gPlayer_Solitaire;

// "options": the settings of the current profile and of the game. Every
// change applies at once through its option event; OK keeps and saves,
// Cancel puts back the copy taken when the window was shown. Help and
// credits opened from here come back here; the return-entry stack tells
// the screen that opened it when it closes.
class SG_WINDOW_OPTIONS : public KCWindow
{
  public:
    enum Widget
    {
        kOk = 3,
        kCancel = 4,
        kHelp = 5,
        kCredits = 6,
        kFullscreen = 7,
        kGameCursor = 8,
        kSoundVolume = 9,
        kMusicVolume = 10,
        kWindowModeLabel = 11
    };

    SG_WINDOW_OPTIONS();
    ~SG_WINDOW_OPTIONS() override;

    void pushReturnEntry(const gReturnEntry& entry) { m_returns.push(entry); }
    size_t returnEntryCount() const { return m_returns.size(); }

    void draw() override;
    int onPress(int button) override;
    KES::KS_GUI_EVENT* onRelease(int button) override;
    KES::KS_GUI_EVENT* onPointerMove() override;

    gOptionsPages& getCardFaces() { return m_cardFaces; }
    gOptionsPages& getCardBacks() { return m_cardBacks; }
    gPlayer_Solitaire* getProfile() const { return m_profile; }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onHidden() override;
    void onOpen() override;
    void onClose() override;
    void onUpdate() override;
    void onButton(int widgetId) override;

  private:
    // Cancel: the values of the copy taken at show, applied by the game.
    void restore();
    // Hides this window for help or credits; hiding that one shows this
    // one again.
    void leaveFor(const char* name);
    static void reshow(void* window, KCWindow* hidden);
    void writeVolume(int widgetId);
    void sendOptionEvent(int event);
    // Its "gui" attribute names the list's page indicator, 0 for none.
    void loadPages(gOptionsPages& pages, const pugi::xml_node& element, int& pageNumberId);
    bool ownsInput() const { return !m_busy && !m_inputLocked; }

    gPlayer_Solitaire* m_profile = nullptr;
    std::unique_ptr<gPlayer_Solitaire> m_savedProfile;
    bool m_savedFullscreen = false;
    // Hidden for help or credits, which show this window again.
    bool m_returningFromDetour = false;
    gOptionsPages m_cardFaces;
    gOptionsPages m_cardBacks;
    bool m_hasCardBacks = false;
    int m_pageNumberIds[2] = {0, 0};
    gReturnEntryStack m_returns;
};
