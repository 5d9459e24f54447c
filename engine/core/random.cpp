/*
 * Draws integers and floats from a 32-bit seed that is advanced before it is read.
 */
#include "engine/core/random.h"

KCRandom* KCRandom::instance()
{
    static KCRandom global(0);
    return &global;
}

int KCRandom::next()
{
    advance();
    return static_cast<int>(m_seed & 0x7FFFFFFFu);
}

unsigned KCRandom::nextInRange(unsigned a, unsigned b)
{
    if (a == b)
        return a;
    advance();
    // With 5 and 8 the remainder is 0 to 2, so the result is 5 to 7.
    return a + m_seed % (b - a);
}

float KCRandom::nextFloat(float a, float b)
{
    advance();
    return static_cast<float>(m_seed >> 16) / 65535.0f * (b - a) + a;
}
