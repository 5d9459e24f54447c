#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "tests/profiles/profile_test_support.h"

namespace
{

// A list big enough that one save takes a while, every name starting with
// the same letter so a reader can tell which of the two versions it got.
void fill(KCPlayerList& list, char letter)
{
    for (int i = 0; i < 40; ++i)
    {
        gPlayer_Solitaire* profile = new gPlayer_Solitaire;
        profile->setName(std::wstring(1, static_cast<wchar_t>(letter)) + std::to_wstring(i));
        for (int pack = 0; pack < 3; ++pack)
        {
            const std::string name = "pack" + std::to_string(pack);
            profile->ensurePackProgress(name, 0);
            for (int level = 0; level < 5; ++level)
            {
                profile->openNextLevel(name, 0);
                profile->getLevelInfo(name, level, 0)->setValues({level, pack, i});
            }
        }
        list.add(profile);
    }
}

// Which version the file holds: the letter all 40 names share, or 0 when
// the file does not load or mixes versions.
char versionOnDisk(const std::string& folder)
{
    KCPlayerList list;
    if (!list.load(folder) || list.getCount() != 40)
        return 0;
    const wchar_t letter = list.getProfile(0)->getName()[0];
    for (const std::wstring& name : list.getNames())
        if (name[0] != letter)
            return 0;
    for (size_t i = 0; i < list.getCount(); ++i)
        if (list.getProfile(i)->getPacksEasy().size() != 3)
            return 0;
    return static_cast<char>(letter);
}

using PlayersFileKill = SaveFolderTest;

// The game saves after every scored pair; a kill at any moment must leave
// either the old file or the new one.
TEST_F(PlayersFileKill, KilledWhileSavingLeavesTheOldOrTheNewFile)
{
    KCPlayerList versionA;
    KCPlayerList versionB;
    fill(versionA, 'a');
    fill(versionB, 'b');
    versionA.save(path());
    ASSERT_EQ(versionOnDisk(path()), 'a');

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delay(0, 8000);
    int sawA = 0;
    int sawB = 0;
    for (int round = 0; round < 200; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (unsigned n = 0;; ++n)
                (n % 2 ? versionA : versionB).save(path());
        }
        usleep(static_cast<useconds_t>(delay(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const char version = versionOnDisk(path());
        ASSERT_TRUE(version == 'a' || version == 'b') << "round " << round;
        (version == 'a' ? sawA : sawB) += 1;
    }
    // Both versions turn up, so the kills did land during the saves.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

} // namespace
