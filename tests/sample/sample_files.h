#pragma once

#include <string>
#include <vector>

namespace sampletest
{

// The Resources folder that the build generated.
std::string resources();
std::string resourcePath(const std::string& relative);
// "folder file.ext" resource names as the game uses them, turned into a path
// under the Resources folder.
std::string pathOfResourceName(const std::string& name);

bool readFile(const std::string& path, std::string& out);
// Every regular file below root, as paths relative to it, sorted.
std::vector<std::string> listFiles(const std::string& root);
// Runs a program with arguments and waits; returns its exit status or -1.
int run(const std::vector<std::string>& argv);
// A fresh empty folder under the temporary folder.
std::string makeTempFolder();
void removeTree(const std::string& path);

} // namespace sampletest
