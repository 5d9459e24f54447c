#pragma once

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/value_types.h"
#include "engine/graphics/particle_params.h"

namespace KES
{

class G_TEXT_MESH;
class KC_QUAD_MESH;
class KC_APARTICLE_IMPACT;

// The emitter and integrator behind a particle effect. While running it
// emits at most one particle a frame at the parameters' rate; every frame,
// whatever its state, it moves the live particles, ages them, interpolates
// their size and colour, steps their frames, lets the impact act and drops
// the dead ones. Particles 0 .. live count - 1 are alive; the store is sized
// once by setCountMax and a dead particle's slot takes the last live one.
class KC_APARTICLE_SYSTEM
{
  public:
    enum State
    {
        kStopped = 0,
        kRunning = 1,
        kPaused = 2
    };
    // The store never grows past this many particles.
    static constexpr int kCountLimit = 8192;

    KC_APARTICLE_SYSTEM() = default;
    virtual ~KC_APARTICLE_SYSTEM() = default;
    KC_APARTICLE_SYSTEM(const KC_APARTICLE_SYSTEM&) = delete;
    KC_APARTICLE_SYSTEM& operator=(const KC_APARTICLE_SYSTEM&) = delete;

    // -1 without something to draw with, else 1.
    virtual int draw() { return 0; }

    // One frame of the engine's frame time.
    int update();
    // One frame of dt seconds: 0 when stopped or paused after moving, 1
    // while running.
    int step(float dt);

    // A negative count is refused (false, nothing changes); a larger one is
    // held to kCountLimit. Live particles beyond the new count are dropped.
    bool setCountMax(int n);
    void setLoop(bool loop) { m_loop = loop; }
    void setPosition(float x, float y) { m_position = KS_POINTf(x, y); }
    void setEmissionTime(float seconds) { m_emissionTime = particleValue(seconds); }
    void setEmissionDelay(float seconds) { m_emissionDelay = particleValue(seconds); }
    // Counts and the grid are at least 1: a cell of a zero-sized grid or a
    // frame of a zero rate has no size or duration.
    void setFrameCount(int n) { m_frameCount = n < 1 ? 1 : n; }
    // 0 or less: particles keep their first frame.
    void setFrameRate(int perSecond) { m_frameRate = perSecond; }
    void setRows(int rows) { m_rows = rows < 1 ? 1 : rows; }
    void setColumns(int columns) { m_columns = columns < 1 ? 1 : columns; }
    void setParams(const KS_APARTICLE_PARAMS& params) { m_params = params; }
    void setImpact(KC_APARTICLE_IMPACT* impact) { m_impact = impact; }
    void setName(const std::string& name) { m_name = name; }

    // Start and stop as the effect wrapper runs them: start from stopped
    // resets the emission clock and waits the delay (1), from running does
    // nothing (0), from paused resumes (1); stop from running or paused
    // stops (1), else 0. Live particles are not touched.
    int start();
    int stop();

    bool getLoop() const { return m_loop; }
    const KS_POINTf& getPosition() const { return m_position; }
    float getEmissionTime() const { return m_emissionTime; }
    float getEmissionDelay() const { return m_emissionDelay; }
    int getCountMax() const { return m_countMax; }
    int getFrameCount() const { return m_frameCount; }
    int getFrameRate() const { return m_frameRate; }
    int getRows() const { return m_rows; }
    int getColumns() const { return m_columns; }
    int getState() const { return m_state; }
    const KS_APARTICLE_PARAMS& getParams() const { return m_params; }
    KC_APARTICLE_IMPACT* getImpact() const { return m_impact; }
    const std::string& getName() const { return m_name; }
    float getElapsed() const { return m_elapsed; }
    float getCountdown() const { return m_countdown; }
    int getLiveCount() const { return m_liveCount; }
    const KS_APARTICLE& particle(int i) const { return m_particles[size_t(i)]; }
    KS_APARTICLE& particle(int i) { return m_particles[size_t(i)]; }

  protected:
    void move(float dt);
    void advance(KS_APARTICLE& p, float dt);
    void emit();
    // (b - a) * r + a with a fresh draw r in [0, 1].
    float between(float a, float b);

    bool m_loop = false;
    KS_POINTf m_position;
    float m_emissionTime = 0.0f;
    float m_emissionDelay = 0.0f;
    int m_countMax = 0;
    int m_frameCount = 1;
    int m_frameRate = 1;
    int m_rows = 1;
    int m_columns = 1;
    int m_state = kStopped;
    KS_APARTICLE_PARAMS m_params;
    KC_APARTICLE_IMPACT* m_impact = nullptr;
    std::vector<KS_APARTICLE> m_particles;
    float m_elapsed = 0.0f;
    float m_countdown = 0.0f;
    int m_liveCount = 0;
    std::string m_name;
    // Seeded from the millisecond clock on the first draw.
    KCRandom m_random;
    bool m_seeded = false;
};

// Draws the system's text at every particle, turned by its angle and in its
// colour, through one text mesh (not owned).
class KC_APARTICLE_SYSTEM_FONT : public KC_APARTICLE_SYSTEM
{
  public:
    int draw() override;
    void setTextMesh(G_TEXT_MESH* mesh) { m_textMesh = mesh; }
    G_TEXT_MESH* getTextMesh() const { return m_textMesh; }
    void setText(const std::wstring& text) { m_text = text; }
    const std::wstring& getText() const { return m_text; }

  private:
    G_TEXT_MESH* m_textMesh = nullptr;
    std::wstring m_text;
};

// Draws every particle as one quad (not owned), centred on it, at its size,
// angle, colour and grid frame. The particles share the quad's texture and
// state word, so the renderer batches them into one draw call.
class KC_APARTICLE_SYSTEM_S : public KC_APARTICLE_SYSTEM
{
  public:
    int draw() override;
    void setQuad(KC_QUAD_MESH* quad)
    {
        m_quad = quad;
        m_lastFrame = -1;
    }
    KC_QUAD_MESH* getQuad() const { return m_quad; }

  private:
    KC_QUAD_MESH* m_quad = nullptr;
    // -1 until a cell is selected, so the first particle selects its own
    // instead of showing the whole sheet.
    int m_lastFrame = -1;
};

} // namespace KES
