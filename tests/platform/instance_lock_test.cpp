#include "platform/os/instance_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Each test locks names under its own runtime folder, so a game running on
// the same machine is never in the way.
class InstanceLockTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes_lock_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        std::remove(plat::InstanceLock::pathFor("Probe").c_str());
        ::rmdir(m_folder.c_str());
    }

    // A child process that takes the lock, reports through the pipe and then
    // waits to be killed.
    pid_t holdInChild()
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        if (pid == 0)
        {
            ::close(fds[0]);
            plat::InstanceLock lock;
            const char answer = lock.acquire("Probe") == plat::InstanceLock::Result::Acquired ? 'y' : 'n';
            if (::write(fds[1], &answer, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        char answer = 0;
        EXPECT_EQ(::read(fds[0], &answer, 1), 1);
        ::close(fds[0]);
        EXPECT_EQ(answer, 'y');
        return pid;
    }

    std::string m_folder;
};

TEST_F(InstanceLockTest, LivesInTheRuntimeFolder)
{
    EXPECT_EQ(plat::InstanceLock::pathFor("Probe"), m_folder + "/Probe.lock");
    setenv("XDG_RUNTIME_DIR", "", 1);
    const char* tmp = std::getenv("TMPDIR");
    const std::string expected = (tmp != nullptr && tmp[0] != '\0' ? std::string(tmp) : std::string("/tmp"));
    EXPECT_EQ(plat::InstanceLock::pathFor("Probe").rfind(expected, 0), 0u);
}

TEST_F(InstanceLockTest, HeldByAnotherProcessUntilItIsKilled)
{
    const pid_t child = holdInChild();
    plat::InstanceLock lock;
    EXPECT_EQ(lock.acquire("Probe"), plat::InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(lock.isHeld());
    // Killed without any chance to clean up, the lock still goes with it.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(lock.acquire("Probe"), plat::InstanceLock::Result::Acquired);
    EXPECT_TRUE(lock.isHeld());
}

TEST_F(InstanceLockTest, ReleasedLockCanBeTakenAgain)
{
    {
        plat::InstanceLock first;
        ASSERT_EQ(first.acquire("Probe"), plat::InstanceLock::Result::Acquired);
        plat::InstanceLock second;
        EXPECT_EQ(second.acquire("Probe"), plat::InstanceLock::Result::HeldElsewhere);
        first.release();
        EXPECT_EQ(second.acquire("Probe"), plat::InstanceLock::Result::Acquired);
    }
    // Going out of scope released it as well.
    plat::InstanceLock third;
    EXPECT_EQ(third.acquire("Probe"), plat::InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, UnusableFolderIsAFailureNotAnotherInstance)
{
    setenv("XDG_RUNTIME_DIR", "/nonexistent/kes", 1);
    plat::InstanceLock lock;
    EXPECT_EQ(lock.acquire("Probe"), plat::InstanceLock::Result::Failed);
}
} // namespace
