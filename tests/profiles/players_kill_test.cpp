#include <cerrno>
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

// Reads one byte; false at the end of the stream.
bool readReport(int fd)
{
    char byte = 0;
    for (;;)
    {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 1)
            return true;
        if (got == 0 || errno != EINTR)
            return false;
    }
}

using PlayersFileKill = SaveFolderTest;

// The game saves after every scored pair; a kill at any moment must leave
// either the old file or the new one. The child reports each finished save
// through a pipe, so the kills land after a known save whatever the speed of
// the machine, and the file must hold that save or the one after it.
TEST_F(PlayersFileKill, KilledWhileSavingLeavesTheOldOrTheNewFile)
{
    KCPlayerList versionA;
    KCPlayerList versionB;
    fill(versionA, 'a');
    fill(versionB, 'b');
    versionA.save(path());
    ASSERT_EQ(versionOnDisk(path()), 'a');

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> reportsBeforeKill(1, 4);
    std::uniform_int_distribution<int> delay(0, 3000);
    int sawA = 0;
    int sawB = 0;
    for (int round = 0; round < 200; ++round)
    {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(reports[0]);
            for (unsigned n = 0;; ++n)
            {
                (n % 2 ? versionA : versionB).save(path());
                const char done = 1;
                if (::write(reports[1], &done, 1) != 1)
                    _exit(1);
            }
        }
        ::close(reports[1]);
        const int wanted = reportsBeforeKill(random);
        int saves = 0;
        while (saves < wanted && readReport(reports[0]))
            ++saves;
        ASSERT_EQ(saves, wanted) << "round " << round << ": the child stopped saving";
        usleep(static_cast<useconds_t>(delay(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Every save the child finished before it died.
        while (readReport(reports[0]))
            ++saves;
        ::close(reports[0]);

        // The last finished save, or the next one when the kill came between
        // its rename and its report, never a mix or a broken file.
        const char version = versionOnDisk(path());
        ASSERT_TRUE(version == 'a' || version == 'b')
            << "round " << round << ", killed after " << saves << " saves";
        (version == 'a' ? sawA : sawB) += 1;
    }
    // Both versions turn up: the kills land after odd saves (b) and even
    // ones (a) alike.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

} // namespace
