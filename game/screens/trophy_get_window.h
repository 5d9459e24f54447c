#pragma once

#include <string>
#include <vector>

#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/screen_views.h"

namespace KES
{
class KC_GUI_IMAGE;
class KC_GUI_WLABEL;
} // namespace KES

// "trophy_get": presents one newly earned trophy per show, the most recently
// added first, and holds the level while it is up.
class gcWindow_TrophyGet : public KCWindow, public gcTrophyPopup
{
  public:
    static constexpr int kImage = 1;
    static constexpr int kClose = 2;
    static constexpr int kName = 3;
    static constexpr int kDescription = 4;
    static constexpr int kBonus = 5;

    static KCWindowCreator registerType(const std::string& name);

    void addTrophy(KES::G_TROPHY* trophy) override;
    const std::vector<KES::G_TROPHY*>& getQueue() const { return m_queue; }
    // The trophy the last show presented; null before the first.
    KES::G_TROPHY* getShown() const { return m_shown; }
    // True while a pause this window sent is not resumed yet.
    bool holdsLevel() const { return m_pausedLevel; }

  protected:
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onHidden() override;
    void onButton(int widgetId) override;

  private:
    std::wstring m_bonusTemplate;
    KES::KC_GUI_IMAGE* m_image = nullptr;
    KES::KC_GUI_WLABEL* m_nameLabel = nullptr;
    KES::KC_GUI_WLABEL* m_descriptionLabel = nullptr;
    KES::KC_GUI_WLABEL* m_bonusLabel = nullptr;
    // Owned by the trophy manager.
    std::vector<KES::G_TROPHY*> m_queue;
    KES::G_TROPHY* m_shown = nullptr;
    // This show paused the level; its hide resumes it.
    bool m_pausedLevel = false;
};
