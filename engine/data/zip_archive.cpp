/*
 * Reads zip entries whole through minizip, from a file on disk or from bytes in memory served by a
 * small set of read-only callbacks. A read looks the name up in the directory, tests the declared
 * sizes, fetches the stored bytes raw, then decrypts, inflates and compares the CRC here instead
 * of in minizip. Listing and reading both move the handle's single current-entry position, so two
 * such calls on one archive must not overlap.
 */
#include "engine/data/zip_archive.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <minizip/unzip.h>
#include <zlib.h>

// crypt.h spells out the traditional cipher as static functions over a
// table of unsigned long; it needs zlib's types in scope first.
#include <minizip/crypt.h>

namespace
{
// Length of the prefix the traditional cipher puts before the data; an entry's compressed size
// includes it.
constexpr size_t kCryptHeader = 12;
// Deflate cannot expand one input byte into more than about 1032 bytes.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The cipher functions index an array of unsigned long, while zlib's table holds z_crc_t, which is
// narrower where long has 64 bits. Casting the pointer would then read wrong elements, so the
// values are copied one by one.
const unsigned long* crcTable()
{
    static unsigned long table[256];
    static const bool filled = []
    {
        const z_crc_t* source = get_crc_table();
        for (int i = 0; i < 256; ++i)
            table[i] = source[i];
        return true;
    }();
    (void)filled;
    return table;
}

unzFile handleOf(void* handle)
{
    return static_cast<unzFile>(handle);
}

// Prefix and data are decrypted in one run because the keys advance with each plain byte, so the
// prefix cannot be skipped. The check is one byte, which about 1 in 256 wrong passwords passes by
// chance; the CRC comparison in readEntry catches those.
bool decryptInPlace(unsigned char* bytes, size_t size, const std::string& password, unsigned char checkByte)
{
    if (size < kCryptHeader)
        return false;
    unsigned long keys[3];
    const unsigned long* table = crcTable();
    init_keys(password.c_str(), keys, table);
    for (size_t i = 0; i < size; ++i)
    {
        int c = bytes[i];
        // zdecode is a macro that stores the plain byte back in c and advances the keys with it.
        zdecode(keys, table, c);
        bytes[i] = static_cast<unsigned char>(c);
    }
    return bytes[kCryptHeader - 1] == checkByte;
}

// The out buffer must hold outSize + 1 bytes. The whole input is given at once, so a stream that
// is cut short, or ends at another length than outSize, counts as a failure.
bool inflateRaw(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits select raw deflate: zip entries carry no zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out;
    // One spare byte lets an over-long stream show itself instead of
    // silently filling the buffer exactly.
    stream.avail_out = static_cast<uInt>(outSize + 1);
    const int result = inflate(&stream, Z_FINISH);
    const bool ok = result == Z_STREAM_END && stream.total_out == outSize;
    inflateEnd(&stream);
    return ok;
}

// The opaque pointer is the MemoryStream itself, returned as the stream so that the other
// callbacks receive it.
voidpf memOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

KCZipArchive::MemoryStream* viewOf(voidpf stream)
{
    return static_cast<KCZipArchive::MemoryStream*>(stream);
}

// Reads are cut to what is left: asking for 20 bytes at position 90 of 100 returns 10 and leaves
// the position at 100.
uLong memRead(voidpf, voidpf stream, void* buf, uLong size)
{
    KCZipArchive::MemoryStream* view = viewOf(stream);
    const uint64_t left = view->position < view->size ? view->size - view->position : 0;
    const uLong n = static_cast<uLong>(size < left ? size : left);
    if (n)
        std::memcpy(buf, view->data + view->position, n);
    view->position += n;
    return n;
}

uLong memWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T memTell(voidpf, voidpf stream)
{
    return viewOf(stream)->position;
}

long memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    KCZipArchive::MemoryStream* view = viewOf(stream);
    uint64_t base = 0;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = view->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = view->size;
        break;
    default:
        return -1;
    }
    // Testing offset alone first keeps a huge value from wrapping the sum round to a small one.
    // Position size itself is allowed, and from SEEK_END just offset 0 passes. A refused seek
    // leaves the position as it was.
    if (offset > view->size || base + offset > view->size)
        return -1;
    view->position = base + offset;
    return 0;
}

int memClose(voidpf, voidpf)
{
    return 0;
}
int memError(voidpf, voidpf)
{
    return 0;
}
} // namespace

KCZipArchive::~KCZipArchive()
{
    close();
}

// The file is measured before minizip opens it because readEntry needs the archive size as an
// upper bound for entry sizes.
bool KCZipArchive::open(const std::string& path)
{
    close();
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe)
        return false;
    long long size = -1;
    if (std::fseek(probe, 0, SEEK_END) == 0)
        size = std::ftell(probe);
    std::fclose(probe);
    if (size < 0)
        return false;
    m_archiveSize = static_cast<uint64_t>(size);
    m_handle = unzOpen64(path.c_str());
    return m_handle != nullptr;
}

bool KCZipArchive::openMemory(const void* data, size_t size)
{
    close();
    if (!data)
        return false;
    // The view is a member, not a local, because minizip keeps using its address until the handle
    // is closed.
    m_memory.data = static_cast<const unsigned char*>(data);
    m_memory.size = size;
    m_memory.position = 0;
    m_archiveSize = size;
    zlib_filefunc64_def functions;
    functions.zopen64_file = memOpen;
    functions.zread_file = memRead;
    functions.zwrite_file = memWrite;
    functions.ztell64_file = memTell;
    functions.zseek64_file = memSeek;
    functions.zclose_file = memClose;
    functions.zerror_file = memError;
    functions.opaque = &m_memory;
    // minizip copies the function table, so a local one will do. The name is a mere label that
    // memOpen ignores.
    m_handle = unzOpen2_64("memory", &functions);
    return m_handle != nullptr;
}

