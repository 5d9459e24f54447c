/*
 * Measures how fast the engine unpacks its packed buffers and reads a zip entry, each against the
 * bare library doing the same decompression. One shared fixture builds about 4 MB of XML text once
 * and keeps it in three compressed forms, and the timed functions only read from it. The
 * registered benchmarks report throughput in unpacked bytes. After them, main times each pair
 * again in alternating rounds and prints the ratio, so the printed ratios do not depend on the
 * benchmark run or its filters.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <lzo/lzo1x.h>
#include <minizip/zip.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "engine/data/packed_file_reader.h"
#include "engine/data/zip_archive.h"

namespace
{
// Text shaped like the data files: repetitive XML with varying numbers.
std::string sampleContent()
{
    // Unsigned arithmetic wraps, and the seed is fixed, so every run gets identical text. The
    // first step gives seed 3554416254, hence id 38, x 22 and y 476. The loop stops after the
    // first row that brings the text to 4194304 bytes or more.
    std::string text = "<level>\n";
    unsigned seed = 12345;
    while (text.size() < (4u << 20))
    {
        seed = seed * 1103515245u + 12345u;
        text += "  <card id=\"" + std::to_string(seed % 52) + "\" x=\"" + std::to_string((seed >> 8) % 1024) +
                "\" y=\"" + std::to_string((seed >> 16) % 768) + "\" face=\"up\"/>\n";
    }
    return text + "</level>\n";
}

// The content member is initialised before the constructor body runs, so all three packed forms
// come from the same finished text.
struct Fixture
{
    std::string content = sampleContent();
    std::string keslzo;
    std::string zipBytes;
    // The entry's raw deflate stream, for the zlib reference.
    std::string deflated;

    Fixture()
    {
        KCPackedFileReader::packBuffer(reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                       keslzo);
        char path[] = "/tmp/kes_bench_XXXXXX";
        // mkstemp reserves a unique name by creating the file. The descriptor is closed at once
        // because minizip opens the archive by path.
        const int fd = ::mkstemp(path);
        ::close(fd);
        zipFile zip = zipOpen64(path, APPEND_STATUS_CREATE);
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        zipOpenNewFileInZip64(zip, "level.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
        // Closing writes the zip's central directory, so it has to happen before the bytes are
        // read back.
        zipClose(zip, nullptr);
        std::ifstream in(path, std::ios::binary);
        zipBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(path);

        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        // Negative window bits give raw deflate without a zlib header, the form a zip entry holds.
        // Level 6 matches the level used for the entry above.
        deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // With room for deflateBound bytes, a single deflate call with Z_FINISH can complete; the
        // buffer is then cut to the bytes really produced.
        deflated.resize(deflateBound(&stream, content.size()));
        stream.next_in = reinterpret_cast<Bytef*>(content.data());
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = reinterpret_cast<Bytef*>(&deflated[0]);
        stream.avail_out = static_cast<uInt>(deflated.size());
        deflate(&stream, Z_FINISH);
        deflated.resize(stream.total_out);
        deflateEnd(&stream);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

bool ourKeslzo(std::string& out)
{
    const Fixture& f = fixture();
    return KCPackedFileReader::unpackBuffer(reinterpret_cast<const unsigned char*>(f.keslzo.data()),
                                            f.keslzo.size(), out);
}

bool rawLzo(std::vector<unsigned char>& out)
{
    const Fixture& f = fixture();
    // The caller reuses the vector, so only the first call allocates.
    out.resize(f.content.size());
    // Goes in as the capacity of the output and comes back as the number of bytes written.
    lzo_uint produced = out.size();
    // The LZO stream is taken from byte 10 of the packed buffer, so the length passed is 10
    // shorter too.
    return lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(f.keslzo.data()) + 10,
                                 f.keslzo.size() - 10, out.data(), &produced, nullptr) == LZO_E_OK;
}

bool ourZipEntry()
{
    const Fixture& f = fixture();
    KCZipArchive archive;
    if (!archive.openMemory(f.zipBytes.data(), f.zipBytes.size()))
        return false;
    // The archive is opened anew on each call, so opening is part of the measured time. The
    // entry's buffer belongs to the caller and is released with free.
    void* data = nullptr;
    int size = 0;
    const bool ok = archive.readEntry("level.xml", "", &data, &size) == KCZipArchive::kLoaded;
    benchmark::DoNotOptimize(data);
    std::free(data);
    return ok;
}

bool rawInflate(std::vector<unsigned char>& out)
{
    const Fixture& f = fixture();
    out.resize(f.content.size() + 1);
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.deflated.data()));
    stream.avail_in = static_cast<uInt>(f.deflated.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END is returned only when the whole stream has been decoded, so a partial result
    // counts as failure.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // The reader checks the CRC too, so the reference does the same work.
    benchmark::DoNotOptimize(crc32(0, out.data(), static_cast<uInt>(f.content.size())));
    return result == Z_STREAM_END;
}

void BM_KeslzoUnpack(benchmark::State& state)
{
    std::string out;
    for (auto _ : state)
        benchmark::DoNotOptimize(ourKeslzo(out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture().content.size());
}
BENCHMARK(BM_KeslzoUnpack);

void BM_RawLzoDecompress(benchmark::State& state)
{
    std::vector<unsigned char> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(rawLzo(out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture().content.size());
}
BENCHMARK(BM_RawLzoDecompress);

void BM_ZipEntryRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ourZipEntry());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture().content.size());
}
BENCHMARK(BM_ZipEntryRead);

void BM_RawInflate(benchmark::State& state)
{
    std::vector<unsigned char> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(rawInflate(out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture().content.size());
}
BENCHMARK(BM_RawInflate);

// Best of several rounds, alternating the two sides so both see the same
// machine state.
template <typename Ours, typename Reference> double ratio(Ours ours, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    double bestOurs = 1e30;
    double bestReference = 1e30;
    for (int round = 0; round < 15; ++round)
    {
        auto start = Clock::now();
        ours();
        bestOurs = std::min(bestOurs, std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        reference();
        bestReference = std::min(bestReference, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Above 1 means ours is faster: 2 ms for the reference against 2.5 ms for ours gives 0.8.
    return bestReference / bestOurs;
}
} // namespace

int main(int argc, char** argv)
{
    // LZO must be initialised before its first use, which is the packing in the fixture. Building
    // the fixture here keeps that work out of the timings.
    lzo_init();
    fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::string unpacked;
    std::vector<unsigned char> buffer;
    const double keslzo = ratio([&] { ourKeslzo(unpacked); }, [&] { rawLzo(buffer); });
    const double zipEntry = ratio([&] { ourZipEntry(); }, [&] { rawInflate(buffer); });
    std::printf("ratio: keslzo_unpack = %.3f (goal >= 0.9)\n", keslzo);
    std::printf("ratio: zip_entry_read = %.3f (goal >= 0.8)\n", zipEntry);
    return 0;
}
