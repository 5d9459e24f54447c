/*
 * Gives a test its own temporary folder, made before the test body and deleted with its contents
 * afterwards, and helpers that take bare file names.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A throw-away save folder; path() ends with a separator as the game's save
// folder does.
class SaveFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes-profiles-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
    }
    void TearDown() override
    {
        // With an error_code, a failed removal is not thrown out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::string& path() const { return m_folder; }
    std::string file(const std::string& name = "players.xml") const { return m_folder + name; }

    void write(const std::string& content, const std::string& name = "players.xml") const
    {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name = "players.xml") const
    {
        // A missing file reads as an empty string; exists() tells the two apart.
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    std::string m_folder;
};