void KCZipArchive::close()
{
    if (m_handle)
        unzClose(handleOf(m_handle));
    m_handle = nullptr;
    m_archiveSize = 0;
}

std::vector<std::string> KCZipArchive::list()
{
    std::vector<std::string> names;
    if (!m_handle)
        return names;
    unzFile zip = handleOf(m_handle);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
    {
        char name[kNameBuffer] = {};
        unz_file_info64 info;
        // minizip adds a terminator only when the name is shorter than the buffer. Passing one
        // byte less than the zeroed array keeps the last byte zero for longer names.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        names.emplace_back(name);
    }
    return names;
}

size_t KCZipArchive::entryCount()
{
    unz_global_info64 info;
    if (!m_handle || unzGetGlobalInfo64(handleOf(m_handle), &info) != UNZ_OK)
        return 0;
    return static_cast<size_t>(info.number_entry);
}

// The first entry whose name matches exactly, case included, is taken. Past the null test on the
// outputs, a failure leaves them null and zero.
int KCZipArchive::readEntry(const std::string& name, const std::string& password, void** data, int* size)
{
    if (!data || !size)
        return kReadFailed;
    *data = nullptr;
    *size = 0;
    if (!m_handle)
        return kMissing;
    unzFile zip = handleOf(m_handle);

    unz_file_info64 info;
    bool found = false;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
    {
        char entryName[kNameBuffer] = {};
        if (unzGetCurrentFileInfo64(zip, &info, entryName, sizeof entryName - 1, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        if (name == entryName)
        {
            found = true;
            break;
        }
    }
    if (!found)
        return kMissing;

    const bool encrypted = (info.flag & 1) != 0;
    const uint64_t packedSize = info.compressed_size;
    const uint64_t unpackedSize = info.uncompressed_size;
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        return kCannotOpen;
    // Sizes come from the archive, so they are checked against what the
    // archive can hold before anything is allocated.
    const uint64_t payload = encrypted ? packedSize - kCryptHeader : packedSize;
    // These limits also make the later casts fit: packed sizes go into zlib's 32-bit counters and
    // the unpacked size into an int.
    if (packedSize > m_archiveSize || packedSize >= 0xFFFFFFFFull ||
        unpackedSize >= static_cast<uint64_t>(INT_MAX) || (encrypted && packedSize < kCryptHeader))
        return kReadFailed;
    // Stored data must match its declared size exactly. For deflate, 100 packed bytes may declare
    // at most 100 * 1032 + 64 = 103264.
    if (info.compression_method == 0 ? unpackedSize != payload
                                     : unpackedSize > payload * kMaxDeflateRatio + 64)
        return kReadFailed;
    if (encrypted && password.empty())
        return kReadFailed;

    int method = 0;
    int level = 0;
    // The last argument asks for raw mode: minizip hands out the stored bytes, cipher prefix
    // included, without decoding them.
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK)
        return kCannotOpen;

    // An empty entry still asks for one byte, so a null pointer can only mean that allocation
    // failed. The extra room in content takes inflateRaw's spare byte and the closing zero.
    unsigned char* packed = static_cast<unsigned char*>(std::malloc(packedSize ? packedSize : 1));
    unsigned char* content = static_cast<unsigned char*>(std::malloc(unpackedSize + 2));
    int result = kLoaded;
    if (!packed || !content)
        result = kReadFailed;

    uint64_t got = 0;
    while (result == kLoaded && got < packedSize)
    {
        // minizip returns the count as an int, so one read asks for at most 1 GiB and the loop
        // joins the pieces.
        const uint64_t chunk = packedSize - got < (1u << 30) ? packedSize - got : (1u << 30);
        const int n = unzReadCurrentFile(zip, packed + got, static_cast<unsigned>(chunk));
        if (n <= 0)
            result = kReadFailed;
        else
            got += static_cast<uint64_t>(n);
    }
    unzCloseCurrentFile(zip);

    const unsigned char* body = packed;
    if (result == kLoaded && encrypted)
    {
        // Streamed entries (bit 3) check against the time's high byte, the
        // others against the CRC's.
        const unsigned char check = (info.flag & 8) ? static_cast<unsigned char>((info.dosDate >> 8) & 0xFF)
                                                    : static_cast<unsigned char>((info.crc >> 24) & 0xFF);
        // A CRC of 0xA1B2C3D4, for instance, gives check byte 0xA1.
        if (!decryptInPlace(packed, packedSize, password, check))
            result = kReadFailed;
        body = packed + kCryptHeader;
    }
    if (result == kLoaded)
    {
        if (info.compression_method == 0)
            std::memcpy(content, body, unpackedSize);
        else if (!inflateRaw(body, payload, content, unpackedSize))
            result = kReadFailed;
    }
    // The CRC covers the unpacked bytes, so it detects damaged data as well as a wrong password
    // that passed the check byte.
    if (result == kLoaded && crc32(0L, content, static_cast<uInt>(unpackedSize)) != info.crc)
        result = kReadFailed;

    std::free(packed);
    if (result != kLoaded)
    {
        std::free(content);
        return result;
    }
    // The closing zero lets text be used as a C string; it is not counted in *size.
    content[unpackedSize] = 0;
    *data = content;
    *size = static_cast<int>(unpackedSize);
    return kLoaded;
}
