#pragma once
#include <string>

namespace plat
{
// A named lock that one process at a time can hold: flock on a file in
// $XDG_RUNTIME_DIR (else the temp folder). The kernel drops the lock when
// the holder dies, however it dies, so a crashed run never blocks the next.
class InstanceLock
{
  public:
    enum class Result
    {
        Acquired,
        HeldElsewhere,
        Failed,
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result acquire(const std::string& name);
    void release();
    bool isHeld() const { return m_fd >= 0; }

    // The file that backs the lock of this name.
    static std::string pathFor(const std::string& name);

  private:
    int m_fd = -1;
};
} // namespace plat
