#pragma once

#include <deque>
#include <iosfwd>
#include <string>

#include "game/logic/level_info.h"

// One pack's progress in one difficulty list. Level record i belongs to the
// pack's level i; records are only ever appended, and a deque keeps the
// gameplay's pointer to the current level's record valid while the next
// level is opened.
class gPackProgress
{
  public:
    gPackProgress() = default;
    explicit gPackProgress(const std::string& name) : m_name(name) {}

    const std::string& getName() const { return m_name; }
    int getLastLevel() const { return m_lastLevel; }
    void setLastLevel(int level) { m_lastLevel = level; }
    size_t getLevelCount() const { return m_levels.size(); }
    // None when index is negative or past the last record.
    gLevelInfo* getLevel(int index);
    const gLevelInfo* getLevel(int index) const;

    void appendOpenLevel();
    bool hasOpenLevel() const;
    // Back to the first level alone, open.
    void reset();

    // Sum of the values of records 0..n; n = -1, or any n outside the
    // records, means all of them. The edition's "bowling" flag chooses
    // ten-pin frame scoring.
    int getScoreUpTo(int n) const;
    int getScoreUpTo(int n, bool bowling) const;
    int getScore() const { return getScoreUpTo(-1); }

    // False for an absent element. Every child element becomes a level
    // record, whatever its name.
    bool readXml(const pugi::xml_node& element);
    void writeXml(pugi::xml_node element) const;
    bool readStream(std::istream& in);
    void writeStream(std::ostream& out) const;

    std::string m_name;
    // -1 until the player wins a level of the pack in the hard list.
    int m_lastLevel = -1;
    std::deque<gLevelInfo> m_levels;
};
