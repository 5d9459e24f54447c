/*
 * Checks how command line arguments become named options. Each case goes through parse, which
 * builds an argv, runs parseOptions on an empty property map and copies the entries out as text,
 * so that a whole result can be compared at once.
 */
#include "engine/core/application.h"
#include "engine/data/property_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct OptionsCase
{
    const char* label;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> expected; // name -> text ("1" for a flag)
};

// Takes the strings by value because argv needs writable char pointers. They point into this copy,
// which lives until the function returns.
std::map<std::string, std::string> parse(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    KCPropertyMap options;
    parseOptions(options, static_cast<int>(argv.size()), argv.data());
    std::map<std::string, std::string> out;
    for (const auto& entry : options.entries())
        out[entry.first] = entry.second.getText();
    return out;
}

class OptionsParsing : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P(OptionsParsing, StoresNamesAndValues)
{
    // Comparing whole maps also catches options that should not have been stored.
    EXPECT_EQ(parse(GetParam().arguments), GetParam().expected);
}

// A name followed by a plain argument takes it as its value; otherwise it is a flag. A leading
// minus always starts a name, so "-speed -5" gives two flags, speed and 5.
const OptionsCase kCases[] = {
    {"NoArguments", {}, {}},
    {"OnlyProgramPath", {"/usr/bin/game"}, {}},
    {"TrailingFlag", {"game", "-fullscreen"}, {{"fullscreen", "1"}}},
    {"TwoFlagsInARow", {"game", "-a", "-b"}, {{"a", "1"}, {"b", "1"}}},
    {"ValueThenFlag", {"game", "-level", "5", "-x"}, {{"level", "5"}, {"x", "1"}}},
    {"PlainArgumentBeforeAnyOptionIgnored",
     {"game", "stray", "-level", "Pack01/3.xml"},
     {{"level", "Pack01/3.xml"}}},
    {"SecondPlainArgumentIgnored", {"game", "-level", "5", "6"}, {{"level", "5"}}},
    {"LaterOccurrenceWins", {"game", "-level", "5", "-level", "7"}, {{"level", "7"}}},
    {"NamesAreCaseSensitive", {"game", "-Level", "1", "-level", "2"}, {{"Level", "1"}, {"level", "2"}}},
    {"ValueWithSpacesKept", {"game", "-name", "two words"}, {{"name", "two words"}}},
    {"FlagThenValueOverwritesTheFlag", {"game", "-x", "-x", "v"}, {{"x", "v"}}},
    {"NegativeNumberStartsAnOption", {"game", "-speed", "-5"}, {{"speed", "1"}, {"5", "1"}}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, OptionsParsing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.label; });

TEST(OptionsParsing, FlagReadsAsTrue)
{
    std::string program = "game", flag = "-windowed";
    char* argv[] = {&program[0], &flag[0]};
    KCPropertyMap options;
    parseOptions(options, 2, argv);
    ASSERT_TRUE(options.has("windowed"));
    EXPECT_TRUE(options.get("windowed").getBool());
    // The program path in argv[0] is skipped, not stored as an option.
    EXPECT_FALSE(options.has("game"));
}
} // namespace
