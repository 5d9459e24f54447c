#pragma once
#include <string>
#include <vector>

class KCResource;

// The engine's folders and resource bytes. One instance for the run; its
// construction makes "Resources" under the start-up folder the current
// folder, so relative paths resolve inside it from then on.
class KCPaths
{
  public:
    static constexpr int kZipFormat = 0x00034B50;

    static KCPaths& instance();

    const std::string& getBaseDir() const { return m_baseDir; }
    const std::string& getResourcesDir() const { return m_resourcesDir; }
    std::string getCurrentDir();
    // The per-user data folder, or null when the system cannot name one. The
    // text stays valid until the next call.
    const char* getAppDataDir();
    // The same folder without touching any instance: empty when unknown.
    static std::string appDataDir();

    // 0 nothing there, 1 a file, 2 a folder.
    int getPathKind(const std::string& path) const;
    bool createDirectories(const std::string& path) const;
    // -1 cannot open, kZipFormat for a zip local header, else 0.
    int sniffFormat(const std::string& path) const;
    void listArchive(const std::string& path, std::vector<std::string>& names) const;
    // mode 0 files, 1 folders, anything else nothing.
    void listFolder(const std::string& folder, std::vector<std::string>& names, int mode,
                    const std::string& extension) const;

    // 1 loaded, -1 missing, -108 cannot be opened, -109 read failed.
    int loadEntry(KCResource& entry) const;
    static void freeEntryData(KCResource& entry);

    // Mount names and save-folder pieces come from data files: a name that
    // is absolute or climbs with ".." would reach outside the folder it is
    // meant to stay in, so callers refuse it.
    static bool isContainedRelativePath(const std::string& path);

    // For tests: builds the folders around the given start-up folder
    // without touching the process's current folder.
    KCPaths(const std::string& baseDir, bool enterResources);

  private:
    KCPaths();

    std::string m_baseDir;
    std::string m_resourcesDir;
    std::string m_currentDir;
    std::string m_appDataDir;
};
