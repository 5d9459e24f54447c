#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plat
{
enum class PathKind
{
    None = 0,
    File = 1,
    Folder = 2,
};

enum class ListMode
{
    Files,
    Folders,
};

// The process's current folder, "/" separated, without a trailing "/"
// (except for the root itself). Empty when the system cannot tell.
std::string getCurrentFolder();
bool setCurrentFolder(const std::string& path);

// The current folder as it was on the first call, with a trailing "/".
std::string getStartupFolder();
// Creates "Resources/" under the start-up folder when missing and makes it
// the current folder. Returns the folder with a trailing "/"; created tells
// whether the folder exists afterwards.
std::string enterResourcesFolder(bool* created = nullptr);

PathKind getPathKind(const std::string& path);
// One folder; true when it was made or already is a folder.
bool createFolder(const std::string& path);
// Every missing folder of the chain. Keeps going past a failure so as much as
// possible exists afterwards; false when any creation failed.
bool createFolderChain(const std::string& path);

// Names (not paths) of the folder's files or subfolders whose names end in
// "." + extension; "*" matches every name. Never "." or "..".
std::vector<std::string> listFolder(const std::string& folder, ListMode mode,
                                    const std::string& extension = "*");

// Size of a regular file, or -1.
long long getFileSize(const std::string& path);
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out);

// $XDG_DATA_HOME, else ~/.local/share, without a trailing "/"; empty when
// neither can be named.
std::string getUserDataFolder();

// Replaces the file in one step: a reader sees the old content or the new,
// never a part. The temporary file lives next to the target so the rename
// never crosses file systems.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);
bool writeFileAtomic(const std::string& path, const std::string& content);
} // namespace plat
