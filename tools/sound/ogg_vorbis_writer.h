#pragma once

#include <string>
#include <vector>

namespace kestools
{

// PCM in -1..1, interleaved when stereo.
struct PcmBuffer
{
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Stream serial used for every file: with it fixed, the encoder's output
// depends on the samples alone and two builds give identical files.
constexpr int kOggSerial = 0x4B455331;

// Encodes the buffer as Ogg Vorbis (variable bit rate at the given quality,
// -0.1..1) into path. Returns false when the encoder refuses the settings
// or the file cannot be written.
bool writeOggVorbis(const std::string& path, const PcmBuffer& pcm, float quality, const std::string& title);

} // namespace kestools
