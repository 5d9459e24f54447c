/*
 * Checks how a window list loads on a worker thread, first with documents that are missing or
 * malformed, where the process must end with code 255, and then with a good list. Both paths write
 * the documents into a temporary Resources folder, mount it, publish the resource manager through
 * gResourceManager and poll the worker from the waiting thread. The failing cases run in a death
 * test's child process, whose message box is redirected to stderr so the parent can see which
 * thread raised it and for which file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/os_services.h"
#include "engine/core/thread.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/gui/window_manager.h"
#include "platform/os/main_thread.h"
#include "platform/os/message_box.h"
#include "tests/windows/window_test_support.h"

namespace
{

// The pairs hold a path below Resources and the text to write there. The name in badFile must open
// the box's caption, because the expected message puts it right after the thread name.
struct FatalCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* badFile;
};

struct LoaderJob
{
    KCWindowManager* manager = nullptr;
    std::string list;
};

// Thread entry point. The job lives on the starter's stack, so the starter must not return while
// this runs. The result of the load is dropped: the 0 says only that the load came back.
int loaderWork(void* argument)
{
    auto* job = static_cast<LoaderJob*>(argument);
    job->manager->loadWindowList(job->list);
    return 0;
}

// Runs in the death test's child: loads the list on a worker thread the
// way the loading screen does, while this thread waits. Returns only when
// the worker finished without ending the process.
void loadListOnWorker(const FatalCase& c)
{
    char pattern[] = "/tmp/kes_windows_fatal_XXXXXX";
    // mkdtemp writes the final name into the array, which is why the pattern is not a pointer to a
    // literal. An early return here fails the death test, since the child did not exit with 255.
    if (!::mkdtemp(pattern))
        return;
    const std::filesystem::path base = pattern;
    for (const auto& file : c.files)
    {
        const std::filesystem::path path = base / "Resources" / file.first;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << file.second;
    }
    // The box would wait for a click on a display; print what it shows.
    plat::setMessageBoxSink(
        [](const std::string& caption, const std::string& text)
        {
            // Death tests match their pattern against the child's stderr, so that is where the
            // line has to go.
            std::fprintf(stderr, "box on %s thread: %s: %s\n", plat::isMainThread() ? "main" : "worker",
                         caption.c_str(), text.c_str());
        });
    KCPaths paths(base.string(), false);
    KCResourceManager resources(&paths);
    resources.mount("");
    gResourceManager = &resources;
    KCWindowManager manager(&recordingWindowFromDocument, nullptr);
    LoaderJob job{&manager, "list.xml"};
    KCThread* worker = KCThread::create(&loaderWork, &job);
    // Waits at most 500 * 10 ms, about five seconds, so a stuck loader cannot hang the child.
    for (int i = 0; i < 500 && worker->getExitCode() == KCThread::kStillActive; ++i)
        sleepMs(10);
    worker->terminate();
    gResourceManager = nullptr;
    std::filesystem::remove_all(base);
}

TEST(WindowFilesDeathTest, AMissingOrBrokenDocumentEndsTheProgramFromTheLoaderThread)
{
    // This style starts the test binary afresh for the child instead of only forking, which
    // matters because the tested code creates threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* good = "<w _name='good'/>";
    // Broken here means an element left unclosed; an empty file must fail the same way as a
    // missing one. In the missing window case the first entry loads, so the failure comes in the
    // middle of a list.
    const FatalCase cases[] = {
        {"missing list", {{"good.xml", good}}, "list.xml"},
        {"broken list", {{"list.xml", "<list><w file='good.xml'/>"}, {"good.xml", good}}, "list.xml"},
        {"missing window",
         {{"list.xml", "<list><w file='good.xml'/><w file='gone.xml'/></list>"}, {"good.xml", good}},
         "gone.xml"},
        {"broken window",
         {{"list.xml", "<list><w file='bad.xml'/></list>"}, {"bad.xml", "<w _name='bad'><GUI></w>"}},
         "bad.xml"},
        {"empty window",
         {{"list.xml", "<list><w file='empty.xml'/></list>"}, {"empty.xml", ""}},
         "empty.xml"},
    };
    for (const FatalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string expected = std::string("box on worker thread: ") + c.badFile;
        EXPECT_EXIT(loadListOnWorker(c), ::testing::ExitedWithCode(255), expected);
    }
}

TEST(WindowFiles, AGoodListLoadsOnTheLoaderThreadToo)
{
    char pattern[] = "/tmp/kes_windows_good_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path base = pattern;
    std::filesystem::create_directories(base / "Resources");
    std::ofstream(base / "Resources" / "list.xml") << "<list><w file='a.xml'/><w file='b.xml'/></list>";
    std::ofstream(base / "Resources" / "a.xml") << "<w _name='a'/>";
    std::ofstream(base / "Resources" / "b.xml") << "<w _name='b'/>";
    KCPaths paths(base.string(), false);
    KCResourceManager resources(&paths);
    resources.mount("");
    gResourceManager = &resources;
    KCWindowManager manager(&recordingWindowFromDocument, nullptr);
    LoaderJob job{&manager, "list.xml"};
    KCThread* worker = KCThread::create(&loaderWork, &job);
    for (int i = 0; i < 500 && worker->getExitCode() == KCThread::kStillActive; ++i)
        sleepMs(10);
    // Read before terminate(), so the 0 is the worker's own return value and not a result of being
    // stopped.
    EXPECT_EQ(worker->getExitCode(), 0);
    worker->terminate();
    EXPECT_EQ(manager.getAllWindows().size(), 2u);
    // The resource manager is a local, so the global must not outlive this test with its address.
    gResourceManager = nullptr;
    std::filesystem::remove_all(base);
}

} // namespace
