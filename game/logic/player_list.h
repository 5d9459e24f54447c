#pragma once

#include <memory>
#include <string>
#include <vector>

class gPlayer_Solitaire;

// Every profile of the game, in insertion order, with one current profile
// (or none), and the file "players.xml" that keeps them.
class KCPlayerList
{
  public:
    static const char* const kFileName;

    KCPlayerList();
    ~KCPlayerList();
    KCPlayerList(const KCPlayerList&) = delete;
    KCPlayerList& operator=(const KCPlayerList&) = delete;

    // Takes ownership on success. False, profile not taken, for null or for
    // a name already listed. The first profile becomes current.
    bool add(gPlayer_Solitaire* profile);
    bool select(const gPlayer_Solitaire* profile);
    bool selectByName(const std::wstring& name);
    gPlayer_Solitaire* findByName(const std::wstring& name) const;
    std::vector<std::wstring> getNames() const;
    size_t getCount() const { return m_profiles.size(); }
    gPlayer_Solitaire* getProfile(size_t index) const;
    bool removeByName(const std::wstring& name);
    gPlayer_Solitaire* getCurrent() const { return m_current; }

    // Writes folder + "players.xml" in one step (a reader, or a crash, sees
    // the old file or the new one, never a part of it). folder ends with a
    // separator. Returns the path.
    std::string save(const std::string& folder) const;
    // False, list unchanged, when the file is missing or malformed. A
    // malformed file is first moved aside (see getSetAsidePath) so that the
    // fresh list the game goes on with never replaces it.
    bool load(const std::string& folder);
    // The path a damaged file was moved or copied to by the last load; empty
    // when it found nothing to keep.
    const std::string& getSetAsidePath() const { return m_setAsidePath; }

  private:
    static void forgetInContext(const gPlayer_Solitaire* profile);
    // "players.xml.bad", then "players.xml.bad.1", ...: the first name free.
    static std::string freeSetAsidePath(const std::string& path);

    std::vector<std::unique_ptr<gPlayer_Solitaire>> m_profiles;
    gPlayer_Solitaire* m_current = nullptr;
    std::string m_setAsidePath;
    // Set when a damaged file could not be moved aside: saving would then
    // destroy it, so the list keeps its hands off that path.
    std::string m_protectedPath;
};
