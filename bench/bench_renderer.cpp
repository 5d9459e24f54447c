/*
 * Measures how many quads per second the renderer can batch when the device does no drawing, with
 * a plain copy of the vertices as the yardstick. One shared scene holds the renderer, two textures
 * and the prepared vertices. Two benchmarks send the same quads through it, with one texture or
 * with frequent changes, and a third copies the vertex array. The reporter collects the rates,
 * from which main prints the draw calls and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/renderer.h"
#include "engine/graphics/vertex.h"
#include "platform/gpu/null/null_device.h"

// Quads pushed through KCRenderer to the null device, against copying the
// same vertex bytes with memcpy.
namespace
{
constexpr int kQuads = 10000;
// Two triangles that share the diagonal from corner 0 to corner 2.
const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};

struct Scene
{
    Scene()
    {
        // The null backend has to be chosen before the renderer is initialised; the cast to
        // NullDevice below depends on it.
        plat::gpu::forceNullBackend(true);
        renderer = std::make_unique<KCRenderer>();
        renderer->init(nullptr, 0.1f, 0.0f);
        auto* device = static_cast<plat::gpu::NullDevice*>(renderer->getDevice());
        device->setRecordData(false);
        device->setRecordLimit(0);
        textures[0] = renderer->createTexture(64, 64);
        textures[1] = renderer->createTexture(64, 64);
        vertices.resize(size_t(kQuads) * 4);
        for (int q = 0; q < kQuads; ++q)
            for (int i = 0; i < 4; ++i)
            {
                // Corners run (0,0), (16,0), (16,16), (0,16) from the quad's origin. Quad 1030
                // starts at x 6 and y 262, so its third corner is (22, 278).
                KES::KS_VERTEX& v = vertices[size_t(q) * 4 + size_t(i)];
                v.x = float(q % 1024) + float(i == 1 || i == 2) * 16.0f;
                v.y = float(q % 768) + float(i >= 2) * 16.0f;
                v.setUV(float(i == 1 || i == 2), float(i >= 2));
            }
    }
    // Returns the draw calls of the frame.
    int frame(int textureRun)
    {
        const uint32_t word = KCRenderer::kDefaultWord;
        renderer->beginFrame();
        for (int q = 0; q < kQuads; ++q)
        {
            // A run of 0 keeps one texture and avoids dividing by zero. With 4, quads 0 to 3 use
            // the first texture, 4 to 7 the second and 8 to 11 the first again, which makes 2499
            // changes per frame.
            KES::KS_TEXTURE* t = textureRun ? textures[(q / textureRun) & 1] : textures[0];
            renderer->drawBatch(&vertices[size_t(q) * 4], t, &word, 4, kIndices, 6);
        }
        renderer->endFrame();
        return renderer->getFlushCount();
    }

    std::unique_ptr<KCRenderer> renderer;
    KES::KS_TEXTURE* textures[2] = {nullptr, nullptr};
    std::vector<KES::KS_VERTEX> vertices;
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_RendererQuads(benchmark::State& state)
{
    // Fetched before the loop, so building the scene is not timed.
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.frame(0));
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_RendererQuads);

void BM_RendererQuadsTextureEvery4(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.frame(4));
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_RendererQuadsTextureEvery4);

void BM_MemcpyQuads(benchmark::State& state)
{
    Scene& s = scene();
    std::vector<KES::KS_VERTEX> target(s.vertices.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), s.vertices.data(), s.vertices.size() * sizeof(KES::KS_VERTEX));
        // Makes the compiler treat the copy as observed, so it cannot drop repeated copies.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_MemcpyQuads);

class RateReporter : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // With repetitions, the mean arrives after the single runs and replaces their rate;
            // other aggregates are ignored.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                rates[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Scene& s = scene();
    std::printf("draw calls per %d quads: one texture %d, texture change every 4 quads %d\n", kQuads,
                s.frame(0), s.frame(4));
    // A benchmark that was filtered out yields 0 here, and without the memcpy rate no ratio is
    // printed.
    const double reference = reporter.rates["BM_MemcpyQuads"];
    if (reference > 0.0)
    {
        // These are rates, so 0.25 means the renderer takes four times as long per quad as the
        // copy.
        std::printf("ratio: renderer_quads = %.3f (goal >= 0.25)\n",
                    reporter.rates["BM_RendererQuads"] / reference);
        std::printf("ratio: renderer_quads_texture_every_4 = %.3f (goal >= 0.25)\n",
                    reporter.rates["BM_RendererQuadsTextureEvery4"] / reference);
    }
    benchmark::Shutdown();
    return 0;
}
