/*
 * Stands in for a GPU without drawing anything: it keeps the state it is given, counts calls and,
 * while the record limit is not zero, keeps records of draws. The outcome of creation attempts and
 * the desktop size are set through variables shared by the whole process, under one lock. Textures
 * belong to the device and sit in a live set under a second lock, and each use of a texture's
 * pixels looks the pointer up there first. Buffers belong to the caller but register with the
 * device, so they have to go before it does.
 */
#include "platform/gpu/null/null_device.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/matrix.h"

namespace plat::gpu
{
namespace
{
// Guards the script variables below, which are shared by all devices and can be set before one
// exists.
std::mutex g_scriptLock;
int g_failCreations = 0;
std::vector<NullDevice::CreateAttempt> g_attempts;
int g_desktopWidth = 1024;
int g_desktopHeight = 768;

class NullTexture final : public Texture
{
  public:
    NullTexture(int width, int height) : Texture(width, height) {}
    // Empty until the first upload, then width * height * 4 bytes.
    std::vector<uint8_t> pixels;
};
} // namespace

// Enters its device, which turns its lock recording on and off, and leaves it
// when it goes.
class NullBuffer final : public Buffer
{
  public:
    NullBuffer(NullDevice* device, size_t bytes, bool index) : Buffer(bytes, index), m_device(device)
    {
        m_device->addBuffer(this);
    }
    // Reaches back through m_device, which the buffer does not own, so the device must still be
    // alive here.
    ~NullBuffer() override { m_device->forgetBuffer(this); }

    // With no records kept, the buffer's locks make no call at all.
    void setRecording(bool recording) { Buffer::setRecording(recording); }

  protected:
    __attribute__((noinline, cold)) void recordLock(size_t offset, size_t bytes, LockMode mode) override
    {
        m_device->recordLock(isIndexBuffer(), offset, bytes, mode);
    }

  private:
    NullDevice* m_device;
};

NullDevice::NullDevice(DeviceType type, uint32_t flags, const PresentParams& params)
    : m_type(type), m_flags(flags), m_params(params)
{
    // A draw recorded before any setTransform then holds identity matrices and not zeros.
    for (auto& t : m_transforms)
        matrixIdentity(t.data());
}

NullDevice::~NullDevice()
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    // Textures the caller never released end here, so pointers to them must not be used after the
    // device is gone.
    for (Texture* t : m_liveTextures)
        delete t;
}

void NullDevice::failNextCreations(int count)
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    // Replaces what was left of an earlier count and does not add to it; zero lets creations
    // succeed again.
    g_failCreations = count;
}

std::vector<NullDevice::CreateAttempt> NullDevice::creationAttempts()
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    return g_attempts;
}

void NullDevice::clearCreationAttempts()
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    g_attempts.clear();
}

void NullDevice::setDesktopSizeForAll(int width, int height)
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    g_desktopWidth = width;
    g_desktopHeight = height;
}

// Called by createDevice for every attempt on the null backend.
bool nullDeviceCreationAllowed(DeviceType type, uint32_t flags)
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    // Refused attempts are listed too: after failNextCreations(2), three calls return false,
    // false, true and leave three entries.
    g_attempts.push_back({type, flags});
    if (g_failCreations > 0)
    {
        --g_failCreations;
        return false;
    }
    return true;
}

// Empties the lists only; the call counters and the current state stay.
void NullDevice::clearRecords()
{
    m_draws.clear();
    m_locks.clear();
}

const std::array<float, 16>& NullDevice::transform(Transform which) const
{
    return m_transforms[static_cast<int>(which)];
}

size_t NullDevice::liveTextureCount() const
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    return m_liveTextures.size();
}

std::vector<uint8_t> NullDevice::texturePixels(Texture* texture) const
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    // Looks up the pointer value without following it, so a texture already released gives an
    // empty result. The cast below relies on this set holding nothing but NullTexture objects.
    if (!m_liveTextures.count(texture))
        return {};
    return static_cast<NullTexture*>(texture)->pixels;
}

Caps NullDevice::caps() const
{
    Caps c;
    c.anisotropicMag = true;
    c.anisotropicMin = true;
    c.maxAnisotropy = 16;
    return c;
}

CoopLevel NullDevice::testCooperativeLevel()
{
    return m_coop;
}

bool NullDevice::reset(const PresentParams& params)
{
    // Failed resets count as well, but they leave the parameters and the cooperative level as they
    // were.
    ++m_resetCount;
    if (m_failReset)
        return false;
    m_params = params;
    // A successful reset ends the "needs reset" state.
    if (m_coop == CoopLevel::NotReset)
        m_coop = CoopLevel::Ok;
    return true;
}

