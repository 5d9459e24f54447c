/*
 * Runs each resource generator twice as a child process, each time into its own temporary folder,
 * and compares the results file by file. The fixture makes the two folders before a test and
 * deletes them after it, so runs leave nothing behind. The file list of the first run drives the
 * comparison against both the second run and the build's Resources folder.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sample/sample_files.h"

namespace
{
// The generators, run twice into fresh folders, must write the same bytes
// both times and the same bytes as the build did.
struct Generator
{
    const char* name;
    std::string program;
};

void PrintTo(const Generator& g, std::ostream* os)
{
    *os << g.name;
}

class SampleGenerator : public ::testing::TestWithParam<Generator>
{
  protected:
    void SetUp() override
    {
        m_first = sampletest::makeTempFolder();
        m_second = sampletest::makeTempFolder();
        ASSERT_FALSE(m_first.empty());
        ASSERT_FALSE(m_second.empty());
    }
    // GoogleTest calls this even when SetUp failed half-way; removeTree ignores an empty path, so
    // a folder that was not made does no harm.
    void TearDown() override
    {
        sampletest::removeTree(m_first);
        sampletest::removeTree(m_second);
    }
    std::string m_first;
    std::string m_second;
};

TEST_P(SampleGenerator, WritesTheSameBytesOnEveryRun)
{
    const Generator& g = GetParam();
    ASSERT_EQ(sampletest::run({g.program, m_first, KES_DEJAVU_DIR}), 0) << g.program;
    ASSERT_EQ(sampletest::run({g.program, m_second, KES_DEJAVU_DIR}), 0) << g.program;
    const std::vector<std::string> files = sampletest::listFiles(m_first);
    // With no files the loop below would check nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    // The loop walks only the first run's files, so a file that only the second run wrote shows up
    // here.
    EXPECT_EQ(files, sampletest::listFiles(m_second));
    for (const std::string& file : files)
    {
        std::string a, b, built;
        ASSERT_TRUE(sampletest::readFile(m_first + "/" + file, a));
        ASSERT_TRUE(sampletest::readFile(m_second + "/" + file, b));
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message.
        EXPECT_TRUE(a == b) << file << " differs between two runs";
        ASSERT_TRUE(sampletest::readFile(sampletest::resourcePath(file), built))
            << file << " missing from the build";
        EXPECT_TRUE(a == built) << file << " differs from the build's copy";
    }
}

std::string generatorName(const ::testing::TestParamInfo<Generator>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(All, SampleGenerator,
                         ::testing::Values(Generator{"fonts", KES_GEN_FONTS}, Generator{"art", KES_GEN_ART},
                                           Generator{"sounds", KES_GEN_SOUNDS}),
                         generatorName);
} // namespace
