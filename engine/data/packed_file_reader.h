#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Reads one resource file, plain or "keslzo"-packed (magic, 32-bit
// little-endian unpacked length, one LZO1X block). The magic decides.
class KCPackedFileReader
{
  public:
    // Largest unpacked length accepted per packed byte. LZO1X cannot expand
    // one input byte into much more than 255 output bytes, so a header that
    // claims more is corrupt and refused before anything is allocated.
    static constexpr uint64_t kMaxExpansion = 256;

    KCPackedFileReader() = default;
    KCPackedFileReader(const KCPackedFileReader&) = delete;
    KCPackedFileReader& operator=(const KCPackedFileReader&) = delete;
    ~KCPackedFileReader();

    bool open(const std::string& path);
    // destination holds at least getUnpackedSize() bytes.
    bool read(void* destination);
    bool close();

    uint32_t getUnpackedSize() const { return m_unpackedSize; }
    bool isPacked() const { return m_packed; }

    // Unpacks a whole keslzo image held in memory; false on any fault.
    static bool unpackBuffer(const unsigned char* data, size_t size, std::string& out);
    // Packs bytes into a keslzo image.
    static bool packBuffer(const unsigned char* data, size_t size, std::string& out);

  private:
    std::FILE* m_file = nullptr;
    uint32_t m_unpackedSize = 0;
    uint64_t m_fileSize = 0;
    bool m_packed = false;
    bool m_lzoReady = false;
};
