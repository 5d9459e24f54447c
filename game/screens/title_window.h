#pragma once

#include <string>

#include "engine/core/value_types.h"
#include "engine/gui/window.h"

class gPlayer_Solitaire;

namespace KES
{
class G_TEXT_MESH;
class KC_GUI_OBJECT;
} // namespace KES

// The main menu ("title"). Its buttons lead to every other part of the
// game; it brings the greeting banner and the logo with it.
class SG_WINDOW_TITLE : public KCWindow
{
  public:
    enum Button
    {
        kPlay = 1,
        kOptions = 2,
        kExit = 3,
        kTrophies = 4,
        kHelp = 5,
        kPlayers = 6,
        kShop = 7,
        kOfferWall = 8
    };
    static constexpr int kNameErrorWidget = 58;

    KES::KC_GUI_OBJECT* getNameErrorWidget() const { return m_nameError; }

  protected:
    void onShowBegin() override;
    void onHideStarted() override;
    void onButton(int widgetId) override;

  private:
    void hideTitleGroup();
    // Opens the name entry when no profile is current; the button's route
    // continues once a profile has been made.
    void askForName(int button);
    static bool acceptName(void* self, const std::wstring& name);
    static void onNameEntered(void* self, bool accepted, const std::wstring& name);
    // Shows the options or the shop with the return entry to the main menu.
    void showWithReturn(int button);

    KES::KC_GUI_OBJECT* m_nameError = nullptr;
    // The button whose route waits for the name.
    int m_nameButton = 0;
};

// Shows and hides nothing: the quit question of the title and the banner.
void askToQuit();

// The greeting banner ("title_top"): names the current player and lights
// up while the pointer is over its change-player line.
class SG_WINDOW_TITLE_TOP : public KCWindow
{
  public:
    void draw() override;
    KES::KS_GUI_EVENT* onPointerMove() override;
    void refresh() override;

    const KES::KS_COLOR& getTextColor() const { return m_textColor; }
    const KES::KS_COLOR& getHighlightColor() const { return m_highlightColor; }
    const KES::KS_COLOR& getCurrentColor() const { return m_currentColor; }
    const std::wstring& getGreeting() const { return m_greeting; }
    const std::wstring& getPlayerName() const { return m_playerName; }
    const std::wstring& getChangePlayerText() const { return m_changePlayerText; }
    float getHalfWidth() const { return m_halfWidth; }
    float getHalfHeight() const { return m_halfHeight; }
    int getShiftX() const { return m_shiftX; }
    int getShiftY() const { return m_shiftY; }
    const std::string& getBigFontName() const { return m_bigFontName; }
    const std::string& getMediumFontName() const { return m_mediumFontName; }
    KES::G_TEXT_MESH* getBigFont() const { return m_bigFont; }
    KES::G_TEXT_MESH* getMediumFont() const { return m_mediumFont; }
    // The hover area in screen pixels: left, top, right, bottom.
    void hoverArea(int& left, int& top, int& right, int& bottom) const;

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onFocusLost() override;
    void onOpen() override;
    void onButton(int widgetId) override;

  private:
    KES::KS_COLOR m_textColor{0xFFFFFFFFu};
    KES::KS_COLOR m_highlightColor{0xFFFF0000u};
    std::string m_bigFontName;
    std::string m_mediumFontName;
    KES::G_TEXT_MESH* m_bigFont = nullptr;
    KES::G_TEXT_MESH* m_mediumFont = nullptr;
    KES::KS_TRANSFORM3* m_anchor = nullptr;
    std::wstring m_greeting;
    std::wstring m_playerName;
    std::wstring m_changePlayerText;
    KES::KS_COLOR m_currentColor{0xFFFFFFFFu};
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    int m_shiftX = 0;
    int m_shiftY = 0;
    // Compared only, never followed: a profile deleted or replaced since the
    // last refresh makes the banner refresh before it draws.
    const gPlayer_Solitaire* m_shownPlayer = nullptr;
};
