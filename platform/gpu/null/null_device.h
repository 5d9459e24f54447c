#pragma once
#include <array>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gpu/device.h"

namespace plat::gpu
{

// A device with no window: it keeps every state, bind, transform and draw it
// is given so tests can read them back, and it can be told to fail or to be
// lost or reset.
class NullBuffer;

class NullDevice final : public Device
{
  public:
    struct DrawRecord
    {
        Primitive type = Primitive::Triangles;
        bool indexed = false;
        int primitiveCount = 0;
        int startVertex = 0;
        int vertexCount = 0; // vertices the call reads (indexed: the given range)
        int indexCount = 0;  // indices the call reads
        Texture* texture = nullptr;
        std::array<float, 16> world{};
        std::array<uint32_t, static_cast<int>(State::Count)> states{};
        // Copies of what the call read, when recording of data is on.
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
    };
    // One lock of one of the device's buffers.
    struct LockRecord
    {
        bool indexBuffer = false;
        size_t offset = 0;
        size_t bytes = 0;
        LockMode mode = LockMode::None;
    };
    struct CreateAttempt
    {
        DeviceType type = DeviceType::Hardware;
        uint32_t flags = 0;
    };

    NullDevice(DeviceType type, uint32_t flags, const PresentParams& params);
    ~NullDevice() override;

    // Scripting, for every device created afterwards: the next `count`
    // creation attempts fail. All attempts are recorded.
    static void failNextCreations(int count);
    static std::vector<CreateAttempt> creationAttempts();
    static void clearCreationAttempts();
    // Desktop size the null devices report (default 1024 x 768).
    static void setDesktopSizeForAll(int width, int height);

    void scriptCooperativeLevel(CoopLevel level) { m_coop = level; }
    void scriptFailBeginScene(bool fail) { m_failBegin = fail; }
    void scriptFailClear(bool fail) { m_failClear = fail; }
    void scriptFailReset(bool fail) { m_failReset = fail; }
    // Copy vertex and index data into the draw records (on by default;
    // benchmarks turn it off).
    void setRecordData(bool on) { m_recordData = on; }
    // Keep at most this many draw records (older ones are dropped) and
    // lock records (later ones are dropped); counters still count every call.
    void setRecordLimit(size_t limit);

    const std::deque<DrawRecord>& draws() const { return m_draws; }
    const std::vector<LockRecord>& locks() const { return m_locks; }
    void clearRecords();
    const std::array<float, 16>& transform(Transform which) const;
    Texture* boundTexture() const { return m_texture; }
    Buffer* streamSource() const { return m_stream; }
    Buffer* indexSource() const { return m_indices; }
    int beginSceneCount() const { return m_beginCount; }
    int endSceneCount() const { return m_endCount; }
    int presentCount() const { return m_presentCount; }
    int resetCount() const { return m_resetCount; }
    int clearCount() const { return m_clearCount; }
    uint32_t lastClearColor() const { return m_lastClear; }
    bool inScene() const { return m_inScene; }
    long long drawCallCount() const { return m_drawCallCount; }
    size_t liveTextureCount() const;
    uint32_t vertexFormat() const { return m_fvf; }
    const PresentParams& presentParams() const { return m_params; }
    // The pixels last uploaded to a texture (empty before any upload).
    std::vector<uint8_t> texturePixels(Texture* texture) const;

    Backend backend() const override { return Backend::Null; }
    DeviceType type() const override { return m_type; }
    uint32_t flags() const override { return m_flags; }
    Caps caps() const override;
    CoopLevel testCooperativeLevel() override;
    bool reset(const PresentParams& params) override;
    int backBufferWidth() const override;
    int backBufferHeight() const override;
    bool desktopSize(int& width, int& height) const override;
    bool beginScene() override;
    bool clear(uint32_t argb, float depth, uint32_t stencil) override;
    bool endScene() override;
    bool present() override;
    std::unique_ptr<Buffer> createVertexBuffer(size_t bytes) override;
    std::unique_ptr<Buffer> createIndexBuffer(size_t bytes) override;
    // The device's buffers enter and leave it, and tell it of each lock
    // while it keeps records.
    void addBuffer(NullBuffer* buffer);
    void forgetBuffer(NullBuffer* buffer) { m_buffers.erase(buffer); }
    void recordLock(bool indexBuffer, size_t offset, size_t bytes, LockMode mode)
    {
        if (m_locks.size() < m_recordLimit)
            m_locks.push_back({indexBuffer, offset, bytes, mode});
    }
    void setState(State state, uint32_t value) override;
    uint32_t getState(State state) const override;
    void setTransform(Transform which, const float* matrix16) override;
    void setTexture(Texture* texture) override;
    void setStreamSource(Buffer* vertices, int stride) override;
    void setIndices(Buffer* indices) override;
    void setVertexFormat(uint32_t format) override { m_fvf = format; }
    bool drawPrimitive(Primitive type, int startVertex, int primitiveCount) override;
    bool drawIndexedPrimitive(Primitive type, int baseVertex, int minIndex, int vertexCount, int startIndex,
                              int primitiveCount) override;
    Texture* createTexture(int width, int height) override;
    bool uploadTexture(Texture* texture, const void* pixels) override;
    bool uploadTexture(Texture* texture, std::vector<uint8_t>&& pixels) override;
    void releaseTexture(Texture* texture) override;
    void processPending() override {}
    std::vector<uint32_t> readPixels(int x, int y, int width, int height) override;

  private:
    DrawRecord& newRecord(Primitive type, bool indexed, int primitiveCount);
    // The recording part of the draws, out of line so that a device keeping
    // no records returns at once.
    void recordDraw(Primitive type, int startVertex, int primitiveCount);
    void recordIndexedDraw(Primitive type, int baseVertex, int vertexCount, int startIndex,
                           int primitiveCount);

    DeviceType m_type = DeviceType::Hardware;
    uint32_t m_flags = 0;
    PresentParams m_params;
    CoopLevel m_coop = CoopLevel::Ok;
    bool m_failBegin = false;
    bool m_failClear = false;
    bool m_failReset = false;
    bool m_recordData = true;
    size_t m_recordLimit = 100000;
    bool m_inScene = false;
    int m_beginCount = 0;
    int m_endCount = 0;
    int m_presentCount = 0;
    int m_resetCount = 0;
    int m_clearCount = 0;
    uint32_t m_lastClear = 0;
    long long m_drawCallCount = 0;
    uint32_t m_fvf = 0;
    std::array<uint32_t, static_cast<int>(State::Count)> m_states{};
    std::array<std::array<float, 16>, 3> m_transforms{};
    Texture* m_texture = nullptr;
    Buffer* m_stream = nullptr;
    Buffer* m_indices = nullptr;
    std::set<NullBuffer*> m_buffers;
    // A deque: once the limit is reached every draw drops the oldest record,
    // which must not shift all the others.
    std::deque<DrawRecord> m_draws;
    std::vector<LockRecord> m_locks;
    mutable std::mutex m_textureLock;
    std::set<Texture*> m_liveTextures;
};

} // namespace plat::gpu
