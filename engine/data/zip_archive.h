#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Read-only zip archive: entry listing and whole-entry reads, with entries
// optionally under the traditional PKWARE cipher. Encrypted entries are read
// raw, decrypted here and inflated with zlib; every entry's CRC is checked,
// so a wrong password is reported, never returned as content.
class KCZipArchive
{
  public:
    // Result codes of readEntry, shared with the resource loader.
    static constexpr int kLoaded = 1;
    static constexpr int kMissing = -1;
    static constexpr int kCannotOpen = -108;
    static constexpr int kReadFailed = -109;

    // Names are read into a buffer of this size, cutting longer ones.
    static constexpr size_t kNameBuffer = 260;

    KCZipArchive() = default;
    KCZipArchive(const KCZipArchive&) = delete;
    KCZipArchive& operator=(const KCZipArchive&) = delete;
    ~KCZipArchive();

    bool open(const std::string& path);
    // The bytes must outlive the archive.
    bool openMemory(const void* data, size_t size);
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    // Entry names in the archive's own order.
    std::vector<std::string> list();
    size_t entryCount();

    // On kLoaded, *data is a malloc'd buffer of *size bytes plus a zero byte;
    // the caller frees it. On failure nothing is allocated.
    int readEntry(const std::string& name, const std::string& password, void** data, int* size);

    // Read position over bytes handed to openMemory.
    struct MemoryStream
    {
        const unsigned char* data = nullptr;
        uint64_t size = 0;
        uint64_t position = 0;
    };

  private:
    void* m_handle = nullptr;
    uint64_t m_archiveSize = 0;
    MemoryStream m_memory;
};
