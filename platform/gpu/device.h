#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The graphics device the renderer drives: a small fixed-function model with
// one texture unit, dynamic vertex and 16-bit index buffers, and world, view
// and projection matrices (row-major, row vectors: p' = p * M). Two backends:
// OpenGL 3.3 core on an SDL window, and a recording null device for headless
// runs, tests and benchmarks.
namespace plat::gpu
{

// Vertex layout the device reads from vertex buffers: position (3 floats),
// normal (3 floats, ignored), colour (packed ARGB, bytes B G R A in memory),
// texture coordinates (2 floats).
constexpr int kVertexStride = 36;
constexpr int kVertexColorOffset = 24;
constexpr int kVertexUvOffset = 28;
// Point-sprite vertex: position, point size, packed colour.
constexpr int kPointVertexStride = 20;

enum class Backend
{
    Null,
    GL
};
enum class DeviceType
{
    Hardware,
    Reference
};

// Creation flags, kept by the device so tests can see which attempt won.
enum : uint32_t
{
    kSoftwareVertexProcessing = 0x20,
    kHardwareVertexProcessing = 0x40,
    kMixedVertexProcessing = 0x80,
    kMultithreaded = 0x04,
};

enum class CoopLevel
{
    Ok,
    Lost,
    NotReset
};

struct PresentParams
{
    bool windowed = true;
    int backBufferWidth = 0; // 0: take the window's size
    int backBufferHeight = 0;
    bool vsync = true;
    bool depthStencil = true; // 24-bit depth, 8-bit stencil
};

struct Caps
{
    bool anisotropicMag = false;
    bool anisotropicMin = false;
    uint32_t maxAnisotropy = 1;
};

enum class State : int
{
    DepthTest,        // bool
    Lighting,         // bool
    BlendEnable,      // bool
    SrcBlend,         // Blend
    DestBlend,        // Blend
    CullNone,         // bool
    Multisample,      // bool
    AntialiasedLines, // bool
    PointSprite,      // bool
    PointScale,       // bool
    NormalizeNormals, // bool
    Specular,         // bool
    PointSizeMin,     // float bits
    PointScaleA,      // float bits
    PointScaleB,      // float bits
    PointScaleC,      // float bits
    MagFilter,        // Filter
    MinFilter,        // Filter
    MipFilter,        // Filter
    MaxAnisotropy,    // count
    AddressU,         // Address
    AddressV,         // Address
    AddressW,         // Address
    ColorModulate,    // bool: texture colour x vertex colour
    AlphaModulate,    // bool: texture alpha x vertex alpha
    Count
};

enum Blend : uint32_t
{
    kBlendSrcAlpha = 1,
    kBlendInvSrcAlpha = 2,
    kBlendOne = 3
};
enum Filter : uint32_t
{
    kFilterNone = 0,
    kFilterPoint = 1,
    kFilterLinear = 2,
    kFilterAnisotropic = 3
};
enum Address : uint32_t
{
    kAddressClamp = 0,
    kAddressWrap = 1
};

uint32_t floatBits(float value);

enum class Transform
{
    World,
    View,
    Projection
};
enum class Primitive
{
    Points,
    Lines,
    Triangles
};
enum class LockMode
{
    None,
    Discard,
    NoOverwrite
};

// A texture of the device: 32-bit A8R8G8B8 pixels, one level. Its contents
// live on the CPU side until the main thread uploads them.
class Texture
{
  public:
    virtual ~Texture() = default;
    int width() const { return m_width; }
    int height() const { return m_height; }

  protected:
    Texture(int width, int height) : m_width(width), m_height(height) {}

  private:
    int m_width = 0;
    int m_height = 0;
};

// A dynamic buffer of vertices or 16-bit indices. Its bytes live on the CPU;
// a backend sends what was written since its last draw (the written range,
// and whether a discard lock asked for fresh storage) before drawing from
// it. Locking is inline because the batcher locks twice per mesh; a backend
// that records its locks (the null device) turns recording on for its own
// buffers and is told of each lock first.
class Buffer
{
  public:
    Buffer(size_t bytes, bool indexBuffer) : m_data(bytes), m_index(indexBuffer) {}
    virtual ~Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // A writable range, or null when the range does not fit.
    void* lock(size_t offset, size_t bytes, LockMode mode)
    {
        if (__builtin_expect(m_recording, 0))
            recordLock(offset, bytes, mode);
        const size_t size = m_data.size();
        if (offset > size || bytes > size - offset)
            return nullptr;
        if (mode == LockMode::Discard)
        {
            m_discarded = true;
            m_dirtyBegin = offset;
            m_dirtyEnd = offset + bytes;
        }
        else if (m_dirtyBegin == m_dirtyEnd)
        {
            m_dirtyBegin = offset;
            m_dirtyEnd = offset + bytes;
        }
        else
        {
            m_dirtyBegin = offset < m_dirtyBegin ? offset : m_dirtyBegin;
            m_dirtyEnd = offset + bytes > m_dirtyEnd ? offset + bytes : m_dirtyEnd;
        }
        return m_data.data() + offset;
    }
    void unlock() {}
    size_t size() const { return m_data.size(); }
    const uint8_t* data() const { return m_data.data(); }
    bool isIndexBuffer() const { return m_index; }

