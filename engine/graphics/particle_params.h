#pragma once

#include <string>

#include "engine/core/value_types.h"

namespace pugi
{
class xml_node;
}

// What an emitter gives every particle it emits: each pair is a range that a
// fresh random draw picks from. Angles in degrees, except the tangential
// acceleration, which is kept in radians per second squared.
struct KS_APARTICLE_PARAMS
{
    std::string name;
    float direction = 0.0f;
    float spread = 0.0f;
    float perSecond = 1.0f;
    float lifeMin = 0.0f, lifeMax = 0.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    float radialMin = 0.0f, radialMax = 0.0f;
    float tangentialMin = 0.0f, tangentialMax = 0.0f;
    float gravityMin = 0.0f, gravityMax = 0.0f;
    KES::KS_POINTf startSize{32.0f, 32.0f};
    KES::KS_POINTf endSize{32.0f, 32.0f};
    float sizeRandom = 0.0f;
    float angleMin = 0.0f, angleMax = 0.0f;
    float spinMin = 0.0f, spinMax = 0.0f;
    KES::KS_COLORf startColor{1.0f, 1.0f, 1.0f, 1.0f};
    KES::KS_COLORf endColor{1.0f, 1.0f, 1.0f, 1.0f};
    float colorRandom = 0.0f;

    // Reads an "emitter" element. Without an "emission" child every value
    // but the name keeps its default; with one, a missing element or
    // attribute reads as 0.
    void read(const pugi::xml_node& emitter);
};

// One live particle. A fresh record is all zero with one frame.
struct KS_APARTICLE
{
    float life = 0.0f;
    float age = 0.0f;
    KES::KS_POINTf position;
    KES::KS_POINTf velocity;
    float radialAcceleration = 0.0f;
    float tangentialAcceleration = 0.0f;
    KES::KS_POINTf gravity;
    KES::KS_POINTf size;
    KES::KS_POINTf startSize;
    KES::KS_POINTf endSize;
    float angle = 0.0f;
    float spin = 0.0f;
    KES::KS_COLORf color;
    KES::KS_COLORf startColor;
    KES::KS_COLORf endColor;
    int frameCount = 1;
    int currentFrame = 0;
    float frameDuration = 0.0f;
    float frameTimer = 0.0f;
};

// Numbers read from effect data are held to this magnitude, and anything
// that is not a finite number reads as 0: a particle integrates them every
// frame for its whole life, and an infinite or not-a-number value would
// spread to its position, size and colour.
constexpr float kParticleValueLimit = 1.0e6f;
float particleValue(float read);
// An attribute as a float under the rule above.
float particleAttribute(const pugi::xml_node& node, const char* name);
// "x y" under the same rule; (0, 0) for a missing text.
KES::KS_POINTf particlePoint(const char* text);
// Hexadecimal ARGB (an optional "0x" and the hex digits that follow, the
// low 32 bits kept) as channels / 255; white when the text is missing or
// has no hexadecimal digit.
KES::KS_COLORf particleColor(const char* text);
