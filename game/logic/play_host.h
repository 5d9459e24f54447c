#pragma once

#include <string>

// What the cards, the deck and the board ask of the game around them: the
// game object's actions and sounds, the current profile's counters and the
// gameplay controller's level state. The game installs its own; without one
// the defaults below apply (a level is not loaded, one slot, no sound).
class gcPlayHost
{
  public:
    virtual ~gcPlayHost() = default;

    // gcGame::doAction.
    virtual void doAction(const std::string& action) { (void)action; }
    virtual void playSound(const std::string& name) { (void)name; }
    // The gameplay controller's level-loaded flag.
    virtual bool isLevelLoaded() const { return false; }
    // The current profile's "player_slots_amount".
    virtual int getSlotsAmount() const { return 1; }
    // A joker taken off a card goes back to the player: "player_joker_amount"
    // + 1 and "player_joker_counter" - 1.
    virtual void returnJoker() {}

    // Never null: the installed host or a default one.
    static gcPlayHost* get();
    // Null restores the default host. The host is not owned.
    static void install(gcPlayHost* host);
};
