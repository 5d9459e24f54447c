/*
 * Finds the engine's folders and brings resource bytes from folders or zip archives into entries.
 * The constructor fixes the base and resource paths that the loading code builds on. loadEntry
 * joins the resource folder with the entry's path, lets the kind of what it finds there choose
 * between the packed-file reader and the archive, and leaves a heap buffer in the entry that
 * freeEntryData gives back. Folder paths taken from the system are turned to forward slashes
 * first.
 */
#include "engine/data/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/core/text.h"
#include "engine/data/packed_file_reader.h"
#include "engine/data/resource.h"
#include "engine/data/zip_archive.h"
#include "platform/os/file_system.h"

namespace
{
std::string forwardSlashes(std::string text)
{
    return replaceAll(text, '\\', "/");
}
} // namespace

KCPaths& KCPaths::instance()
{
    // The first call runs the constructor that changes the process's current folder, so relative
    // paths opened before it resolve elsewhere.
    static KCPaths paths;
    return paths;
}

KCPaths::KCPaths() : KCPaths(std::string(), true) {}

KCPaths::KCPaths(const std::string& baseDir, bool enterResources)
{
    std::string current = baseDir.empty() ? getCurrentDir() : forwardSlashes(baseDir);
    // Trailing slashes go so that exactly one can be added back: "C:/game//" becomes "C:/game" and
    // gives "C:/game/Resources/".
    while (current.size() > 1 && current.back() == '/')
        current.pop_back();
    m_baseDir = current + "/";
    m_resourcesDir = current + "/Resources/";
    if (getPathKind(m_resourcesDir) == 0)
    {
        if (!createDirectories(m_resourcesDir))
            lastErrorText = "Cant create \"Resources\"directory";
        KCCallback::call(errorCallback);
    }
    m_currentDir = m_resourcesDir;
    if (enterResources)
        plat::setCurrentFolder(m_resourcesDir);
}

std::string KCPaths::getCurrentDir()
{
    m_currentDir = forwardSlashes(plat::getCurrentFolder());
    if (m_currentDir.size() > 1023)
        m_currentDir.resize(1023);
    return m_currentDir;
}

std::string KCPaths::appDataDir()
{
    return forwardSlashes(plat::getUserDataFolder());
}

const char* KCPaths::getAppDataDir()
{
    m_appDataDir = appDataDir();
    return m_appDataDir.empty() ? nullptr : m_appDataDir.c_str();
}

int KCPaths::getPathKind(const std::string& path) const
{
    return static_cast<int>(plat::getPathKind(path));
}

bool KCPaths::createDirectories(const std::string& path) const
{
    if (getPathKind(path) != 0)
        return true;
    return plat::createFolderChain(forwardSlashes(path));
}

int KCPaths::sniffFormat(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int c = std::fgetc(file);
        if (c == EOF)
            break;
        // Bytes are placed lowest first, so 50 4B 03 build 0x034B50, which is kZipFormat. A file
        // that ends or breaks its line sooner leaves a smaller value and gives 0.
        value |= static_cast<uint32_t>(c) << (8 * i);
        if (c == '\n')
            break;
    }
    std::fclose(file);
    return value == static_cast<uint32_t>(kZipFormat) ? kZipFormat : 0;
}

void KCPaths::listArchive(const std::string& path, std::vector<std::string>& names) const
{
    if (sniffFormat(path) != kZipFormat)
        return;
    KCZipArchive archive;
    if (!archive.open(path))
        return;
    for (std::string& name : archive.list())
        names.push_back(std::move(name));
}

void KCPaths::listFolder(const std::string& folder, std::vector<std::string>& names, int mode,
                         const std::string& extension) const
{
    if (mode != 0 && mode != 1)
        return;
    const plat::ListMode listMode = mode == 0 ? plat::ListMode::Files : plat::ListMode::Folders;
    for (std::string& name : plat::listFolder(folder, listMode, extension))
        names.push_back(std::move(name));
}

int KCPaths::loadEntry(KCResource& entry) const
{
    // An entry with an empty m_path, as those of the main mount have, resolves to the resource
    // folder itself. The entry must hold no data yet, because m_data is overwritten without a
    // free.
    const std::string fullPath = m_resourcesDir + entry.m_path;
    const int kind = getPathKind(fullPath);
    if (kind == 0)
        return -1;
    if (kind == 2)
    {
        KCPackedFileReader reader;
        if (!reader.open(fullPath + "/" + entry.m_name))
            return -108;
        const uint32_t size = reader.getUnpackedSize();
        unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size) + 1));
        if (!buffer || !reader.read(buffer))
        {
            std::free(buffer);
            reader.close();
            return -109;
        }
        // The spare byte past the content ends the buffer with a zero, which m_size does not
        // count.
        buffer[size] = 0;
        reader.close();
        entry.m_size = static_cast<int>(size);
        entry.m_data = buffer;
        entry.m_kind = KCResource::kRawRead;
        return 1;
    }

    KCZipArchive archive;
    if (!archive.open(fullPath) || archive.entryCount() == 0)
        return -1;
    void* data = nullptr;
    int size = 0;
    const int result = archive.readEntry(entry.m_name, entry.m_password, &data, &size);
    // The archive's own result code is handed on unchanged.
    if (result != KCZipArchive::kLoaded)
        return result;
    entry.m_size = size;
    entry.m_data = data;
    entry.m_kind = KCResource::kRawRead;
    return 1;
}

void KCPaths::freeEntryData(KCResource& entry)
{
    // Only raw bytes may go through free; textures, sounds and XML documents are left as they are.
    if (entry.m_kind != KCResource::kRawRead && entry.m_kind != KCResource::kRawHeld)
        return;
    std::free(entry.m_data);
    entry.m_data = nullptr;
    entry.m_kind = KCResource::kNothing;
}

bool KCPaths::isContainedRelativePath(const std::string& path)
{
    const std::string clean = forwardSlashes(path);
    if (clean.empty())
        return true;
    if (clean[0] == '/' || clean.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // Checks the path piece by piece, so "a/../b" is refused while "a..b" passes. A trailing slash
    // yields one last empty piece, and the loop condition keeps start within the text, as compare
    // throws for a position past its end.
    while (start <= clean.size())
    {
        size_t end = clean.find('/', start);
        if (end == std::string::npos)
            end = clean.size();
        if (clean.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}
