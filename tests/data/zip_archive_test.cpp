/*
 * Runs the zip reader against archives built on the spot, mostly through KCPaths and finally on a
 * memory buffer through KCZipArchive. The fixture writes a few source files and packs them stored,
 * deflated and locked; its load helper then fetches one entry and reports the result code with the
 * content. A result of 1 comes with a buffer that must be released, a negative one with a null
 * pointer. Tests that need damage patch a copy under a new name, so the good archive stays usable
 * for comparison.
 */
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/paths.h"
#include "engine/data/resource.h"
#include "engine/data/zip_archive.h"
#include "tests/data/data_test_support.h"

namespace
{
const char kPassword[] = "Correct-Horse-1234";

// The running number after each piece keeps the text compressible without making it uniform:
// "deflate me 0deflate me 1" and so on.
std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece + std::to_string(i);
    return out;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// caller opens it.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

// Archives are made by Info-ZIP at run time so the reader meets what the
// real tool writes: stored (-0) and deflated (-9) entries, with and without
// the traditional cipher, and names inside a folder.
class ZipArchives : public ScratchResources
{
  protected:
    void SetUp() override
    {
        ScratchResources::SetUp();
        // A skip in SetUp also skips the test body, so the tests need no check of their own.
        if (!haveZip())
            GTEST_SKIP() << "Info-ZIP zip is not installed";
        // 3000 pieces of 11 characters plus their numbers make 43890 bytes.
        m_long = repeated("deflate me ", 3000);
        writeFile("src/short.txt", "short text");
        writeFile("src/long.txt", m_long);
        writeFile("src/sub/Inner.xml", "<a/>");
        writeFile("src/empty.txt", "");
        // The order matters: the listing test expects it, and the patching test takes the second
        // directory record for long.txt.
        const std::string files = "short.txt long.txt sub/Inner.xml empty.txt";
        ASSERT_TRUE(runZip("src", "-0 ../stored.zip " + files));
        ASSERT_TRUE(runZip("src", "-9 ../deflated.zip " + files));
        ASSERT_TRUE(runZip("src", "-0 -P " + std::string(kPassword) + " ../stored_locked.zip " + files));
        ASSERT_TRUE(runZip("src", "-9 -P " + std::string(kPassword) + " ../deflated_locked.zip " + files));
        // Adding one entry and deleting it again leaves an archive without entries, which the
        // sniffing test tells apart from a missing file.
        ASSERT_TRUE(runZip("src", "../empty.zip short.txt"));
        ASSERT_TRUE(runZip("src", "-d ../empty.zip short.txt"));
    }

    // The output string is written only on success; after a failure it keeps its old content.
    int load(const std::string& archive, const std::string& name, const std::string& password,
             std::string* out)
    {
        KCPaths paths(m_base, false);
        KCResource entry;
        entry.m_name = name;
        entry.m_path = archive;
        entry.m_password = password;
        const int result = paths.loadEntry(entry);
        if (result == 1)
        {
            // A zero byte follows the data and is not counted in m_size, so text entries can be
            // used as C strings.
            EXPECT_EQ(static_cast<const char*>(entry.m_data)[entry.m_size], '\0');
            *out = std::string(static_cast<const char*>(entry.m_data), static_cast<size_t>(entry.m_size));
            // The content is copied out first because this releases the buffer.
            KCPaths::freeEntryData(entry);
        }
        else
        {
            EXPECT_EQ(entry.m_data, nullptr);
        }
        return result;
    }

    std::string m_long;
};

TEST_F(ZipArchives, ReadsEveryKindOfEntryAndRefusesWrongPasswords)
{
    struct Case
    {
        const char* archive;
        const char* name;
        std::string password;
        int result;
        std::string content;
    };
    const std::string none;
    // Has the length of the right password, so length alone cannot give it away. The traditional
    // cipher's own check is short and some wrong passwords pass it; those must show up as bad data
    // and still give -109.
    const std::string wrong = "Wrong-Horse-123456";
    // A missing entry and a missing archive both give -1, while a wrong or absent password gives
    // -109. Names must match in case and include the folder. A password offered for an unlocked
    // entry does no harm.
    const Case cases[] = {
        {"stored.zip", "short.txt", none, 1, "short text"},
        {"stored.zip", "long.txt", none, 1, m_long},
        {"stored.zip", "sub/Inner.xml", none, 1, "<a/>"},
        {"stored.zip", "empty.txt", none, 1, ""},
        {"deflated.zip", "long.txt", none, 1, m_long},
        {"deflated.zip", "sub/Inner.xml", kPassword, 1, "<a/>"},
        {"stored_locked.zip", "short.txt", kPassword, 1, "short text"},
        {"stored_locked.zip", "empty.txt", kPassword, 1, ""},
        {"deflated_locked.zip", "long.txt", kPassword, 1, m_long},
        {"deflated_locked.zip", "sub/Inner.xml", kPassword, 1, "<a/>"},
        {"deflated_locked.zip", "long.txt", wrong, -109, ""},
        {"stored_locked.zip", "short.txt", wrong, -109, ""},
        {"deflated_locked.zip", "long.txt", none, -109, ""},
        {"stored_locked.zip", "short.txt", none, -109, ""},
        {"deflated.zip", "sub/inner.xml", none, -1, ""},
        {"deflated.zip", "Inner.xml", none, -1, ""},
        {"deflated.zip", "SHORT.TXT", none, -1, ""},
        {"empty.zip", "short.txt", none, -1, ""},
        {"missing.zip", "short.txt", none, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.archive) + " " + c.name + " [" + c.password + "]");
        std::string content;
        ASSERT_EQ(load(c.archive, c.name, c.password, &content), c.result);
        if (c.result == 1)
        {
            EXPECT_EQ(content, c.content);
        }
    }
}