    // For backends: the range written since the last takeWritten, and
    // whether a discard lock came first.
    void takeWritten(size_t& begin, size_t& end, bool& discarded)
    {
        begin = m_dirtyBegin;
        end = m_dirtyEnd;
        discarded = m_discarded;
        m_dirtyBegin = m_dirtyEnd = 0;
        m_discarded = false;
    }

  protected:
    void setRecording(bool recording) { m_recording = recording; }
    // Out of line and cold in the backends that record, so a lock of a
    // buffer that does not record makes no call.
    virtual void recordLock(size_t offset, size_t bytes, LockMode mode)
    {
        (void)offset;
        (void)bytes;
        (void)mode;
    }

  private:
    std::vector<uint8_t> m_data;
    bool m_index = false;
    bool m_discarded = false;
    size_t m_dirtyBegin = 0;
    size_t m_dirtyEnd = 0;
    bool m_recording = false;
};

class Device
{
  public:
    virtual ~Device() = default;

    virtual Backend backend() const = 0;
    virtual DeviceType type() const = 0;
    virtual uint32_t flags() const = 0;
    virtual Caps caps() const = 0;

    virtual CoopLevel testCooperativeLevel() = 0;
    virtual bool reset(const PresentParams& params) = 0;
    virtual int backBufferWidth() const = 0;
    virtual int backBufferHeight() const = 0;
    // Size of the primary screen; false when unknown.
    virtual bool desktopSize(int& width, int& height) const = 0;

    virtual bool beginScene() = 0;
    virtual bool clear(uint32_t argb, float depth, uint32_t stencil) = 0;
    virtual bool endScene() = 0;
    virtual bool present() = 0;

    virtual std::unique_ptr<Buffer> createVertexBuffer(size_t bytes) = 0;
    virtual std::unique_ptr<Buffer> createIndexBuffer(size_t bytes) = 0;

    virtual void setState(State state, uint32_t value) = 0;
    virtual uint32_t getState(State state) const = 0;
    virtual void setTransform(Transform which, const float* matrix16) = 0;
    virtual void setTexture(Texture* texture) = 0;
    virtual void setStreamSource(Buffer* vertices, int stride) = 0;
    virtual void setIndices(Buffer* indices) = 0;
    virtual void setVertexFormat(uint32_t format) = 0;
    virtual bool drawPrimitive(Primitive type, int startVertex, int primitiveCount) = 0;
    virtual bool drawIndexedPrimitive(Primitive type, int baseVertex, int minIndex, int vertexCount,
                                      int startIndex, int primitiveCount) = 0;

    // Textures may be created, filled and released from any thread; the GPU
    // side of each operation is queued and run on the main thread by
    // processPending, which beginScene and every draw call also run.
    virtual Texture* createTexture(int width, int height) = 0;
    // Copies width * height * 4 bytes, top row first, A8R8G8B8.
    virtual bool uploadTexture(Texture* texture, const void* pixels) = 0;
    // The same, taking over the caller's pixels (at least width * height * 4
    // bytes) instead of copying them.
    virtual bool uploadTexture(Texture* texture, std::vector<uint8_t>&& pixels) = 0;
    virtual void releaseTexture(Texture* texture) = 0;
    virtual void processPending() = 0;

    // Reads the last presented back buffer (or, before present, the one
    // being drawn) as A8R8G8B8 rows, top row first. Empty when unsupported.
    virtual std::vector<uint32_t> readPixels(int x, int y, int width, int height) = 0;
};

// Chooses the backend for a window handle (the SDL window as void*). The null
// device is chosen for a null handle, when forceNullBackend(true) was called,
// or when KES_GPU=null or KES_HEADLESS=1 is set, or SDL runs its dummy video
// driver.
Backend chooseBackend(void* nativeWindow);
void forceNullBackend(bool on);

// One creation attempt; null on failure.
std::unique_ptr<Device> createDevice(Backend backend, void* nativeWindow, DeviceType type, uint32_t flags,
                                     const PresentParams& params);

} // namespace plat::gpu
