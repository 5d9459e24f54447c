/*
 * Gives each test a fresh temporary folder and removes it afterwards, with helpers that write
 * files under Resources and run zip there. SetUp fills the two path members the helpers read, so
 * they work only after it has run.
 */
#pragma once
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// A throw-away start-up folder with "Resources" under it.
class ScratchResources : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes_data_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        m_resources = m_base + "/Resources/";
        ASSERT_EQ(std::system(("mkdir -p '" + m_resources + "'").c_str()), 0);
    }
    void TearDown() override
    {
        // The base stays empty when mkdtemp fails, and then there is no folder to remove.
        if (!m_base.empty())
            std::system(("rm -rf '" + m_base + "'").c_str());
    }

    std::string res(const std::string& relative) const { return m_resources + relative; }

    void writeFile(const std::string& relative, const std::string& content) const
    {
        const std::string path = res(relative);
        // The resources path ends in a slash, so one is found even for a bare name such as
        // "game.plist".
        const size_t slash = path.rfind('/');
        std::system(("mkdir -p '" + path.substr(0, slash) + "'").c_str());
        std::ofstream(path, std::ios::binary) << content;
    }

    static bool haveZip() { return std::system("command -v zip >/dev/null 2>&1") == 0; }

    // Runs Info-ZIP inside the given folder of Resources.
    bool runZip(const std::string& folder, const std::string& arguments) const
    {
        const std::string command = "cd '" + res(folder) + "' && zip -q -X " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    std::string m_base;
    std::string m_resources;
};
