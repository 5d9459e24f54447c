#pragma once
#include <cstddef>
#include <vorbis/vorbisfile.h>

// Compressed bytes that a decoder reads from memory. The bytes belong to
// whoever handed them in (the resource entry) and outlive the decoder.
struct KCSoundDataSource
{
    const unsigned char* data = nullptr;
    long size = 0;
    long position = 0;

    // The four decoder callbacks on a source: read, seek, close, tell.
    static ov_callbacks callbacks();

    static size_t read(void* destination, size_t size, size_t count, void* source);
    // 0, or -1 for an unknown whence.
    static int seek(void* source, ogg_int64_t offset, int whence);
    // The bytes stay with their owner: 0.
    static int close(void* source);
    static long tell(void* source);
};
