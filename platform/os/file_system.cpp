/*
 * Wraps POSIX file calls in functions that report failure through their return values. Descriptors
 * and directory handles sit in small owners that close them on early returns too. The start-up
 * folder is stored on first use and the Resources folder is derived from it, so that first call
 * has to come before the program changes its current folder. Reading gathers a file in chunks,
 * while writing goes through a temporary file that is renamed over the target.
 */
#include "platform/os/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace plat
{
namespace
{
struct FdCloser
{
    // A negative value means there is nothing to close; writeFileAtomic sets it to take the
    // descriptor back.
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct DirCloser
{
    DIR* dir = nullptr;
    ~DirCloser()
    {
        if (dir)
            ::closedir(dir);
    }
};

std::string slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool matchesExtension(const std::string& name, const std::string& extension)
{
    if (extension == "*")
        return true;
    const std::string suffix = "." + extension;
    // The size test comes first so the subtraction cannot wrap. For "a.png" and ".png" the
    // comparison starts at 5 - 4 = 1; case matters.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            // A signal arrived before anything was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // One write may take fewer bytes than asked, so the loop goes on from the first unwritten
        // byte.
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

std::string getCurrentFolder()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return std::string();
    return slashes(buffer);
}

bool setCurrentFolder(const std::string& path)
{
    return ::chdir(path.c_str()) == 0;
}

std::string getStartupFolder()
{
    static std::once_flag once;
    static std::string folder;
    // Runs once even when several threads ask together. Later folder changes don't alter the
    // stored value, so repeated calls of enterResourcesFolder don't nest one Resources folder in
    // another.
    std::call_once(once,
                   []
                   {
                       folder = getCurrentFolder();
                       if (folder.empty() || folder.back() != '/')
                           folder += '/';
                   });
    return folder;
}

std::string enterResourcesFolder(bool* created)
{
    const std::string resources = getStartupFolder() + "Resources/";
    bool exists = getPathKind(resources) == PathKind::Folder || createFolderChain(resources);
    if (exists)
        exists = setCurrentFolder(resources);
    if (created)
        *created = exists;
    return resources;
}

PathKind getPathKind(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return PathKind::None;
    if (S_ISDIR(info.st_mode))
        return PathKind::Folder;
    // Anything that exists and is not a folder ends here, devices and sockets included;
    // getFileSize is stricter and takes regular files only.
    return PathKind::File;
}

bool createFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    // EEXIST is also reported when a plain file has the name, hence the second look at what is
    // there.
    return errno == EEXIST && getPathKind(path) == PathKind::Folder;
}

bool createFolderChain(const std::string& path)
{
    const std::string clean = slashes(path);
    if (getPathKind(clean) != PathKind::None)
        return true;
    bool ok = true;
    size_t position = 0;
    while (position < clean.size())
    {
        size_t next = clean.find('/', position);
        // Each prefix keeps its slash: "a/b/c" is tried as "a/", "a/b/" and "a/b/c", parents
        // before children.
        next = next == std::string::npos ? clean.size() : next + 1;
        const std::string prefix = clean.substr(0, next);
        position = next;
        if (prefix == "/" || getPathKind(prefix) != PathKind::None)
            continue;
        if (!createFolder(prefix))
            ok = false;
    }
    return ok;
}

std::vector<std::string> listFolder(const std::string& folder, ListMode mode, const std::string& extension)
{
    std::vector<std::string> names;
    DirCloser handle{::opendir(folder.empty() ? "." : folder.c_str())};
    if (!handle.dir)
        return names;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* item = ::readdir(handle.dir))
    {
        const std::string name = item->d_name;
        if (name == "." || name == ".." || !matchesExtension(name, extension))
            continue;
        // The check follows symbolic links, so a link to a folder is listed as a folder, and a
        // link with no target appears in neither mode.
        const PathKind kind = getPathKind(prefix + name);
        if ((mode == ListMode::Files && kind == PathKind::File) ||
            (mode == ListMode::Folders && kind == PathKind::Folder))
            names.push_back(name);
    }
    return names;
}

long long getFileSize(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(info.st_size);
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    out.clear();
    FdCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    unsigned char chunk[65536];
    for (;;)
    {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            // Bytes gathered before the error are dropped, so a failed read leaves the output
            // empty.
            out.clear();
            return false;
        }
        if (got == 0)
            return true;
        out.insert(out.end(), chunk, chunk + got);
    }
}

std::string getUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the base-directory rules and ignored.
    if (xdg && xdg[0] == '/')
        return slashes(xdg);
    const char* home = std::getenv("HOME");
    std::string homeFolder = home && home[0] == '/' ? home : "";
    if (homeFolder.empty())
    {
        // Without an absolute HOME, the password database is asked for the user's folder.
        if (const passwd* entry = ::getpwuid(::getuid()))
            if (entry->pw_dir && entry->pw_dir[0] == '/')
                homeFolder = entry->pw_dir;
    }
    if (homeFolder.empty())
        return std::string();
    // "/home/u//" becomes "/home/u", while the root keeps its one slash and leads to
    // "/.local/share".
    while (homeFolder.size() > 1 && homeFolder.back() == '/')
        homeFolder.pop_back();
    return homeFolder + (homeFolder == "/" ? "" : "/") + ".local/share";
}

bool writeFileAtomic(const std::string& path, const void* data, size_t size)
{
    if (path.empty() || path.back() == '/')
        return false;
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, zero-terminated copy;
    // the name it chose is read back below.
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    FdCloser file{::mkstemp(pattern.data())};
    if (file.fd < 0)
        return false;
    temporary = pattern.data();
    bool ok = writeAll(file.fd, static_cast<const unsigned char*>(data), size);
    // mkstemp makes the file accessible to its owner only; this lets others read it too.
    ok = ok && ::fchmod(file.fd, 0644) == 0;
    // The data must reach the disk before the rename, or a system crash could leave the target
    // name on incomplete content.
    ok = ok && ::fsync(file.fd) == 0;
    // Closed by hand because a failing close must also stop the rename. The owner gives the
    // descriptor up first, so it is not closed twice.
    const int fd = file.fd;
    file.fd = -1;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool writeFileAtomic(const std::string& path, const std::string& content)
{
    return writeFileAtomic(path, content.data(), content.size());
}
} // namespace plat
