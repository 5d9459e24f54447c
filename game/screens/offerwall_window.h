#pragma once

#include <string>
#include <vector>

#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/screen_views.h"

// "offerwall": passes the player on to an ad provider's offer wall, the
// fixed provider 9 or the one that reported an offer wall last. Where no
// provider starts, both ask for nothing that shows, and the window hides.
class gcWindow_Offerwall : public KCWindow, public gcOfferwallView
{
  public:
    static constexpr int kClose = 1;
    static constexpr int kOpenDefault = 2;
    static constexpr int kOpenNewest = 3;

    static KCWindowCreator registerType(const std::string& name);

    // A provider that reported an offer wall; the newest is opened first.
    void addProvider(int provider) override;
    const std::vector<int>& getProviders() const { return m_providers; }

  protected:
    void onShowBegin() override;
    void onButton(int widgetId) override;

  private:
    void enableNewest();

    std::vector<int> m_providers;
};
