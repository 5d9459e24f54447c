#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/rect.h"

namespace
{
struct RectCase
{
    const char* text;
    float x0, y0, x1, y1;
};

// The rectangle starts as (9, 9)-(9, 9): a text that is refused leaves it so.
void expectRead(const RectCase& c)
{
    KES::KS_RECTf rect(9, 9, 9, 9);
    rect.setFromText(c.text);
    EXPECT_FLOAT_EQ(rect.p0.x, c.x0) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(rect.p0.y, c.y0) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(rect.p1.x, c.x1) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(rect.p1.y, c.y1) << '"' << c.text << '"';
}

const RectCase kCases[] = {
    {"0 0 0.5 0.25", 0, 0, 0.5f, 0.25f},
    {"1 2 3 4 5", 1, 2, 3, 4},
    // Three numbers and a trailing blank are still three numbers.
    {"1 2 3 ", 9, 9, 9, 9},
    {"1 2 3", 9, 9, 9, 9},
    {"", 9, 9, 9, 9},
    // Two blanks in a row make an empty piece, which reads as 0.
    {"1  2 3", 1, 0, 2, 3},
    {"-1.5 2e1 x 4", -1.5f, 20, 0, 4},
};

TEST(RectText, ReadsFourNumbersSplitAtSingleBlanks)
{
    for (const RectCase& c : kCases)
        expectRead(c);
    KES::KS_RECTf rect(9, 9, 9, 9);
    rect.setFromText(static_cast<const char*>(nullptr));
    EXPECT_FLOAT_EQ(rect.p0.x, 9);
}

// Data files write decimal points whatever language the player's system
// uses.
TEST(RectText, NumbersDoNotDependOnTheProcessLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/deps makes one)";
    for (const RectCase& c : kCases)
        expectRead(c);
    std::setlocale(LC_NUMERIC, before.c_str());
}
} // namespace
