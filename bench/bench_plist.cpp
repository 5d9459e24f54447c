/*
 * Compares the engine's property list reader with libplist on one generated document, in binary
 * and in XML form. Both forms are built once from the same records and cached, and each pair of
 * benchmarks reads the same bytes. A custom reporter notes the time per iteration under each
 * benchmark's name while the console table is printed as usual. When all have run, main looks the
 * names up in pairs and prints how many times faster the engine's reader is.
 */
#include "engine/data/binary_plist.h"
#include "engine/data/plist.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using KES::gAny;

namespace
{

// A mixed document of about 5 MB in binary form: player-like records with
// texts, numbers, flags, reals, byte data and nested lists.
KES::gAnyDict makeDocument()
{
    // The values depend only on the record number, so the document is the same on every run.
    // Record 2 has score -2002, which brings negative integers into the test.
    KES::gAnyDict top;
    for (int i = 0; i < 6500; ++i)
    {
        KES::gAnyDict record;
        record["name"] = gAny::fromString("player number " + std::to_string(i));
        record["money"] = gAny::fromInt(i * 37);
        record["score"] = gAny::fromInt(-i * 1001);
        record["ratio"] = gAny::fromDouble(i / 7.0);
        record["sound"] = gAny::fromBool(i % 2 == 0);
        // The byte value wraps at 256, so record 300 uses 44.
        record["avatar"] = gAny::fromData(KES::gAnyData(160, uint8_t(i)));
        KES::gAnyArray levels;
        for (int l = 0; l < 24; ++l)
            levels.push_back(gAny::fromInt(l * i % 1000));
        record["levels"] = gAny::fromArray(std::move(levels));
        KES::gAnyDict options;
        options["language"] = gAny::fromString("en");
        options["fullscreen"] = gAny::fromBool(false);
        options["volume"] = gAny::fromDouble(0.75);
        record["options"] = gAny::fromDict(std::move(options));
        char key[32];
        // Zero padding gives every key the same length, so text order and number order agree.
        std::snprintf(key, sizeof key, "record_%06d", i);
        top[key] = gAny::fromDict(std::move(record));
    }
    return top;
}

const std::vector<uint8_t>& binaryDocument()
{
    static const std::vector<uint8_t> bytes = Plist::writeBinary(gAny::fromDict(makeDocument()));
    return bytes;
}

const std::string& xmlDocument()
{
    // The lambda is called on the spot, so the static is filled on first use and later calls
    // return the same text.
    static const std::string text = []
    {
        KES::gPlist dict;
        dict.entries() = makeDocument();
        pugi::xml_document doc;
        pugi::xml_node plist = doc.append_child("plist");
        dict.writeToXml(plist);
        std::ostringstream out;
        doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
        return out.str();
    }();
    return text;
}

void ReadBinaryOurs(benchmark::State& state)
{
    const auto& bytes = binaryDocument();
    for (auto _ : state)
    {
        // The dictionary is created inside the loop, so building and destroying it are both timed,
        // just as plist_free is timed for libplist.
        KES::gPlist dict;
        // A failed read marks the run as an error. The reporter then leaves it out, and the ratio
        // for that pair prints as 0.00.
        if (!dict.readFromMemory(bytes.data(), bytes.size()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(dict.entries().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void ReadBinaryLibplist(benchmark::State& state)
{
    const auto& bytes = binaryDocument();
    for (auto _ : state)
    {
        // Starts as null on each pass, so a tree left null after the call shows that parsing
        // failed.
        plist_t root = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), &root);
        if (!root)
            state.SkipWithError("libplist read failed");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void ReadXmlOurs(benchmark::State& state)
{
    const auto& text = xmlDocument();
    for (auto _ : state)
    {
        KES::gPlist dict;
        if (!dict.readFromMemory(text.data(), text.size()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(dict.entries().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ReadXmlLibplist(benchmark::State& state)
{
    const auto& text = xmlDocument();
    for (auto _ : state)
    {
        plist_t root = nullptr;
        plist_from_xml(text.data(), uint32_t(text.size()), &root);
        if (!root)
            state.SkipWithError("libplist read failed");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The function names registered here are the keys that main passes to ratio, so renaming one means
// changing the string there too. The unit affects only the printed table.
BENCHMARK(ReadBinaryOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinaryLibplist)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXmlOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXmlLibplist)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregates such as mean or stddev are skipped. The accumulated time covers all
        // iterations and is divided by their number; if a name is reported repeatedly, the last
        // run replaces the earlier ones.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    // How many times faster ours is than the reference (time ratio).
    double ratio(const std::string& ours, const std::string& reference) const
    {
        // Returns 0 if either side has no time, for example when a filter left it out, which also
        // avoids a division by zero. With 6 ms for ours and 12 ms for the reference, the result is
        // 2.
        const auto a = m_seconds.find(ours);
        const auto b = m_seconds.find(reference);
        if (a == m_seconds.end() || b == m_seconds.end() || a->second <= 0.0)
            return 0.0;
        return b->second / a->second;
    }

  private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Asking for the sizes builds both documents now, before any benchmark starts.
    std::printf("binary document: %zu bytes, XML document: %zu bytes\n", binaryDocument().size(),
                xmlDocument().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ratio: binary_plist_read_vs_libplist = %.2f (goal >= 1.0)\n",
                reporter.ratio("ReadBinaryOurs", "ReadBinaryLibplist"));
    std::printf("ratio: xml_plist_read_vs_libplist = %.2f (goal >= 1.0)\n",
                reporter.ratio("ReadXmlOurs", "ReadXmlLibplist"));
    return 0;
}
