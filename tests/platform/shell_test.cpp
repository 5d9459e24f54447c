/*
 * Checks that shellOpen starts the xdg-open found on PATH with its target unchanged, and reports
 * whether that worked. The fixture puts a recording script first on PATH, and the tests read back
 * what the script was given.
 */
#include "platform/os/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Puts a stand-in xdg-open first on PATH that writes each argument it got
// on a line of its own.
class ShellOpen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes_shell_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_record = m_folder + "/record.txt";
        const std::string script = m_folder + "/xdg-open";
        // The script fills a .part file and renames it when done, so the record appears under its
        // final name complete or not at all.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << m_record
                              << ".part\"\nmv \"" << m_record << ".part\" \"" << m_record << "\"\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        // The old path stays behind the scratch folder, because the script itself needs mv from
        // it.
        m_oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", (m_folder + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        std::remove(m_record.c_str());
        std::remove((m_folder + "/xdg-open").c_str());
        // Exists only if a target was run as a command. rmdir needs an empty folder, so it is
        // removed like the rest.
        std::remove((m_folder + "/pwned").c_str());
        ::rmdir(m_folder.c_str());
    }

    // The opener may still be running when shellOpen returns, so this looks for the record up to
    // 5000 times, a millisecond apart. The text returned after that matches no expected record.
    std::string recorded()
    {
        for (int i = 0; i < 5000; ++i)
        {
            std::ifstream in(m_record);
            if (in)
            {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "<nothing recorded>";
    }

    std::string m_folder;
    std::string m_record;
    std::string m_oldPath;
};

TEST_F(ShellOpen, PassesTheTargetAsOneUninterpretedArgument)
{
    // Spaces, a semicolon, both forms of command substitution and both kinds of quotes: a shell in
    // between would split the target or run the touch.
    const std::string target = m_folder + "/my file; touch " + m_folder + "/pwned $(id) `id` 'q\"";
    EXPECT_TRUE(plat::shellOpen(target));
    // One line back means one argument received.
    EXPECT_EQ(recorded(), target + "\n");
    struct stat info;
    EXPECT_NE(::stat((m_folder + "/pwned").c_str(), &info), 0);
}

TEST_F(ShellOpen, ReportsWhetherTheOpenerStarted)
{
    EXPECT_FALSE(plat::shellOpen(""));
    // No xdg-open can be found any more, so the start itself fails; TearDown restores the path.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(plat::shellOpen("/tmp/anything"));
}
} // namespace
