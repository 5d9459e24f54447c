#include "tests/game_flow/game_harness.h"

#include "engine/data/resource.h"
#include "engine/data/resource_manager.h"

namespace flowtest
{
namespace
{
class LoadingRelease : public GameHarness
{
};

// Nobody holds the loading screen's pictures once the game runs, so they do
// not stay loaded behind the game.
TEST_F(LoadingRelease, TheLoadingScreensPicturesAreUnloadedOnceTheGameRuns)
{
    prepareOrSkip("pairs", "Pack01/level01.xml");
    if (IsSkipped())
        return;
    m_script = {[&]
                {
                    for (const char* name :
                         {"data/share/image/title loading_background.png", "data/share/image/title logo.png",
                          "data/share/image/title loading_spinner.png"})
                    {
                        const KCResource* entry = gResourceManager->findEntry(name);
                        EXPECT_NE(entry, nullptr) << name;
                        if (entry != nullptr)
                        {
                            EXPECT_FALSE(entry->m_loaded) << name;
                        }
                    }
                    return true;
                }};
    run();
}
} // namespace
} // namespace flowtest
