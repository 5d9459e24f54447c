#pragma once

#include <string>
#include <vector>

#include "tools/common/canvas.h"

namespace kestools
{

// Saves the painters' pictures under a Resources folder and remembers what
// was written, so the generator can check it against the picture catalogue.
class ArtWriter
{
  public:
    explicit ArtWriter(std::string resources) : m_resources(std::move(resources)) {}

    // path is relative to the Resources folder ("data/share/image/gui/x.png").
    bool save(const std::string& path, Canvas canvas);

    struct Written
    {
        std::string path;
        int width = 0;
        int height = 0;
    };
    const std::vector<Written>& written() const { return m_written; }
    bool failed() const { return m_failed; }

  private:
    std::string m_resources;
    std::vector<Written> m_written;
    bool m_failed = false;
};

} // namespace kestools
