/*
 * Renders each entry of the sound catalogue to PCM and encodes it as an Ogg Vorbis file under the
 * resources folder, stopping at the first file that cannot be written.
 */
#include <cstdio>
#include <string>

#include "tools/sound/ogg_vorbis_writer.h"
#include "tools/sound/sound_catalog.h"
#include "tools/sound/sound_render.h"

// Usage: kes-gen-sounds <Resources folder> [ignored]
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <resources>\n", argv[0]);
        return 2;
    }
    const std::string resources = argv[1];
    for (const kestools::SoundEntry& entry : kestools::soundCatalogue())
    {
        const kestools::PcmBuffer pcm =
            entry.music ? kestools::renderMusic(entry) : kestools::renderEffect(entry);
        // Music is encoded at a lower quality setting than effects.
        const float quality = entry.music ? 0.2f : 0.3f;
        if (!kestools::writeOggVorbis(resources + "/" + entry.path, pcm, quality, entry.name))
        {
            std::fprintf(stderr, "cannot write %s\n", entry.path.c_str());
            return 1;
        }
    }
    return 0;
}
