#pragma once

#include <map>
#include <string>

// What the game centre reports back; the game object implements it.
class KCGameCenter_Delegate
{
  public:
    virtual ~KCGameCenter_Delegate() = default;
    virtual void onGameCenterAuthenticated() = 0;
    virtual void onGameCenterViewClosed() = 0;
};

// The game centre the leaderboards are reported to. This platform has none:
// authentication always succeeds and a reported score goes nowhere.
class KCGameCenter
{
  public:
    static KCGameCenter* instance();

    // Always true.
    bool authenticate();
    void setLeadingFlag(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isAuthenticated() const { return m_authenticated; }
    void setDelegate(KCGameCenter_Delegate* delegate) { m_delegate = delegate; }
    KCGameCenter_Delegate* getDelegate() const { return m_delegate; }

    // Hands a score to the game centre; nothing leaves the program here.
    void reportScore(const std::string& leaderboardId, long long score);

  private:
    bool m_enabled = true;
    bool m_authenticated = false;
    KCGameCenter_Delegate* m_delegate = nullptr;
};

// Leaderboard name -> its game-centre id and title.
class KCLeaderboardTable
{
  public:
    struct Record
    {
        std::string id;
        std::wstring title;
    };

    // The XML document of that name (a missing or malformed one ends the
    // program with the load-error box); children of its first element with
    // both "name" and "leaderboard_id" are entered, the first of a name kept.
    void load(const std::string& resourceName);
    // Empty for a name not in the table.
    std::string getLeaderboardId(const std::string& name) const;
    const std::map<std::string, Record>& entries() const { return m_entries; }

  private:
    std::map<std::string, Record> m_entries;
};
