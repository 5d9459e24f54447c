/*
 * Gives the sample tests their file and process helpers: building paths under the generated
 * Resources folder, reading and listing files, running a program, and making and deleting
 * temporary folders. Failures come back as false, -1, an empty string or a shorter list, so the
 * calling test has to check them.
 */
#include "tests/sample/sample_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sampletest
{

std::string resources()
{
    return std::string(KES_BINARY_DIR) + "/sample/Resources";
}

std::string resourcePath(const std::string& relative)
{
    return resources() + "/" + relative;
}

std::string pathOfResourceName(const std::string& name)
{
    // Only the first space becomes a slash: "gui my box.png" gives "gui/my box.png". A name
    // without a space lies directly in the Resources folder.
    const size_t space = name.find(' ');
    if (space == std::string::npos)
        return resourcePath(name);
    return resourcePath(name.substr(0, space) + "/" + name.substr(space + 1));
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

namespace
{
void walk(const std::string& root, const std::string& relative, std::vector<std::string>& out)
{
    // A folder that cannot be opened adds nothing to the list, so a wrong root looks the same as
    // an empty one.
    DIR* dir = opendir((root + "/" + relative).c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        struct stat st;
        if (stat((root + "/" + rel).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            walk(root, rel, out);
        else if (S_ISREG(st.st_mode))
            out.push_back(rel);
    }
    closedir(dir);
}
} // namespace

std::vector<std::string> listFiles(const std::string& root)
{
    std::vector<std::string> out;
    walk(root, "", out);
    // readdir returns entries in no fixed order; sorting lets two lists be compared directly.
    std::sort(out.begin(), out.end());
    return out;
}

int run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the call; the closing null marks
    // the end of the arguments.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first element must be a path to the program, and
    // argv must not be empty.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    // A program ended by a signal has no exit status and also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string makeTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kes-sample-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

namespace
{
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}
} // namespace

void removeTree(const std::string& path)
{
    // FTW_DEPTH visits the contents before their folder, since remove takes only empty folders.
    // FTW_PHYS removes a symbolic link itself instead of following it.
    if (!path.empty())
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace sampletest
