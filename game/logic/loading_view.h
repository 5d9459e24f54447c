#pragma once

#include "engine/core/loader.h"

// The screen shown while the loader's work runs, as the game's entry drives
// it: its pictures are loaded before the work starts and released when it
// goes, and a key press skips what it shows. The screens make the real one
// and install its maker at start.
class gcLoadingView : public KES::KC_LOADER
{
  public:
    typedef gcLoadingView* (*Maker)(WorkFunction work);

    using KES::KC_LOADER::KC_LOADER;

    virtual void loadTextures() = 0;
    virtual void releaseTextures() = 0;
    virtual void skipSplash() = 0;

    static void installMaker(Maker maker);
    // Starts decoding the screen's pictures ahead, before the engine is up;
    // the screens install it with the maker.
    static void installPrefetch(void (*prefetch)());
    static void prefetch();
    // A new loading screen running the work; null while no maker is installed.
    static gcLoadingView* make(WorkFunction work);
};
