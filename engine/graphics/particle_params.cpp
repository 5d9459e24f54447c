/*
 * Turns the text of effect XML into bounded numbers, points and colours, and fills an emitter's
 * parameters with them. Numeric attributes and points pass through particleValue, so the
 * simulation starts from finite values. Colours have their own parser, which falls back to white.
 */
#include "engine/graphics/particle_params.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <pugixml.hpp>

float particleValue(float read)
{
    // This test comes first because a NaN fails both comparisons below and would be returned as it
    // is. Infinity therefore gives 0, not the limit.
    if (!std::isfinite(read))
        return 0.0f;
    if (read > kParticleValueLimit)
        return kParticleValueLimit;
    if (read < -kParticleValueLimit)
        return -kParticleValueLimit;
    return read;
}

float particleAttribute(const pugi::xml_node& node, const char* name)
{
    return particleValue(node.attribute(name).as_float(0.0f));
}

KES::KS_POINTf particlePoint(const char* text)
{
    KES::KS_POINTf point;
    if (text != nullptr)
        point.setFromText(text);
    return KES::KS_POINTf(particleValue(point.x), particleValue(point.y));
}

KES::KS_COLORf particleColor(const char* text)
{
    const KES::KS_COLORf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (text == nullptr)
        return white;
    const char* p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The prefix is skipped when a hex digit follows it. Otherwise the leading 0 is itself read as
    // the number, so "0xg" gives 0 and not white.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
        p += 2;
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return white;
    uint32_t value = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
    {
        const char c = *p;
        // Setting bit 0x20 folds upper case to lower: 'F' becomes 'f', which gives 5 + 10 = 15.
        const uint32_t digit = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
        // Each digit pushes the earlier ones up four bits and the top ones fall out, so
        // "123456789" ends as 0x23456789. Six digits leave the alpha byte 0.
        value = (value << 4) | digit;
    }
    return KES::KS_COLORf(value);
}

void KS_APARTICLE_PARAMS::read(const pugi::xml_node& emitter)
{
    name = emitter.attribute("name").as_string();
    const pugi::xml_node emission = emitter.child("emission");
    if (!emission)
        return;
    direction = particleAttribute(emission.child("direction"), "value");
    spread = particleAttribute(emission.child("spread"), "value");
    perSecond = particleAttribute(emission.child("per_second"), "value");

    const pugi::xml_node particle = emitter.child("particle");
    const auto range = [&particle](const char* element, float& lo, float& hi)
    {
        const pugi::xml_node node = particle.child(element);
        lo = particleAttribute(node, "min");
        hi = particleAttribute(node, "max");
    };
    range("life_time", lifeMin, lifeMax);
    range("speed", speedMin, speedMax);
    range("acceleration", radialMin, radialMax);
    range("acceleration_tangential", tangentialMin, tangentialMax);
    // Tangential acceleration is converted here, so 180 is stored as about 3.14. Direction, angle
    // and spin stay in degrees until emit converts them, and converting them here too would apply
    // the factor twice.
    const float degrees = 3.14159265358979323846f / 180.0f;
    tangentialMin *= degrees;
    tangentialMax *= degrees;
    range("gravitation", gravityMin, gravityMax);

    const pugi::xml_node size = emitter.child("size");
    startSize = KES::KS_POINTf(particleAttribute(size, "start_x"), particleAttribute(size, "start_y"));
    endSize = KES::KS_POINTf(particleAttribute(size, "end_x"), particleAttribute(size, "end_y"));
    sizeRandom = particleAttribute(size, "random");

    const pugi::xml_node angle = emitter.child("angle");
    angleMin = particleAttribute(angle, "min");
    angleMax = particleAttribute(angle, "max");
    const pugi::xml_node spin = emitter.child("spin");
    spinMin = particleAttribute(spin, "min");
    spinMax = particleAttribute(spin, "max");

    const pugi::xml_node color = emitter.child("color");
    const pugi::xml_attribute start = color.attribute("start");
    const pugi::xml_attribute end = color.attribute("end");
    // Passing null for a missing attribute selects white, unlike the numbers, which become 0.
    startColor = particleColor(start ? start.as_string() : nullptr);
    endColor = particleColor(end ? end.as_string() : nullptr);
    colorRandom = particleAttribute(color, "random");
}
