/*
 * Keeps one pack's level records, sums them into a score and stores them as XML or as a binary
 * stream. The score is a plain sum or a ten-pin count in which strikes and spares borrow balls
 * from the records that follow, so the order of the records matters. The score is recomputed from
 * the records on each call rather than stored. Both readers append to the records already present
 * and therefore expect a fresh object.
 */
#include "game/logic/pack_progress.h"

#include <algorithm>
#include <climits>
#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/data/plist.h"
#include "game/logic/game_context.h"
#include "game/logic/profile_stream.h"

gLevelInfo* gPackProgress::getLevel(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_levels.size())
        return nullptr;
    return &m_levels[static_cast<size_t>(index)];
}

const gLevelInfo* gPackProgress::getLevel(int index) const
{
    return const_cast<gPackProgress*>(this)->getLevel(index);
}

void gPackProgress::appendOpenLevel()
{
    m_levels.emplace_back();
    m_levels.back().m_isOpen = true;
}

bool gPackProgress::hasOpenLevel() const
{
    for (const gLevelInfo& level : m_levels)
        if (level.m_isOpen)
            return true;
    return false;
}

void gPackProgress::reset()
{
    m_levels.clear();
    appendOpenLevel();
}

int gPackProgress::getScoreUpTo(int n) const
{
    return getScoreUpTo(n, gGameContext::getEdition().getBool("bowling"));
}

int gPackProgress::getScoreUpTo(int n, bool bowling) const
{
    const size_t count = m_levels.size();
    // Also keeps count - 1 below from wrapping round to a huge value.
    if (count == 0)
        return 0;
    const size_t last = count - 1;
    // Negative n and anything past the last record both mean "all records".
    size_t upTo = static_cast<size_t>(n);
    if (n < 0 || upTo >= last)
        upTo = last;

    // Summed wide: the values come from the profile file and may be anything.
    long long score = 0;
    // Bowling examples: a spare {6, 4} followed by {3, 5} scores 10 + 3 = 13. A strike {10}
    // followed by {3, 4} scores 10 + 7 = 17. A strike followed by {10} and then {5, 2} scores 10 +
    // 10 + 5 = 25.
    for (size_t k = 0; k <= upTo; ++k)
    {
        const gLevelInfo& frame = m_levels[k];
        const int sum = frame.getSum();
        if (!bowling)
        {
            score += sum;
            continue;
        }
        // A frame counts only once it is open and something was thrown.
        if (!frame.m_isOpen || sum == 0)
            continue;
        score += sum;
        // The last frame takes no bonus: its extra balls are in its own
        // values already. Bonus balls come from the following frames whether
        // they are open or not, and a ball not thrown yet reads 0.
        if (k == last || sum != 10)
            continue;
        // In range, because the last frame has already been skipped.
        const gLevelInfo& next = m_levels[k + 1];
        // Ten in two balls is a spare, which earns the next ball; ten in one is a strike, which
        // earns the next two.
        if (frame.m_values.size() == 2)
        {
            score += next.getValue(0);
        }
        else if (frame.m_values.size() == 1)
        {
            if (next.m_values.size() >= 2)
            {
                score += (long long)next.getValue(0) + next.getValue(1);
            }
            else
            {
                // The next frame holds fewer than two balls, so the second bonus ball comes from
                // the frame after it, if that exists.
                score += next.getSum();
                if (k + 2 < count)
                    score += m_levels[k + 2].getValue(0);
            }
        }
    }
    return int(std::clamp<long long>(score, INT_MIN, INT_MAX));
}

bool gPackProgress::readXml(const pugi::xml_node& element)
{
    if (!element)
        return false;
    m_name = element.attribute("name").value();
    m_lastLevel = parseIntC(element.attribute("last_level").value());
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        // The record is built in place and then filled, so record order follows element order.
        m_levels.emplace_back();
        m_levels.back().readXml(child);
    }
    return true;
}

void gPackProgress::writeXml(pugi::xml_node element) const
{
    element.append_attribute("name") = m_name.c_str();
    element.append_attribute("last_level") = m_lastLevel;
    for (const gLevelInfo& level : m_levels)
        level.writeXml(element.append_child("level"));
}

// On failure the name, the last level and the records read so far stay in the object, so the
// caller should discard it.
bool gPackProgress::readStream(std::istream& in)
{
    int32_t lastLevel = 0;
    int32_t count = 0;
    if (!gProfileStream::readText(in, m_name) || !gProfileStream::readInt(in, lastLevel) ||
        !gProfileStream::readCount(in, count))
        return false;
    m_lastLevel = lastLevel;
    for (int32_t i = 0; i < count; ++i)
    {
        gLevelInfo level;
        if (!level.readStream(in))
            return false;
        m_levels.push_back(level);
    }
    return true;
}

// The field order has to match readStream: name, last level, record count, records.
void gPackProgress::writeStream(std::ostream& out) const
{
    gProfileStream::writeText(out, m_name);
    gProfileStream::writeInt(out, m_lastLevel);
    gProfileStream::writeInt(out, static_cast<int32_t>(m_levels.size()));
    for (const gLevelInfo& level : m_levels)
        level.writeStream(out);
}
