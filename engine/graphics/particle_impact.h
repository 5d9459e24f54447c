#pragma once

#include <string>

#include "engine/core/value_types.h"

struct KS_APARTICLE;
namespace pugi
{
class xml_node;
}

namespace KES
{

// Something that acts on every live particle once a frame, after it moved.
class KC_APARTICLE_IMPACT
{
  public:
    virtual ~KC_APARTICLE_IMPACT() = default;
    // dt: the frame's time in seconds.
    virtual void apply(KS_APARTICLE& particle, float dt) = 0;

    int m_type = 0;
    std::string m_name;
};

// Pulls particles towards a point: each frame the velocity gains the unit
// direction to the magnet times the attraction times dt. A particle on the
// magnet itself is not pulled.
class KC_APARTICLE_IMPACT_MAGNET : public KC_APARTICLE_IMPACT
{
  public:
    static constexpr int kType = 1;

    KC_APARTICLE_IMPACT_MAGNET() { m_type = kType; }
    void apply(KS_APARTICLE& particle, float dt) override;
    void setAttraction(float attraction) { m_attraction = attraction; }
    void setPosition(float x, float y) { m_position = KS_POINTf(x, y); }
    float getAttraction() const { return m_attraction; }
    const KS_POINTf& getPosition() const { return m_position; }

  private:
    KS_POINTf m_position;
    float m_attraction = 100.0f;
};

// The impact an effect's "impact" element describes ("type" 1 is a magnet
// with "name", "attraction" and "position"), or null for a missing element
// or any other type. The caller owns the result.
KC_APARTICLE_IMPACT* createParticleImpact(const pugi::xml_node& impact);

} // namespace KES
