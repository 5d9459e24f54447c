/*
 * Connects the screens to the game logic through plain function pointers: the two window
 * factories, the maker of the loading screen and the prefetch of its pictures.
 */
#include "game/screens/screen_registration.h"

#include "game/logic/window_factories.h"
#include "game/screens/hud_factory.h"
#include "game/screens/loading_screen.h"
#include "game/screens/screen_factory.h"

namespace
{
gcLoadingView* makeLoadingScreen(KES::KC_LOADER::WorkFunction work)
{
    return new gcLoadingScreen(work);
}
} // namespace

void registerScreens()
{
    gcWindowFactories::install(&createGameWindow, &createHudWindow);
    gcLoadingView::installMaker(&makeLoadingScreen);
    gcLoadingView::installPrefetch(&gcLoadingScreen::prefetchPictures);
}
