#pragma once
#include <string>

namespace plat
{
// Opens a file or address with the desktop's default handler: starts
// xdg-open with the target as its only argument (never through a shell,
// so no character of the target is interpreted) and does not wait for it.
// True when the program could be started.
bool shellOpen(const std::string& target);
} // namespace plat
