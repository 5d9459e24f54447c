/*
 * Lets vorbisfile decode from memory as if from a file. The callbacks receive as source the
 * KCSoundDataSource that KCSound::load passes to ov_open_callbacks, and share its position: read
 * and seek move it, tell reports it.
 */
#include "engine/sound/sound_data_source.h"

#include <cstdio>
#include <cstring>

ov_callbacks KCSoundDataSource::callbacks()
{
    ov_callbacks result;
    result.read_func = &KCSoundDataSource::read;
    result.seek_func = &KCSoundDataSource::seek;
    result.close_func = &KCSoundDataSource::close;
    result.tell_func = &KCSoundDataSource::tell;
    return result;
}

size_t KCSoundDataSource::read(void* destination, size_t size, size_t count, void* source)
{
    KCSoundDataSource* self = static_cast<KCSoundDataSource*>(source);
    // A seek may have placed the position outside the bytes (a damaged
    // stream asks for any offset): nothing is left to read there.
    if (self->position < 0 || self->position >= self->size || size == 0)
        return 0;
    const size_t left = static_cast<size_t>(self->size - self->position);
    size_t n = size * count;
    // Dividing back shows whether the product wrapped around; such a request exceeds what is left
    // and is cut to it. Likewise, 4096 bytes asked for with 100 left copies 100.
    if (count != 0 && n / count != size)
        n = left;
    if (n > left)
        n = left;
    std::memcpy(destination, self->data + self->position, n);
    self->position += static_cast<long>(n);
    return n;
}

int KCSoundDataSource::seek(void* source, ogg_int64_t offset, int whence)
{
    KCSoundDataSource* self = static_cast<KCSoundDataSource*>(source);
    switch (whence)
    {
    case SEEK_SET:
        self->position = static_cast<long>(offset);
        return 0;
    case SEEK_CUR:
        self->position += static_cast<long>(offset);
        return 0;
    case SEEK_END:
        // With size 1000, offset 0 gives position 1000, which tell then reports as the length.
        self->position = self->size + static_cast<long>(offset);
        return 0;
    default:
        return -1;
    }
}

int KCSoundDataSource::close(void*)
{
    return 0;
}

long KCSoundDataSource::tell(void* source)
{
    return static_cast<KCSoundDataSource*>(source)->position;
}