TEST_F(ZipArchives, ListsEntriesInArchiveOrderAndSniffsTheFormat)
{
    KCPaths paths(m_base, false);
    // The name already present shows that listing appends to the vector. The archive is locked,
    // yet no password is needed, because zip leaves the directory readable.
    std::vector<std::string> names{"kept"};
    paths.listArchive(res("deflated_locked.zip"), names);
    EXPECT_EQ(names,
              (std::vector<std::string>{"kept", "short.txt", "long.txt", "sub/Inner.xml", "empty.txt"}));

    names.clear();
    paths.listArchive(res("empty.zip"), names);
    EXPECT_TRUE(names.empty());
    paths.listArchive(res("src/short.txt"), names);
    EXPECT_TRUE(names.empty());

    // Begins with the same two letters as a zip, so a check of those alone would be fooled; the
    // other file is shorter than a full signature.
    writeFile("pk_newline", std::string("PK\n\x04", 4));
    writeFile("two_bytes", "PK");
    struct Case
    {
        const char* file;
        int format;
    };
    // -1 means the file could not be opened, 0 that it was read but not recognised. The empty
    // archive gives 0 because it begins with the end record, not with a local entry header.
    const Case cases[] = {
        {"stored.zip", KCPaths::kZipFormat},
        {"empty.zip", 0},
        {"src/short.txt", 0},
        {"missing", -1},
        {"pk_newline", 0},
        {"two_bytes", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths.sniffFormat(res(c.file)), c.format) << c.file;
}

TEST_F(ZipArchives, ImpossibleSizesInTheDirectoryAreRefusedBeforeReading)
{
    // Central directory headers start "PK\1\2"; the compressed size is at
    // offset 20 and the uncompressed size at 24.
    const std::string original = readBytes(res("deflated.zip"));
    struct Case
    {
        const char* label;
        size_t offset;
        uint32_t value;
    };
    // The second value still fits a signed int, so a sign check would not stop it. The 0 in the
    // last row is a marker, replaced below by the true size less one, 43889.
    const Case cases[] = {
        {"uncompressed size of all ones", 24, 0xFFFFFFFFu},
        {"uncompressed size beyond deflate's reach", 24, 0x7FFFFFF0u},
        {"compressed size beyond the archive", 20, 0x10000000u},
        {"uncompressed size one too small", 24, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string bytes = original;
        size_t header = std::string::npos;
        // The second directory record is long.txt.
        size_t from = 0;
        for (int i = 0; i < 2; ++i)
        {
            header = bytes.find(std::string("PK\x01\x02", 4), from);
            ASSERT_NE(header, std::string::npos);
            from = header + 4;
        }
        uint32_t value = c.value;
        if (c.offset == 24 && value == 0)
            value = static_cast<uint32_t>(m_long.size() - 1);
        // Zip fields are little-endian, so the low byte goes first: 0x7FFFFFF0 is stored as F0 FF
        // FF 7F.
        for (int i = 0; i < 4; ++i)
            bytes[header + c.offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        writeBytes(res("patched.zip"), bytes);
        std::string content;
        // minizip itself may refuse to open an entry whose local header no
        // longer agrees (-108); otherwise the size checks refuse it (-109).
        const int result = load("patched.zip", "long.txt", "", &content);
        EXPECT_TRUE(result == -108 || result == -109) << result;
        // The damage sits in one record, so the neighbouring entry must still load.
        EXPECT_EQ(load("patched.zip", "short.txt", "", &content), 1);
    }
}

TEST_F(ZipArchives, CorruptCompressedBytesFailTheCrcCheck)
{
    std::string bytes = readBytes(res("stored.zip"));
    // The text can be found in the archive only because the entry is stored, not deflated.
    const size_t at = bytes.find("short text");
    ASSERT_NE(at, std::string::npos);
    // One changed letter leaves the sizes correct, so only the checksum can notice it.
    bytes[at] = 'S';
    writeBytes(res("flipped.zip"), bytes);
    std::string content;
    EXPECT_EQ(load("flipped.zip", "short.txt", "", &content), -109);
    EXPECT_EQ(load("flipped.zip", "long.txt", "", &content), 1);
}

TEST_F(ZipArchives, MemoryArchivesReadLikeFiles)
{
    const std::string bytes = readBytes(res("deflated_locked.zip"));
    KCZipArchive archive;
    ASSERT_TRUE(archive.openMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(archive.entryCount(), 4u);
    void* data = nullptr;
    int size = 0;
    ASSERT_EQ(archive.readEntry("long.txt", kPassword, &data, &size), KCZipArchive::kLoaded);
    EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(size)), m_long);
    // The caller owns the buffer and releases it with free.
    std::free(data);
    EXPECT_EQ(archive.readEntry("long.txt", "nope", &data, &size), KCZipArchive::kReadFailed);
    // The pointer still held the freed address, so a failed read must reset it to null.
    EXPECT_EQ(data, nullptr);

    // Results are not compared: a cut archive may fail to open or to read, but must not crash. The
    // free relies on data being null after a failed read.
    for (size_t cut : {size_t(0), size_t(10), bytes.size() / 2, bytes.size() - 1})
    {
        KCZipArchive truncated;
        if (truncated.openMemory(bytes.data(), cut))
        {
            truncated.readEntry("long.txt", kPassword, &data, &size);
            std::free(data);
        }
    }
}
