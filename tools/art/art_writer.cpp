/*
 * Writes painted canvases as PNG files and keeps a record of them.
 */
#include "tools/art/art_writer.h"

#include <cstdio>

namespace kestools
{

bool ArtWriter::save(const std::string& path, Canvas canvas)
{
    canvas.bleedEdges(2);
    const bool ok = canvas.savePng(m_resources + "/" + path);
    if (!ok)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        m_failed = true;
    }
    // Listed even when saving failed; the result and m_failed tell.
    m_written.push_back({path, canvas.width(), canvas.height()});
    return ok;
}

} // namespace kestools
