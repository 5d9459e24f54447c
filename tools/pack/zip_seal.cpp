// Packs a folder into a password-protected zip archive with Info-ZIP. The
// password is read from a file so that it never shows on the build's
// printed command lines or in its logs; zip is started with an argument
// vector, never through a shell.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::string readPassword(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string password;
    std::getline(in, password);
    while (!password.empty() && (password.back() == '\r' || password.back() == '\n'))
        password.pop_back();
    return password;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: zip-seal password-file source-folder archive\n");
        return 2;
    }
    const std::string password = readPassword(argv[1]);
    const std::string source = argv[2];
    const std::string archive = argv[3];
    if (password.empty())
    {
        std::fprintf(stderr, "zip-seal: no password in %s\n", argv[1]);
        return 1;
    }
    if (archive.empty() || archive[0] != '/')
    {
        std::fprintf(stderr, "zip-seal: the archive path must be absolute\n");
        return 1;
    }
    // zip would add to an old archive; a fresh one keeps the listing exact.
    const std::string temporary = archive + ".sealing";
    std::remove(temporary.c_str());
    if (::chdir(source.c_str()) != 0)
    {
        std::fprintf(stderr, "zip-seal: cannot enter %s: %s\n", source.c_str(), std::strerror(errno));
        return 1;
    }

    std::vector<std::string> arguments = {"zip", "-q", "-X", "-r", "-9", "-P", password, temporary, "."};
    std::vector<char*> argvZip;
    for (std::string& argument : arguments)
        argvZip.push_back(&argument[0]);
    argvZip.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "zip", nullptr, nullptr, argvZip.data(), environ) != 0)
    {
        std::fprintf(stderr, "zip-seal: cannot start zip (Debian package zip)\n");
        return 1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "zip-seal: zip failed\n");
        std::remove(temporary.c_str());
        return 1;
    }
    struct stat info;
    if (::stat(archive.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        std::fprintf(stderr, "zip-seal: %s is a folder\n", archive.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    if (std::rename(temporary.c_str(), archive.c_str()) != 0)
    {
        std::fprintf(stderr, "zip-seal: cannot place %s\n", archive.c_str());
        return 1;
    }
    return 0;
}
