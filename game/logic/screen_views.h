#pragma once

namespace KES
{
class G_TROPHY;
}

// What the game object asks of two screens it fills without knowing their
// classes; the screens implement these.

// The earned-trophy window: it keeps the trophies to present, one per show.
class gcTrophyPopup
{
  public:
    virtual ~gcTrophyPopup() = default;
    // A null trophy is ignored.
    virtual void addTrophy(KES::G_TROPHY* trophy) = 0;
};

// The offer-wall window: the providers that reported an offer wall.
class gcOfferwallView
{
  public:
    virtual ~gcOfferwallView() = default;
    virtual void addProvider(int provider) = 0;
};
