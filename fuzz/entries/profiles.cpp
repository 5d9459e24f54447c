#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/registry.h"
#include "game/logic/level_info.h"
#include "game/logic/pack_progress.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "platform/os/file_system.h"

namespace
{
namespace fs = std::filesystem;

// A scratch folder of this process under the system's temporary folder; the
// user's save folder is never touched. Removed when the process ends.
class ScratchFolder
{
  public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kes_fuzz_profiles_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }

    // A sub-folder, emptied, with the trailing separator the list expects.
    std::string fresh(const char* name) const
    {
        const fs::path folder = fs::path(m_path) / name;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder, ignored);
        return folder.string() + "/";
    }
    bool ok() const { return !m_path.empty(); }

  private:
    std::string m_path;
};

std::string fileText(const std::string& path)
{
    std::vector<unsigned char> bytes;
    plat::readWholeFile(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// What the game asks of a loaded profile: its lists, records and counters.
void touch(gPlayer_Solitaire& profile)
{
    for (int list :
         {gPlayer_Solitaire::kListEasy, gPlayer_Solitaire::kListHard, gPlayer_Solitaire::kListCurrent})
    {
        for (const gPackProgress& pack : profile.getList(list))
        {
            profile.getLevelInfo(pack.getName(), 0, list);
            profile.getLevelInfo(pack.getName(), -1, list);
            profile.getLevelInfo(pack.getName(), int(pack.getLevelCount()), list);
            if (gLevelInfo* level = profile.getLevelInfo(pack.getName(), int(pack.getLevelCount()) - 1, list))
                level->getValue(0);
        }
        profile.countPacksWithScore(1, list);
    }
    profile.getEasyScore();
    profile.getHardScore();
    profile.isSecondEasyPackOpen();
    profile.addProperty("player_money", 5);
    profile.subtractProperty("player_joker_amount", 1);
}

// The bytes are a "players.xml" in a scratch save folder. Whatever they
// hold, loading ends with a list; what a loaded list saves must load back
// into a list that saves the very same file. The bytes are also read as
// the binary form of one profile, which must write back what it read.
int fuzzProfiles(const uint8_t* data, size_t size)
{
    static ScratchFolder scratch;
    if (!scratch.ok())
        return 0;

    const std::string input = scratch.fresh("in");
    plat::writeFileAtomic(input + KCPlayerList::kFileName, data, size);
    KCPlayerList list;
    if (list.load(input))
    {
        for (size_t i = 0; i < list.getCount(); ++i)
            touch(*list.getProfile(i));

        const std::string first = scratch.fresh("first");
        list.save(first);
        KCPlayerList again;
        if (!again.load(first) || again.getCount() != list.getCount())
            __builtin_trap();
        const std::string second = scratch.fresh("second");
        again.save(second);
        if (fileText(first + KCPlayerList::kFileName) != fileText(second + KCPlayerList::kFileName))
            __builtin_trap();
        if ((again.getCurrent() == nullptr) != (list.getCurrent() == nullptr))
            __builtin_trap();
    }

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    gPlayer_Solitaire profile;
    if (profile.readStream(in))
    {
        std::ostringstream written;
        profile.writeStream(written);
        std::istringstream back(written.str());
        gPlayer_Solitaire copy;
        if (!copy.readStream(back))
            __builtin_trap();
        std::ostringstream rewritten;
        copy.writeStream(rewritten);
        if (rewritten.str() != written.str())
            __builtin_trap();
        touch(copy);
    }
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(profiles, fuzzProfiles);
