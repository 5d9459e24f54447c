/*
 * Checks the loading of resource files that are either plain or packed with LZO, and the round
 * trip through the project's own packer. A packed file consists of the letters "keslzo", the
 * unpacked size in four bytes and the LZO1X body; helpers put these together by hand, so that
 * false sizes and damaged bodies can be made as well. The tests cover three levels: a path object
 * filling a resource entry, the file reader with its open, read and close, and the buffer
 * functions that need no file.
 */
#include <cstring>
#include <lzo/lzo1x.h>
#include <string>
#include <vector>

#include "engine/data/packed_file_reader.h"
#include "engine/data/paths.h"
#include "engine/data/resource.h"
#include "tests/data/data_test_support.h"

namespace
{
// Writes the lowest byte first whatever the byte order of the machine: 258 becomes 02 01 00 00.
std::string le32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Packs with liblzo directly so the reader is checked against the library,
// not against our own packer.
std::string lzoBody(const std::string& content)
{
    EXPECT_EQ(lzo_init(), LZO_E_OK);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // LZO can make data larger when it does not compress, so the buffer is sized for the worst
    // case: 1600 bytes get 1600 + 100 + 67 = 1767.
    std::vector<unsigned char> out(content.size() + content.size() / 16 + 64 + 3);
    lzo_uint outSize = 0;
    EXPECT_EQ(lzo1x_1_compress(reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                               out.data(), &outSize, work.data()),
              LZO_E_OK);
    return std::string(reinterpret_cast<const char*>(out.data()), outSize);
}

std::string keslzo(uint32_t statedSize, const std::string& body)
{
    return "keslzo" + le32(statedSize) + body;
}

// The numbers repeat after 37 rounds, so the text is long but packs well.
std::string sampleText()
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "card " + std::to_string(i % 37) + " ";
    return text;
}
} // namespace

class PackedFiles : public ScratchResources
{
  protected:
    // Fills in the name and folder that loadEntry works from. Loaded data outlives the local
    // KCPaths, and the caller releases it with freeEntryData.
    int load(const std::string& file, KCResource& entry)
    {
        KCPaths paths(m_base, false);
        entry.m_name = file;
        entry.m_path = "folder";
        return paths.loadEntry(entry);
    }
};

