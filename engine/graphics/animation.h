#pragma once
#include "engine/core/value_types.h"
#include "engine/graphics/sprite.h"

namespace KES
{

// A sprite whose texture is a grid of equal frames, shown one cell at a
// time and stepped at a rate: forwards, once or repeated, or back and forth.
class G_ANIMATION : public G_SPRITE
{
  public:
    G_ANIMATION();
    ~G_ANIMATION() override = default;

    // False when the sprite part fails or the "ANIMATION" child is missing.
    bool loadXml(const pugi::xml_node& node) override;
    // The sprite's acquire, then the grid again with the real texture size.
    void acquireTexture() override;

    // A grid with a zero or negative count is refused.
    void setGrid(const KS_POINT& grid);
    void setFrame(int index);
    void play(float delay = 0.0f);
    void stop() { m_playing = false; }
    // 1 when a frame was shown this call; reads the engine's frame time.
    int update();
    // The same with an explicit frame time.
    int update(float dt);

    bool m_reverese = true;
    bool m_pingPong = false;
    bool m_loop = true;
    bool m_flip = false;
    bool m_playing = false;
    KS_POINT m_grid{1, 1};
    int m_frame = 0;
    int m_frameCount = 1;
    int m_step = 1;
    float m_frameRate = 1.0f;
    float m_accumulator = 0.0f;
    float m_startDelay = 0.0f;
    float m_cellWidth = 1.0f;
    float m_cellHeight = 1.0f;
};

} // namespace KES
