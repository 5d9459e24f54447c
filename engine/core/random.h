#pragma once

#include <cstdint>

// The engine's linear congruential generator. Every draw first advances
// seed = seed * 1664525 + 1013904223 (mod 2^32), so a given seed always
// yields the same sequence.
class KCRandom
{
  public:
    // The global generator, seeded 0 on first use; its users reseed it.
    static KCRandom* instance();

    explicit KCRandom(uint32_t seed = 0) : m_seed(seed) {}

    void setSeed(uint32_t seed) { m_seed = seed; }
    uint32_t getSeed() const { return m_seed; }

    // Advances and returns the low 31 bits of the seed.
    int next();
    // a when a == b (without advancing); otherwise a + seed mod (b - a),
    // the difference taken as unsigned: b itself is never returned.
    unsigned nextInRange(unsigned a, unsigned b);
    // (seed >> 16) / 65535 scaled onto [a, b]; both ends can be returned.
    float nextFloat(float a, float b);

  private:
    void advance() { m_seed = m_seed * 1664525u + 1013904223u; }

    uint32_t m_seed = 0;
};
