#include "engine/graphics/picture_prefetch.h"

#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/os/file_system.h"
#include "platform/os/memory.h"

namespace
{
struct Picture
{
    std::vector<unsigned char> bytes;
    plat::gpu::Image image;
    bool decoded = false;
    std::thread thread;
};

struct Prefetched
{
    std::mutex lock;
    std::list<std::unique_ptr<Picture>> pictures;
    // Lets every later texture load pass without the lock once all is taken.
    std::atomic<bool> any{false};

    std::list<std::unique_ptr<Picture>> takeAll()
    {
        std::lock_guard<std::mutex> guard(lock);
        any = false;
        return std::move(pictures);
    }
    // A run that ends before finish() still waits for its threads.
    ~Prefetched()
    {
        for (std::unique_ptr<Picture>& picture : takeAll())
            picture->thread.join();
    }
};

Prefetched& prefetched()
{
    static Prefetched instance;
    return instance;
}
} // namespace

void KCPicturePrefetch::start(const std::vector<std::string>& paths)
{
    // These are the first threads of the run: the allocator's set-up for
    // the start's large blocks (one arena for all threads) must come first.
    plat::reuseLargeBlocks();
    Prefetched& p = prefetched();
    for (const std::string& path : paths)
    {
        auto picture = std::make_unique<Picture>();
        // Read here, so that a take() for the same bytes finds the picture
        // at once; only the decoding waits.
        if (!plat::readWholeFile(path, picture->bytes) || picture->bytes.empty())
            continue;
        Picture* raw = picture.get();
        raw->thread = std::thread(
            [raw]
            { raw->decoded = plat::gpu::decodeImage(raw->bytes.data(), raw->bytes.size(), raw->image); });
        std::lock_guard<std::mutex> guard(p.lock);
        p.pictures.push_back(std::move(picture));
        p.any = true;
    }
}

bool KCPicturePrefetch::take(const void* data, size_t size, plat::gpu::Image& out)
{
    Prefetched& p = prefetched();
    if (!p.any || data == nullptr)
        return false;
    std::unique_ptr<Picture> found;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        for (auto it = p.pictures.begin(); it != p.pictures.end(); ++it)
            if ((*it)->bytes.size() == size && std::memcmp((*it)->bytes.data(), data, size) == 0)
            {
                found = std::move(*it);
                p.pictures.erase(it);
                break;
            }
        p.any = !p.pictures.empty();
    }
    if (!found)
        return false;
    found->thread.join();
    if (!found->decoded)
        return false;
    out = std::move(found->image);
    return true;
}

void KCPicturePrefetch::finish()
{
    for (std::unique_ptr<Picture>& picture : prefetched().takeAll())
        picture->thread.join();
}
