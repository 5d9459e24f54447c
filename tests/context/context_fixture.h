/*
 * Puts a test in front of a private resource folder and user data folder, then gives the process
 * back its old state. SetUp builds the folders, redirects the user data variable and collects
 * message boxes and context steps in vectors, but mounts nothing. A test edits its resource files
 * first, then calls startResources, which sets gResourceManager, and after that drives the
 * context. TearDown takes this apart in the opposite direction, freeing the context while the
 * resource manager and the application are still reachable.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "game/logic/game_context.h"
#include "platform/os/file_system.h"
#include "platform/os/message_box.h"

// A copy of the sample Resources folder in a temporary base folder, entered
// the way the game enters it (the resource folder becomes the working
// folder), with its own resource manager and user data folder. Tests edit
// the copy freely.
class ContextFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_oldCurrent = plat::getCurrentFolder();
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kes-context-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        m_resourceBase = m_base;
        if (m_useBuiltSample)
        {
            // The generated set, pictures included; used in place, read only.
            m_resourceBase = std::filesystem::path(KES_BINARY_DIR) / "sample";
        }
        else
        {
            const std::filesystem::path sample =
                std::filesystem::path(KES_SOURCE_DIR) / "sample" / "Resources";
            std::filesystem::copy(sample, m_base / "Resources", std::filesystem::copy_options::recursive);
        }
        m_userData = m_base / "user";
        std::filesystem::create_directories(m_userData);
        // The value is copied into a string before setenv, which may invalidate the pointer. The
        // flag keeps an unset variable apart from an empty one.
        const char* oldXdg = std::getenv("XDG_DATA_HOME");
        m_hadXdg = oldXdg != nullptr;
        if (oldXdg)
            m_oldXdg = oldXdg;
        setenv("XDG_DATA_HOME", m_userData.c_str(), 1);

        plat::setMessageBoxSink(
            [this](const std::string& caption, const std::string& text) {
                m_boxes.push_back({caption, text});
            });

        gApplication = &KCApplication::instance();
        // Copies just the settings base of the application object. That object is a singleton and
        // would otherwise carry one test's sizes into the next.
        m_savedSettings = *static_cast<KCAppSettings*>(gApplication);
        gApplication->m_desktopSize = KES::KS_POINT(1024, 768);
        gApplication->m_windowSize = KES::KS_POINT(1024, 768);
        gApplication->m_fullscreen = false;

        gGameContext::setRecorder([this](const std::string& entry) { m_record.push_back(entry); });
    }

    // Enters the resource folder and mounts what the game's init mounts
    // before the context starts.
    void startResources()
    {
        // The resource manager keeps working with a raw pointer to these paths, so they are made
        // before it and reset after it.
        m_paths.reset(new KCPaths(m_resourceBase.string(), true));
        m_resources.reset(new KCResourceManager(m_paths.get()));
        gResourceManager = m_resources.get();
        for (const char* name :
             {"", "data", "data/share/main/other", "data/share/image/gui", "data/share/image/title"})
            gResourceManager->mount(name);
    }

    void TearDown() override
    {
        // The recorder stays connected while free runs; the vectors it fills are members and
        // outlive TearDown.
        gGameContext::unmountResourceLists();
        gGameContext::free();
        gGameContext::setRecorder(nullptr);
        gResourceManager = nullptr;
        m_resources.reset();
        m_paths.reset();
        *static_cast<KCAppSettings*>(gApplication) = m_savedSettings;
        gApplication = nullptr;
        plat::setMessageBoxSink(nullptr);
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // Leaves the temporary folder before it is deleted. The error_code overload below keeps a
        // failed deletion from throwing.
        plat::setCurrentFolder(m_oldCurrent);
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }

    // With m_useBuiltSample this points into the shared build folder, so the two writing helpers
    // below belong to tests that run on a copy.
    std::filesystem::path resourcePath(const std::string& relative) const
    {
        return m_resourceBase / "Resources" / relative;
    }

    void writeResource(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = resourcePath(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }

    // Changes the first match and no later one. A failed ASSERT here leaves this helper, not the
    // calling test, which runs on with the failure recorded.
    void replaceInResource(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::ifstream in(resourcePath(relative));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(resourcePath(relative)) << text;
    }

    // Set by a derived constructor to run on the build's sample folder.
    bool m_useBuiltSample = false;
    std::filesystem::path m_base;
    std::filesystem::path m_resourceBase;
    std::filesystem::path m_userData;
    std::string m_oldCurrent;
    std::string m_oldXdg;
    bool m_hadXdg = false;
    KCAppSettings m_savedSettings;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_resources;
    std::vector<std::pair<std::string, std::string>> m_boxes;
    std::vector<std::string> m_record;
};
