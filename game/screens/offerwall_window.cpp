/*
 * Opens an ad provider's offer wall and hides itself after the press. Reported providers are kept
 * as a stack that addProvider fills and kOpenNewest empties from the top, and the newest button is
 * enabled only while a show or a report finds the stack filled.
 */
#include "game/screens/offerwall_window.h"

#include "engine/core/ad_manager.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "game/screens/screen_factory.h"

namespace
{
// The provider the offer wall always offers.
constexpr int kDefaultProvider = 9;

KCWindow* createOfferwallWindow()
{
    return new gcWindow_Offerwall();
}
} // namespace

KCWindowCreator gcWindow_Offerwall::registerType(const std::string& name)
{
    return registerWindowCreator(name, &createOfferwallWindow);
}

void gcWindow_Offerwall::enableNewest()
{
    // Without a gui root only the button is left alone; the provider is already stored, and
    // onShowBegin sets the button later.
    if (KES::KC_GUI_OBJECT* button = m_guiRoot ? m_guiRoot->findById(kOpenNewest) : nullptr)
        button->setEnabled(!m_providers.empty());
}

void gcWindow_Offerwall::addProvider(int provider)
{
    m_providers.push_back(provider);
    enableNewest();
}

void gcWindow_Offerwall::onShowBegin()
{
    enableNewest();
}

void gcWindow_Offerwall::onButton(int widgetId)
{
    switch (widgetId)
    {
    case kClose:
        hideScreen(m_name);
        return;
    case kOpenDefault:
        KCAdManager::instance()->openProvider(kDefaultProvider);
        hideScreen(m_name);
        return;
    case kOpenNewest:
        // A press that reaches here with nothing reported opens nothing.
        if (!m_providers.empty())
        {
            // Duplicates are kept: reports 3, 5, 3 open 3, then 5, then 3 over three presses.
            const int newest = m_providers.back();
            m_providers.pop_back();
            KCAdManager::instance()->openProviderPlacement(newest, "");
        }
        hideScreen(m_name);
        return;
    default:
        return;
    }
}