// The result is 1 for a loaded file, -108 when the file is absent or its header is refused, and
// -109 when the body does not unpack to exactly the stated size.
TEST_F(PackedFiles, LoadsPlainAndPackedFilesOrRefusesBrokenOnes)
{
    const std::string text = sampleText();
    const std::string body = lzoBody(text);
    std::string corrupt = body;
    // Changes every third byte, which damages the body throughout but keeps its length.
    for (size_t i = 0; i < corrupt.size(); i += 3)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);

    struct Case
    {
        const char* label;
        std::string file;
        int result;
        std::string content;
    };
    // A file counts as packed only with the whole magic: "kesl" loads as text, while "keslzo" with
    // two length bytes is refused. The stated size must match exactly, so one byte more or less
    // fails like a cut body. Even empty content needs a body, because LZO ends its data with a
    // marker.
    const Case cases[] = {
        {"packed", keslzo(static_cast<uint32_t>(text.size()), body), 1, text},
        {"packed empty", keslzo(0, lzoBody("")), 1, ""},
        {"plain", "just some text", 1, "just some text"},
        {"plain empty", "", 1, ""},
        {"plain shorter than magic", "kesl", 1, "kesl"},
        {"magic without length", "keslzo\x01\x02", -108, ""},
        {"length of all ones", keslzo(0xFFFFFFFFu, body), -108, ""},
        {"length beyond what the body can hold", keslzo(static_cast<uint32_t>(body.size() * 300), body), -108,
         ""},
        {"corrupt body", keslzo(static_cast<uint32_t>(text.size()), corrupt), -109, ""},
        {"truncated body", keslzo(static_cast<uint32_t>(text.size()), body.substr(0, body.size() / 2)), -109,
         ""},
        {"stated length too small", keslzo(static_cast<uint32_t>(text.size() - 1), body), -109, ""},
        {"stated length too large", keslzo(static_cast<uint32_t>(text.size() + 1), body), -109, ""},
        {"header only", keslzo(0, ""), -109, ""},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string name = "f" + std::to_string(index++);
        writeFile("folder/" + name, c.file);
        KCResource entry;
        ASSERT_EQ(load(name, entry), c.result);
        if (c.result != 1)
        {
            EXPECT_EQ(entry.m_data, nullptr);
            EXPECT_EQ(entry.m_kind, KCResource::kNothing);
            continue;
        }
        ASSERT_NE(entry.m_data, nullptr);
        EXPECT_EQ(entry.m_kind, KCResource::kRawRead);
        ASSERT_EQ(entry.m_size, static_cast<int>(c.content.size()));
        EXPECT_EQ(std::memcmp(entry.m_data, c.content.data(), c.content.size()), 0);
        // A zero follows the data without being counted in the size, so text can be used as a C
        // string and an empty file still has a valid pointer.
        EXPECT_EQ(static_cast<const char*>(entry.m_data)[entry.m_size], '\0');
        KCPaths::freeEntryData(entry);
        EXPECT_EQ(entry.m_data, nullptr);
        EXPECT_EQ(entry.m_kind, KCResource::kNothing);
    }

    KCResource missing;
    EXPECT_EQ(load("absent", missing), -108);
    missing.m_path = "no-such-folder";
    // A missing folder gives -1, unlike the -108 for a missing file in a folder that exists.
    KCPaths paths(m_base, false);
    EXPECT_EQ(paths.loadEntry(missing), -1);
}

// Calls out of order are refused without harm to the open file: after a second open and a read
// into null, the proper read still delivers "abc".
TEST_F(PackedFiles, ReaderRefusesSecondOpenAndCloseWithoutFile)
{
    writeFile("folder/a", keslzo(3, lzoBody("abc")));
    KCPackedFileReader reader;
    EXPECT_FALSE(reader.close());
    EXPECT_FALSE(reader.read(nullptr));
    ASSERT_TRUE(reader.open(res("folder/a")));
    EXPECT_TRUE(reader.isPacked());
    EXPECT_EQ(reader.getUnpackedSize(), 3u);
    EXPECT_FALSE(reader.open(res("folder/a")));
    // Room for three unpacked bytes and a zero from the initialiser, so the comparison finds an
    // end whether or not read writes one.
    char out[4] = {};
    EXPECT_FALSE(reader.read(nullptr));
    EXPECT_TRUE(reader.read(out));
    EXPECT_STREQ(out, "abc");
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.open(res("folder/missing")));
}

TEST(PackedBuffers, PackerRoundTripsThroughTheUnpacker)
{
    // The long run of zeros packs extremely well, so it would show if a limit on the stated size
    // refused genuine data.
    const std::string inputs[] = {"", "a", sampleText(), std::string(100000, '\0')};
    for (const std::string& input : inputs)
    {
        std::string packed;
        ASSERT_TRUE(KCPackedFileReader::packBuffer(reinterpret_cast<const unsigned char*>(input.data()),
                                                   input.size(), packed));
        EXPECT_EQ(packed.compare(0, 6, "keslzo"), 0);
        std::string unpacked;
        ASSERT_TRUE(KCPackedFileReader::unpackBuffer(reinterpret_cast<const unsigned char*>(packed.data()),
                                                     packed.size(), unpacked));
        EXPECT_EQ(unpacked, input);
        // Every truncation fails cleanly.
        for (size_t cut = 0; cut < packed.size() && cut < 64; ++cut)
            EXPECT_FALSE(KCPackedFileReader::unpackBuffer(
                reinterpret_cast<const unsigned char*>(packed.data()), cut, unpacked))
                << cut;
    }
}
