/*
 * Works out scores, throw classes, bowling frames and bonus draws from plain numbers, without
 * keeping state of its own. Most rules rest on the sum of a deal's throws, and bowling adds
 * special handling for frame 10. Bonus draws advance the generator of the table passed in.
 */
#include "game/logic/scoring.h"

#include "game/logic/random_type_table.h"

namespace gcScoring
{
namespace
{
// Enough for weights as small as a few percent to come up almost surely;
// the bound only matters for tables that hardly ever give a counter.
constexpr int kBonusRedraws = 256;
} // namespace

const char* scoreKey(int targets)
{
    if (targets >= 2)
        return "special_two";
    if (targets == 1)
        return "special_one";
    return "no_special";
}

int sumProgressValues(const std::vector<int>& values)
{
    int sum = 0;
    for (int v : values)
        sum += v;
    return sum;
}

int throwKind(const std::vector<int>& throws, int targetCount, bool bowling, int levelNumber, bool firstPass)
{
    int sum = sumProgressValues(throws);
    if (bowling && levelNumber == 10)
    {
        sum = 0;
        for (size_t i = 0; i < throws.size(); ++i)
        {
            sum += throws[i];
            // Throws 10, 4 leave 4, while 3, 7 leave 10, because a sum completed by the last throw
            // is kept for the test below.
            if (sum >= 10 && i + 1 < throws.size())
                sum = 0;
        }
        if (throws.size() == 3)
            return kOther;
    }
    // The check for a positive targetCount must come before the remainder, which would otherwise
    // divide by zero.
    if (sum == 0 || targetCount <= 0 || sum % targetCount != 0)
        return kOther;
    return firstPass ? kStrike : kSpare;
}

bool frameGoesOn(bool bowling, int frame, const std::vector<int>& throws)
{
    if (!bowling)
        return false;
    const size_t n = throws.size();
    const int sum = sumProgressValues(throws);
    if (frame == 10)
    {
        if (n >= 3)
            return false;
        // In frame 10, throws of 10 or 3, 7 earn another ball, while 3, 4 end the frame.
        if (sum >= 10)
            return true;
        return n != 2;
    }
    return n < 2 && sum < 10;
}

bool isBetterResult(const std::vector<int>& stored, const std::vector<int>& throws)
{
    const int a = sumProgressValues(throws);
    const int b = sumProgressValues(stored);
    return b < a || (a == b && throws.size() < stored.size());
}

void updateStrikeCounters(int kind, int& counter, int& counterMax)
{
    if (kind == kStrike)
    {
        ++counter;
        // The best streak only rises here; a broken streak resets counter alone.
        if (counter > counterMax)
            counterMax = counter;
    }
    else
    {
        counter = 0;
    }
}

void formatProgressValues(std::wstring& out, const std::vector<int>& values, int targetCount,
                          const std::wstring& separator, bool bowling)
{
    out.clear();
    if (!bowling)
    {
        out = std::to_wstring(sumProgressValues(values)) + separator + std::to_wstring(targetCount);
        return;
    }
    int ball = 0;
    int carried = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const int v = values[i];
        ++ball;
        // Values 10, 3, 7 give "X", "3", "/". Ten on the first ball is a strike, and ten reached
        // with the carried pins is a spare; both start a new count.
        if (v + carried == 10)
        {
            out += ball == 1 ? L"X" : L"/";
            ball = 0;
            carried = 0;
        }
        else
        {
            carried = ball > 1 ? v : v + carried;
            out += std::to_wstring(carried);
        }
        if (i + 1 < values.size())
            out += separator;
    }
}

bool isPlayerProperty(const std::string& type)
{
    // compare clamps the length, so texts shorter than the prefix simply don't match.
    return type.compare(0, 7, "player_") == 0;
}

std::string drawBonusType(KCRandomTypeTable& table, bool tutorialPassed)
{
    std::string type = table.pick();
    if (tutorialPassed || isPlayerProperty(type))
        return type;
    // Without this check, a table with no weighted counter would use up all the redraws for
    // nothing.
    bool counterPossible = false;
    for (const KCRandomTypeTable::Entry& entry : table.entries())
        if (entry.probability > 0.0f && isPlayerProperty(entry.type))
            counterPossible = true;
    if (!counterPossible)
        return type;
    for (int i = 0; i < kBonusRedraws && !isPlayerProperty(type); ++i)
        type = table.pick();
    return type;
}
} // namespace gcScoring
