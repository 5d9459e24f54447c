#pragma once

#include <string>
#include <vector>

class KCRandomTypeTable;

// The numbers of a level that do not depend on the board's objects: the
// score table's key for a move, the throw kind, whether a bowling frame goes
// on, the stored-result rule, the strike counters and the result texts.
namespace gcScoring
{
enum ThrowKind
{
    kStrike = 0,
    kSpare = 1,
    kOther = 2,
};

// Score table key for a move touching `targets` target cards (0, 1 or 2):
// "no_special", "special_one", "special_two".
const char* scoreKey(int targets);

// The class of a deal from its throws (target cards removed per throw). The
// tenth frame of the bowling edition sums its throws afresh after each one
// that reaches ten, except the last; three throws there are never a strike
// or a spare. A sum that is 0 or not a whole number of the level's targets
// is kOther; otherwise a deal cleared on the add pile's first pass is a
// strike, a later one a spare.
int throwKind(const std::vector<int>& throws, int targetCount, bool bowling, int levelNumber, bool firstPass);

// Whether the bowling frame (1-based) takes another ball after these throws.
// Always false outside the bowling edition.
bool frameGoesOn(bool bowling, int frame, const std::vector<int>& throws);

int sumProgressValues(const std::vector<int>& values);

// A better attempt replaces the stored one: a larger sum, or the same sum in
// fewer throws.
bool isBetterResult(const std::vector<int>& stored, const std::vector<int>& throws);

// After a level: a strike extends the streak (and its best), anything else
// ends it.
void updateStrikeCounters(int kind, int& counter, int& counterMax);

// Bowling: "X" for a strike, "/" for a spare, else the pins of the ball,
// joined by the separator. Otherwise the sum, the separator and the targets.
void formatProgressValues(std::wstring& out, const std::vector<int>& values, int targetCount,
                          const std::wstring& separator, bool bowling);

// Draws a bonus type. Before the tutorial is passed only profile counters
// ("player_" types) pay out, so other draws are repeated; when the table
// gives no "player_" type any weight, or the bounded retries run out, the
// draw stands as it came.
std::string drawBonusType(KCRandomTypeTable& table, bool tutorialPassed);

bool isPlayerProperty(const std::string& type);
} // namespace gcScoring
