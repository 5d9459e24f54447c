#pragma once

#include "tools/sound/ogg_vorbis_writer.h"
#include "tools/sound/sound_catalog.h"

namespace kestools
{

// Synthesises one catalogue entry at its exact length.
PcmBuffer renderEffect(const SoundEntry& entry);
PcmBuffer renderMusic(const SoundEntry& entry);

// Scales to the given peak and fades the very ends to avoid clicks.
void finishBuffer(PcmBuffer& pcm, double peak, double fadeIn, double fadeOut);

} // namespace kestools
