/*
 * Loads files that are either plain or packed with LZO, and converts buffers to and from the
 * packed form: six magic bytes, a four-byte little-endian unpacked length, then the compressed
 * body. open tells the two forms apart and works out the content length, read then fills a
 * destination that must hold that many bytes, and close resets the state so that another file can
 * be opened. The buffer functions work on memory alone and leave the open file untouched.
 */
#include "engine/data/packed_file_reader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <lzo/lzo1x.h>
#include <memory>
#include <new>
#include <vector>

namespace
{
const char kMagic[6] = {'k', 'e', 's', 'l', 'z', 'o'};
constexpr size_t kHeaderSize = 10;

bool lzoInitOnce()
{
    // The static makes lzo_init run once, even with several threads calling, and a failure is
    // remembered.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// The stated length must fit what the body can expand to, and the +1 for the
// terminating zero byte the loaders add must not wrap.
bool plausibleUnpackedSize(uint64_t unpacked, uint64_t bodySize)
{
    if (unpacked >= 0xFFFFFFFFull || unpacked >= static_cast<uint64_t>(INT_MAX))
        return false;
    return unpacked <= bodySize * KCPackedFileReader::kMaxExpansion;
}

bool decompress(const unsigned char* body, size_t bodySize, unsigned char* out, uint32_t unpacked)
{
    // Goes in as the room in out and comes back as the bytes written; a body that yields fewer
    // than the header states counts as a failure.
    lzo_uint produced = unpacked;
    const int result = lzo1x_decompress_safe(body, bodySize, out, &produced, nullptr);
    return result == LZO_E_OK && produced == unpacked;
}

uint32_t readLe32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

KCPackedFileReader::~KCPackedFileReader()
{
    if (m_file)
        std::fclose(m_file);
}

bool KCPackedFileReader::open(const std::string& path)
{
    // An open file must be closed first, or its handle would be lost.
    if (m_file)
        return false;
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return false;
    long long fileSize = -1;
    if (std::fseek(m_file, 0, SEEK_END) == 0)
        fileSize = std::ftell(m_file);
    if (fileSize < 0 || std::fseek(m_file, 0, SEEK_SET) != 0)
    {
        // Also clears m_file, so open can be tried again after a failure.
        close();
        return false;
    }
    m_fileSize = static_cast<uint64_t>(fileSize);

    unsigned char header[kHeaderSize];
    const size_t got = std::fread(header, 1, sizeof kMagic, m_file);
    // A file shorter than the magic is simply a plain one.
    if (got == sizeof kMagic && std::memcmp(header, kMagic, sizeof kMagic) == 0)
    {
        m_packed = true;
        if (std::fread(header + 6, 1, 4, m_file) != 4)
        {
            close();
            return false;
        }
        m_unpackedSize = readLe32(header + 6);
        // The subtraction can't wrap, as all ten header bytes have just been read.
        if (!plausibleUnpackedSize(m_unpackedSize, m_fileSize - kHeaderSize) || !lzoInitOnce())
        {
            close();
            return false;
        }
        m_lzoReady = true;
        return true;
    }
    m_packed = false;
    // Entries carry an int size and one extra zero byte.
    if (m_fileSize >= static_cast<uint64_t>(INT_MAX))
    {
        close();
        return false;
    }
    // The magic test has consumed up to six bytes, and read takes plain content from the current
    // position.
    std::rewind(m_file);
    m_unpackedSize = static_cast<uint32_t>(m_fileSize);
    return true;
}

bool KCPackedFileReader::read(void* destination)
{
    if (!m_file || !destination)
        return false;
    if (!m_packed)
        return std::fread(destination, 1, m_unpackedSize, m_file) == m_unpackedSize;

    const size_t bodySize = static_cast<size_t>(m_fileSize - kHeaderSize);
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[bodySize ? bodySize : 1]);
    if (!body)
        return false;
    // Seeks to the body itself, so it doesn't depend on where earlier reads stopped.
    if (std::fseek(m_file, static_cast<long>(kHeaderSize), SEEK_SET) != 0 ||
        std::fread(body.get(), 1, bodySize, m_file) != bodySize)
        return false;
    return decompress(body.get(), bodySize, static_cast<unsigned char*>(destination), m_unpackedSize);
}

bool KCPackedFileReader::close()
{
    // The fields are reset even when no file is open; the result is then false.
    m_lzoReady = false;
    m_packed = false;
    m_unpackedSize = 0;
    m_fileSize = 0;
    if (!m_file)
        return false;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

bool KCPackedFileReader::unpackBuffer(const unsigned char* data, size_t size, std::string& out)
{
    if (!data || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0 || !lzoInitOnce())
    {
        out.clear();
        return false;
    }
    const uint32_t unpacked = readLe32(data + 6);
    if (!plausibleUnpackedSize(unpacked, size - kHeaderSize))
    {
        out.clear();
        return false;
    }
    // Straight into the caller's string: a reused string keeps its storage.
    try
    {
        out.resize(unpacked);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    unsigned char scratch = 0;
    // With a stated length of 0 the decompressor still gets a valid address.
    unsigned char* target = unpacked ? reinterpret_cast<unsigned char*>(&out[0]) : &scratch;
    if (!decompress(data + kHeaderSize, size - kHeaderSize, target, unpacked))
    {
        out.clear();
        return false;
    }
    return true;
}

bool KCPackedFileReader::packBuffer(const unsigned char* data, size_t size, std::string& out)
{
    out.clear();
    // Null data is accepted only together with size 0.
    if ((!data && size) || size >= 0xFFFFFFFFull || !lzoInitOnce())
        return false;
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // Incompressible input grows, and this is LZO's worst case: 1600 bytes need room for 1767.
    std::vector<unsigned char> packed(size + size / 16 + 64 + 3);
    lzo_uint packedSize = 0;
    static const unsigned char empty = 0;
    if (lzo1x_1_compress(data ? data : &empty, size, packed.data(), &packedSize, work.data()) != LZO_E_OK)
        return false;
    out.assign(kMagic, sizeof kMagic);
    // Lowest byte first, as readLe32 expects: size 258 is stored as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((static_cast<uint32_t>(size) >> shift) & 0xFF));
    out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    return true;
}