int NullDevice::backBufferWidth() const
{
    // Zero or negative means no size was asked for; the fallback is fixed and does not follow
    // setDesktopSizeForAll.
    return m_params.backBufferWidth > 0 ? m_params.backBufferWidth : 1024;
}

int NullDevice::backBufferHeight() const
{
    return m_params.backBufferHeight > 0 ? m_params.backBufferHeight : 768;
}

bool NullDevice::desktopSize(int& width, int& height) const
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    width = g_desktopWidth;
    height = g_desktopHeight;
    return true;
}

bool NullDevice::beginScene()
{
    // Scenes do not nest: a second begin before endScene fails and is not counted.
    if (m_failBegin || m_inScene)
        return false;
    ++m_beginCount;
    m_inScene = true;
    return true;
}

// Only the colour is remembered; depth and stencil are ignored, and no open scene is required.
bool NullDevice::clear(uint32_t argb, float, uint32_t)
{
    if (m_failClear)
        return false;
    ++m_clearCount;
    m_lastClear = argb;
    return true;
}

bool NullDevice::endScene()
{
    if (!m_inScene)
        return false;
    ++m_endCount;
    m_inScene = false;
    return true;
}

bool NullDevice::present()
{
    ++m_presentCount;
    return true;
}

std::unique_ptr<Buffer> NullDevice::createVertexBuffer(size_t bytes)
{
    return std::make_unique<NullBuffer>(this, bytes, false);
}

std::unique_ptr<Buffer> NullDevice::createIndexBuffer(size_t bytes)
{
    return std::make_unique<NullBuffer>(this, bytes, true);
}

void NullDevice::addBuffer(NullBuffer* buffer)
{
    m_buffers.insert(buffer);
    // Brings a new buffer in line with the limit in force; later changes reach it through
    // setRecordLimit.
    buffer->setRecording(m_recordLimit != 0);
}

// Zero turns recording off for draws and for the locks of every registered buffer, while the call
// counters go on. Records already kept stay until clearRecords or until newer draws push them out.
void NullDevice::setRecordLimit(size_t limit)
{
    m_recordLimit = limit;
    for (NullBuffer* b : m_buffers)
        b->setRecording(limit != 0);
}

void NullDevice::setState(State state, uint32_t value)
{
    m_states[static_cast<int>(state)] = value;
}

uint32_t NullDevice::getState(State state) const
{
    return m_states[static_cast<int>(state)];
}

void NullDevice::setTransform(Transform which, const float* matrix16)
{
    std::memcpy(m_transforms[static_cast<int>(which)].data(), matrix16, 16 * sizeof(float));
}

void NullDevice::setTexture(Texture* texture)
{
    m_texture = texture;
}

void NullDevice::setStreamSource(Buffer* vertices, int)
{
    // Kept as a bare pointer and read at draw time, so the buffer must outlive the recorded draws
    // that use it. The int is not used: recording takes kVertexStride as the vertex size.
    m_stream = vertices;
}

void NullDevice::setIndices(Buffer* indices)
{
    m_indices = indices;
}

// Adds a record holding the state at this moment and drops the oldest one when the list is full:
// with a limit of 3, the fourth draw pushes out the first. Call it only with a limit above zero,
// because at zero it would pop from an empty list. The caller fills in the ranges through the
// returned reference.
NullDevice::DrawRecord& NullDevice::newRecord(Primitive type, bool indexed, int primitiveCount)
{
    if (m_draws.size() >= m_recordLimit)
        m_draws.pop_front();
    m_draws.emplace_back();
    DrawRecord& r = m_draws.back();
    r.type = type;
    r.indexed = indexed;
    r.primitiveCount = primitiveCount;
    r.texture = m_texture;
    // World matrix and states are copied, so later changes do not reach the record; the texture is
    // only a pointer.
    r.world = m_transforms[static_cast<int>(Transform::World)];
    r.states = m_states;
    return r;
}

static int verticesPerPrimitive(Primitive type)
{
    switch (type)
    {
    case Primitive::Points:
        return 1;
    case Primitive::Lines:
        return 2;
    case Primitive::Triangles:
        return 3;
    }
    // Reached only by a value outside the enumeration, which is counted as triangles.
    return 3;
}

