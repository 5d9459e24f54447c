/*
 * Times the game's loading and compares it with decoding the same pictures and sounds using plain
 * libraries. Each round runs in a child process, where recording factories are placed in front of
 * the renderer and the sound manager just before the game's init. The draw callback watches for
 * the end of loading and stops the loop; the recorded files are then decoded by the reference in
 * the same child. Four numbers come back to main, which keeps the best time of each side over five
 * rounds and prints their ratio.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <stb/stb_image.h>
#include <vorbis/vorbisfile.h>

#include "bench/game_process.h"
#include "engine/core/loader.h"
#include "engine/data/resource_factory.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/sound/sound_manager.h"

// The game's whole loading on the sample set, headless on the null device:
// from the engine's start to the loader's 100, in a fresh process per
// round. The reference decodes the same pictures (every one the game turned
// into a texture, and the loading screen's splashes) with stb_image and the
// same sounds, whole, with libvorbisfile, from memory.
namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

typedef std::vector<std::vector<unsigned char>> Files;

// Stands between the resource manager and the renderer or the sound
// manager, keeping a copy of every file it is handed.
class RecordingTextures : public KITextureFactory
{
  public:
    KES::KS_TEXTURE* loadTextureFromMemory(const void* data, size_t size, const char* name) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        files.emplace_back(bytes, bytes + size);
        return inner->loadTextureFromMemory(data, size, name);
    }
    int releaseTexture(KES::KS_TEXTURE* texture) override { return inner->releaseTexture(texture); }
    KES::KS_TEXTURE* getDefaultTexture() override { return inner->getDefaultTexture(); }

    KITextureFactory* inner = nullptr;
    Files files;
};

// Unlike the texture side, this one accepts a null inner factory: the file is still recorded,
// creation returns null and removal returns -1.
class RecordingSounds : public KISoundFactory
{
  public:
    KCSound* createSound(const void* data, size_t size, int bufferCount, bool whole) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        files.emplace_back(bytes, bytes + size);
        return inner ? inner->createSound(data, size, bufferCount, whole) : nullptr;
    }
    int removeSound(KCSound* sound) override { return inner ? inner->removeSound(sound) : -1; }

    KISoundFactory* inner = nullptr;
    Files files;
};

// The splash pictures the loading screen reads straight from files.
void addSplashes(Files& pictures)
{
    // The paths are relative, so this works only after enterSample has changed to the sample
    // folder. A missing document adds nothing, and a splash that cannot be opened is skipped.
    pugi::xml_document document;
    if (!document.load_file("Resources/data/share/main/other/screen_loading.xml"))
        return;
    for (pugi::xml_node splash : document.first_child().child("splashes").children())
    {
        FILE* in = std::fopen((std::string("Resources/") + splash.child_value("FILE")).c_str(), "rb");
        if (!in)
            continue;
        std::vector<unsigned char> bytes;
        unsigned char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(in);
        pictures.push_back(std::move(bytes));
    }
}

// A read position over bytes owned elsewhere; the vector must outlive the decoder that uses it.
// The position stays within 0 and the size, which readMemory relies on when it subtracts.
struct Memory
{
    const std::vector<unsigned char>* bytes = nullptr;
    size_t at = 0;
};

// Follows fread's contract: it copies no more than what is left and returns whole items. With 100
// bytes left, a request for 4096 items of size 1 returns 100, and the next one returns 0, meaning
// the end.
size_t readMemory(void* out, size_t size, size_t count, void* source)
{
    auto* m = static_cast<Memory*>(source);
    const size_t bytes = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, bytes);
    m->at += bytes;
    return size ? bytes / size : 0;
}

// Follows fseek's contract. In a file of 1000 bytes, an offset of -100 from the end moves to 900.
// The position just past the last byte is allowed, because the decoder seeks to the end to learn
// the length. A target outside the data returns -1 and leaves the position unchanged.
int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<Memory*>(source);
    const long long base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? (long long)m->at
                                                : (long long)m->bytes->size();
    const long long to = base + offset;
    if (to < 0 || to > (long long)m->bytes->size())
        return -1;
    m->at = size_t(to);
    return 0;
}

long tellMemory(void* source)
{
    return long(static_cast<Memory*>(source)->at);
}

// Decodes every picture to 32-bit pixels and every sound to 16-bit PCM.
void referenceDecode(const Files& pictures, const Files& sounds)
{
    for (const auto& bytes : pictures)
    {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    // Each block of samples overwrites the last, so the reference pays for decoding but not for
    // storing the sound.
    static char pcm[65536];
    for (const auto& bytes : sounds)
    {
        Memory source{&bytes, 0};
        OggVorbis_File file;
        // The close callback is null because the source is a local variable with nothing to close.
        const ov_callbacks callbacks = {&readMemory, &seekMemory, nullptr, &tellMemory};
        if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
            continue;
        int section = 0;
        // Asks for little-endian, 16-bit, signed samples. Zero marks the end and a negative value
        // an error, and both end the loop.
        while (ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section) > 0)
            benchmark::ClobberMemory();
        ov_clear(&file);
    }
}

// One round in a fresh process: loading time, reference time, pictures,
// sounds.
std::vector<double> loadOnce()
{
    return benchgame::inChild(
        []
        {
            benchgame::enterSample("");
            // These are static so that the callbacks below can use them without capturing
            // anything. The clock starts here, after the fork and the folder setup, so neither is
            // counted.
            static RecordingTextures textures;
            static RecordingSounds sounds;
            static const Clock::time_point start = Clock::now();
            static double loaded = -1.0;
            benchgame::runGame(
                []
                {
                    // The inner factory is set before the recorder is installed, so no texture
                    // request can meet a null one.
                    textures.inner = gRenderer;
                    gResourceManager->setTextureFactory(&textures);
                    sounds.inner = gSoundManager;
                    gResourceManager->setSoundFactory(&sounds);
                },
                [](double)
                {
                    // The loop may draw again after being told to stop; this keeps the first time
                    // recorded.
                    if (loaded >= 0.0)
                        return;
                    // Polled every millisecond, so the loader's end is seen
                    // within about one.
                    gApplication->m_drawRateCap = 1000;
                    gApplication->m_updateRateCap = 1000;
                    // Loading counts as finished when the game phase leaves 0 or the progress
                    // reaches 100. During phase 0, a loading screen that does not exist yet means
                    // still loading.
                    if (gGamePhase == 0 && (gLoadingScreen == nullptr || gLoadingScreen->getProgress() < 100))
                        return;
                    loaded = secondsSince(start);
                    gApplication->m_running = false;
                });
            Files pictures = textures.files;
            addSplashes(pictures);
            // The best of three passes, which reduces the effect of disturbances on the reference.
            double reference = 1e30;
            for (int i = 0; i < 3; ++i)
            {
                const Clock::time_point at = Clock::now();
                referenceDecode(pictures, sounds.files);
                reference = std::min(reference, secondsSince(at));
            }
            return std::vector<double>{loaded, reference, double(pictures.size()),
                                       double(sounds.files.size())};
        });
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::Shutdown();
    double bestLoad = 1e30, bestReference = 1e30;
    double pictures = 0, sounds = 0;
    for (int round = 0; round < 5; ++round)
    {
        const std::vector<double> r = loadOnce();
        // An empty result means the child failed; a loading time still at -1 means the loop ended
        // before loading did.
        if (r.size() < 4 || r[0] <= 0.0)
        {
            std::printf("round %d: the game did not load\n", round + 1);
            continue;
        }
        std::printf("round %d: loading %.3f s, stb_image + libvorbisfile on the same files %.3f s\n",
                    round + 1, r[0], r[1]);
        // The two minimums are taken separately and may come from different rounds, while the
        // picture and sound counts are those of the last round that worked.
        bestLoad = std::min(bestLoad, r[0]);
        bestReference = std::min(bestReference, r[1]);
        pictures = r[2];
        sounds = r[3];
    }
    if (bestLoad >= 1e30)
        return 1;
    std::printf("pictures %d, sounds %d (sounds are loaded by the game: %s)\n", int(pictures), int(sounds),
                sounds > 0 ? "yes" : "no");
    // A loading time of 0.5 s against 0.4 s of plain decoding gives 0.8.
    std::printf("ratio: loading_vs_decoding = %.3f (goal >= 0.8)\n", bestReference / bestLoad);
    return 0;
}
