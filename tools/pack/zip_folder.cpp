// Packs a folder into a plain (unencrypted) zip archive whose bytes depend
// only on the files' names and contents: entries in sorted order, each with
// the same fixed date and no extra fields, so two runs give the same file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{
// Directory iteration has no defined order, so the names are sorted. They are relative to root
// with forward slashes on every platform, as zip entries need: gui/a.png, not the full path.
// Folders get no entry of their own, so empty ones do not appear.
std::vector<std::string> sortedFiles(const fs::path& root)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(root).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

bool readWhole(const fs::path& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zip-folder source-folder archive\n");
        return 2;
    }
    const fs::path source = argv[1];
    const std::string archive = argv[2];
    std::error_code error;
    // The overload with an error code returns false for a missing path instead of throwing.
    if (!fs::is_directory(source, error))
    {
        std::fprintf(stderr, "zip-folder: %s is no folder\n", argv[1]);
        return 1;
    }
    // The archive is built beside its destination and renamed at the end, so a failed run leaves
    // an earlier archive as it was.
    const std::string temporary = archive + ".packing";
    std::remove(temporary.c_str());
    zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
    {
        std::fprintf(stderr, "zip-folder: cannot create %s\n", temporary.c_str());
        return 1;
    }
    // Failures in the loop only clear this flag and break, so that zipClose below still runs and
    // releases the handle.
    bool ok = true;
    for (const std::string& name : sortedFiles(source))
    {
        std::vector<char> bytes;
        if (!readWhole(source / name, bytes))
        {
            std::fprintf(stderr, "zip-folder: cannot read %s\n", name.c_str());
            ok = false;
            break;
        }
        zip_fileinfo info = {};
        // The year is written in full but months count from 0, so this is the first of January
        // 2020.
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mon = 0;
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
        {
            std::fprintf(stderr, "zip-folder: cannot add %s\n", name.c_str());
            ok = false;
            break;
        }
    }
    // Closing writes the central directory, without which the archive is unreadable, so its result
    // counts too.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    if (!ok)
    {
        std::remove(temporary.c_str());
        return 1;
    }
    if (std::rename(temporary.c_str(), archive.c_str()) != 0)
    {
        std::fprintf(stderr, "zip-folder: cannot place %s\n", archive.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
