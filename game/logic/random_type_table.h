#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace pugi
{
class xml_node;
}

// Picks one type name at random with given weights (on a 0..1 scale; they
// need not add up to 1, and whatever they leave over picks "").
//
// The generator is seeded once, from the calendar clock at the first pick
// unless setSeed came first, and then simply advances: reseeding before
// every pick would hand out one type for a whole second.
class KCRandomTypeTable
{
  public:
    struct Entry
    {
        std::string type;
        float probability = 0.0f;
    };

    KCRandomTypeTable() = default;

    // Replaces the entries with one per child element (whatever its name):
    // attribute "type" ("" when missing) and "probability" (0 when missing).
    void load(const pugi::xml_node& element);
    void add(const std::string& type, float probability);
    void clear() { m_entries.clear(); }

    std::string pick();
    // The type that a draw r in [0, 1] selects: the first entry at which the
    // running sum of weights exceeds r; "" when none does.
    std::string pickFor(float r) const;

    // Pins the sequence (tests, replays).
    void setSeed(uint32_t seed);
    // The seed the clock gives: whole seconds times 1000, in unsigned 32-bit
    // arithmetic (wrapping, never overflowing a signed int).
    static uint32_t seedFromSeconds(int64_t seconds);

    const std::vector<Entry>& entries() const { return m_entries; }

  private:
    KCRandom m_random{0};
    bool m_seeded = false;
    std::vector<Entry> m_entries;
};
