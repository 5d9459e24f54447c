// Packs resource files in place into the keslzo form: the magic "keslzo",
// the unpacked length (32-bit little endian) and one LZO1X-1 block. Files
// that already carry the magic are left alone, so running it twice is safe.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <lzo/lzo1x.h>
#include <string>
#include <vector>

namespace
{
// Reads the whole file as raw bytes. An empty file is a success with an empty string.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes to a neighbouring file and renames it over the target, so a failed write leaves the
// original content in place.
bool writeFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".packing";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool pack(const std::string& path)
{
    std::string content;
    if (!readFile(path, content))
    {
        std::fprintf(stderr, "keslzo-pack: cannot read %s\n", path.c_str());
        return false;
    }
    // Content shorter than six bytes compares unequal and goes on to be packed.
    if (content.compare(0, 6, "keslzo") == 0)
        return true;
    // The header has only 32 bits for the length.
    if (content.size() >= 0xFFFFFFFFull)
        return false;
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // Room for the worst case, as LZO can enlarge data it cannot compress: 1600 bytes get a buffer
    // of 1767.
    std::vector<unsigned char> body(content.size() + content.size() / 16 + 64 + 3);
    lzo_uint bodySize = 0;
    if (lzo1x_1_compress(reinterpret_cast<const unsigned char*>(content.data()), content.size(), body.data(),
                         &bodySize, work.data()) != LZO_E_OK)
        return false;
    std::string packed = "keslzo";
    const uint32_t size = static_cast<uint32_t>(content.size());
    // Lowest byte first: a length of 0x0102 is stored as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        packed.push_back(static_cast<char>((size >> shift) & 0xFF));
    packed.append(reinterpret_cast<const char*>(body.data()), bodySize);
    if (!writeFile(path, packed))
    {
        std::fprintf(stderr, "keslzo-pack: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: keslzo-pack file...\n");
        return 2;
    }
    // The LZO library must be initialised before its first compression call.
    if (lzo_init() != LZO_E_OK)
        return 1;
    int failures = 0;
    // A failed file does not stop the others; it only turns the exit code to 1.
    for (int i = 1; i < argc; ++i)
        if (!pack(argv[i]))
            ++failures;
    return failures ? 1 : 0;
}
