#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/gui/bot_container.h"
#include "game/logic/loading_view.h"

namespace KES
{
class G_SPRITE;
class G_ANIMATION;
class KC_QUAD_MESH;
struct KS_TEXTURE;
} // namespace KES
class KCTextureBatch;

// What the player sees while the worker thread loads the game: background,
// logo, an animation and a sequence of splash pictures, each shown for a
// while and then faded out. Done when the work has finished and every
// splash has started fading; any key skips the current splash.
class gcLoadingScreen : public gcLoadingView
{
  public:
    static const char* const kLayoutFile;
    // What a failed load reports when the work named no step.
    static const char* const kDefaultFailure;

    explicit gcLoadingScreen(WorkFunction work);
    ~gcLoadingScreen() override;

    void loadTextures() override;
    void releaseTextures() override;

    void start() override;
    bool isDone() override;
    void draw() override;
    void update() override;

    void skipSplash() override;
    bool startFade();

    // The work names the step that failed (from its thread); a failed load
    // shows it before the run ends.
    void setFailure(const std::string& what);
    std::string getFailure() const;

    // The very first update of the process does nothing (its frame time
    // still holds the start-up's whole wait). Tests re-arm it.
    static void setSkipNextUpdate(bool skip);

    // Starts decoding the pictures the layout names, read straight from the
    // resource folder under the current one (before anything is mounted):
    // the screen's own loads then take them ready.
    static void prefetchPictures();

    size_t getSplashCount() const { return m_splashes.size(); }
    int getSplashIndex() const { return m_splashIndex; }
    float getSplashTime() const { return m_splashTime; }
    float getTimePerSplash() const { return m_timePerSplash; }
    float getFadeTime() const { return m_fadeTime; }
    const std::vector<KES::KC_QUAD_MESH*>& getSplashes() const { return m_splashes; }
    bool allSplashesStarted() const { return m_splashIndex >= int(m_splashes.size()); }
    // The worker has returned with success: only then may the screens'
    // windows, which the work builds, be touched.
    bool workFinished() const;
    bool workFailed() const;
    KES::G_SPRITE* getBackColor() const { return m_backColor; }

  private:
    // Where a splash stands; its picture is decoded from the layout's read
    // on, beside the other loading pictures, and placed by loadTextures.
    struct SplashPlace
    {
        bool positioned = false;
        float x = 0.0f;
        float y = 0.0f;
        bool centred = false;
    };

    void readLayout();
    void placeSplashes();

    KES::G_SPRITE* m_background = nullptr;
    KES::G_SPRITE* m_logo = nullptr;
    KES::G_ANIMATION* m_animation = nullptr;
    float m_fadeTime = 0.2f;
    float m_timePerSplash = 2.0f;
    KES::G_SPRITE* m_backColor = nullptr;
    KES::KS_TEXTURE* m_backColorTexture = nullptr;
    std::vector<KES::KC_QUAD_MESH*> m_splashes;
    std::vector<SplashPlace> m_splashPlaces;
    std::unique_ptr<KCTextureBatch> m_splashPictures;
    bool m_done = false;
    bool m_failureShown = false;
    int m_splashIndex = 0;
    float m_splashTime = 0.0f;
    KCBotContainer m_fadeBots;
    mutable std::mutex m_failureLock;
    std::string m_failure;
};