bool NullDevice::drawPrimitive(Primitive type, int startVertex, int primitiveCount)
{
    // Counted even with recording off, so the counter can run ahead of the number of records.
    ++m_drawCallCount;
    if (m_recordLimit != 0)
        recordDraw(type, startVertex, primitiveCount);
    return true;
}

bool NullDevice::drawIndexedPrimitive(Primitive type, int baseVertex, int, int vertexCount, int startIndex,
                                      int primitiveCount)
{
    ++m_drawCallCount;
    if (m_recordLimit != 0)
        recordIndexedDraw(type, baseVertex, vertexCount, startIndex, primitiveCount);
    return true;
}

__attribute__((noinline)) void NullDevice::recordDraw(Primitive type, int startVertex, int primitiveCount)
{
    DrawRecord& r = newRecord(type, false, primitiveCount);
    r.startVertex = startVertex;
    r.vertexCount = primitiveCount * verticesPerPrimitive(type);
    if (m_recordData && m_stream)
    {
        const size_t begin = size_t(startVertex) * kVertexStride;
        // Cut to what the buffer holds: two triangles from vertex 4 ask for vertices 4 to 9, and a
        // buffer of 8 vertices yields four, while vertexCount still says 6.
        const size_t end = std::min(m_stream->size(), begin + size_t(r.vertexCount) * kVertexStride);
        if (begin < end)
            r.vertices.assign(m_stream->data() + begin, m_stream->data() + end);
    }
}

__attribute__((noinline)) void NullDevice::recordIndexedDraw(Primitive type, int baseVertex, int vertexCount,
                                                             int startIndex, int primitiveCount)
{
    DrawRecord& r = newRecord(type, true, primitiveCount);
    // The vertex copy starts at baseVertex and the indices are copied unchanged, so index 0 names
    // the first copied vertex.
    r.startVertex = baseVertex;
    r.vertexCount = vertexCount;
    r.indexCount = primitiveCount * verticesPerPrimitive(type);
    if (m_recordData && m_stream)
    {
        const size_t begin = size_t(baseVertex) * kVertexStride;
        const size_t end = std::min(m_stream->size(), begin + size_t(vertexCount) * kVertexStride);
        if (begin < end)
            r.vertices.assign(m_stream->data() + begin, m_stream->data() + end);
    }
    if (m_recordData && m_indices)
    {
        const size_t first = size_t(startIndex);
        // Indices are two bytes each. With 10 in the buffer, a start of 6 and two triangles,
        // min(6, 4) = 4 are copied. A start past the end gives 0, where the bare unsigned
        // subtraction would wrap to a huge count.
        const size_t count =
            std::min(size_t(r.indexCount), m_indices->size() / 2 > first ? m_indices->size() / 2 - first : 0);
        r.indices.resize(count);
        if (count)
            std::memcpy(r.indices.data(), m_indices->data() + first * 2, count * 2);
    }
}

Texture* NullDevice::createTexture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The device keeps ownership; the caller hands the pointer back through releaseTexture or
    // leaves it to the destructor.
    auto* t = new NullTexture(width, height);
    std::lock_guard<std::mutex> guard(m_textureLock);
    m_liveTextures.insert(t);
    return t;
}

bool NullDevice::uploadTexture(Texture* texture, const void* pixels)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    if (!pixels || !m_liveTextures.count(texture))
        return false;
    auto* t = static_cast<NullTexture*>(texture);
    // The pointer carries no length, so the caller must supply this many bytes: 16 for a 2 x 2
    // texture.
    const size_t bytes = size_t(t->width()) * size_t(t->height()) * 4;
    t->pixels.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + bytes);
    return true;
}

bool NullDevice::uploadTexture(Texture* texture, std::vector<uint8_t>&& pixels)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    if (!m_liveTextures.count(texture))
        return false;
    auto* t = static_cast<NullTexture*>(texture);
    const size_t bytes = size_t(t->width()) * size_t(t->height()) * 4;
    // Refused before anything is moved, so the caller's vector is still intact after a failure. A
    // longer one is cut to the texture's size below.
    if (pixels.size() < bytes)
        return false;
    pixels.resize(bytes);
    t->pixels = std::move(pixels);
    return true;
}

void NullDevice::releaseTexture(Texture* texture)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    // Erasing finds nothing for null, an unknown pointer or a second release, so each texture is
    // deleted once.
    if (m_liveTextures.erase(texture))
        delete texture;
}

std::vector<uint32_t> NullDevice::readPixels(int, int, int, int)
{
    // Nothing is ever drawn, so there are no pixels to return for any rectangle.
    return {};
}

} // namespace plat::gpu
