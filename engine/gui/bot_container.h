#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace KES
{
class KC_BASE;
}

// Owns a set of ticked objects, ticks them once per frame in priority order
// (highest first, equal priorities in insertion order), draws them, forwards
// messages and deletes the ones that report they are finished.
//
// Objects' own callbacks may add, remove or clear while a pass of this very
// container runs (a hide tween whose end shows the window again, a leg of a
// move loop whose callback finishes the loop). During a pass nothing is
// deleted or erased: entries are blanked and the objects parked, and the
// outermost pass sweeps them once it has returned from every object.
class KCBotContainer
{
  public:
    // Filter modes applied to an object's layer byte b and the filter value v.
    enum FilterMode : int32_t
    {
        FILTER_LESS_EQUAL = 2,    // b <= v
        FILTER_EQUAL = 3,         // b == v
        FILTER_GREATER_EQUAL = 5, // b >= v
        FILTER_NOT_EQUAL = 6,     // b != v
        // any other mode lets every object pass
    };

    KCBotContainer() = default;
    KCBotContainer(const KCBotContainer&) = delete;
    KCBotContainer& operator=(const KCBotContainer&) = delete;
    ~KCBotContainer();

    // Appends at the back; the container owns the object from now on.
    void add(KES::KC_BASE* object);
    // Takes the first entry equal to object out without deleting it (the
    // caller owns it again); false when it is not held.
    bool remove(KES::KC_BASE* object);
    // Deletes every object front to back and empties the container.
    void clear();

    void update();
    void draw();
    // Sends a message to every object that matches the filters: a null name
    // or last name and an id of 0 match anything. Nothing is deleted and
    // nothing stops the walk. Returns the last result, 0 when none matched.
    int broadcast(int message, float x, float y, float z, intptr_t data, const char* name = nullptr,
                  const char* lastName = nullptr, int id = 0);

    void setUpdateFilter(int32_t mode, uint8_t value);
    void setDrawFilter(int32_t mode, uint8_t value);

    // Live objects only (entries blanked during a pass are not counted).
    size_t size() const;
    bool empty() const { return size() == 0; }
    // The i-th live object in the current order, null past the end.
    KES::KC_BASE* at(size_t index) const;
    bool contains(const KES::KC_BASE* object) const;

    static bool passesFilter(int32_t mode, uint8_t filterValue, uint8_t layer);

  private:
    class PassGuard;

    void sweep();
    void sortByPriority();

    std::deque<KES::KC_BASE*> m_objects;
    int32_t m_updateFilterMode = FILTER_GREATER_EQUAL;
    uint8_t m_updateFilterValue = 1;
    int32_t m_drawFilterMode = FILTER_GREATER_EQUAL;
    uint8_t m_drawFilterValue = 1;
    // Disorders seen since the last sort; survives a pass ended by -109.
    int m_outOfOrder = 0;
    // Nesting depth of running passes (update, draw, broadcast).
    int m_passDepth = 0;
    // Set when an entry was blanked during a pass.
    bool m_hasHoles = false;
    // Objects cleared or finished during a pass, deleted by the sweep.
    std::vector<KES::KC_BASE*> m_doomed;
};
