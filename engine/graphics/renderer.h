#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/resource_factory.h"
#include "engine/graphics/matrix4.h"
#include "engine/graphics/texture.h"
#include "platform/gpu/device.h"

class KCCamera;

namespace plat::gpu
{
struct Image;
}

namespace KES
{
struct KS_COLOR;
struct KS_TRANSFORM3;
struct KS_VERTEX;
} // namespace KES

// The engine's drawing back end: owns the device, the dynamic buffers every
// mesh is batched into, the render-state word, the two cameras and the
// projection, and the table of every texture it created.
class KCRenderer : public KITextureFactory
{
  public:
    static constexpr uint32_t kDefaultWord = 0x2432;
    static constexpr uint32_t kResetWord = 0x20002;

    KCRenderer();
    ~KCRenderer() override;
    KCRenderer(const KCRenderer&) = delete;
    KCRenderer& operator=(const KCRenderer&) = delete;

    // The renderer created last (null after it is deleted).
    static KCRenderer* instance();

    // 1 ready, -1 failure. window is the SDL window as an opaque handle, or
    // null for the headless null device.
    int init(void* window, float nearValue, float farValue);
    void setMode(int width, int height, bool fullscreen, bool useDesktopSize);
    // 1: draw this frame; -1 frame already open, device lost or clear failed;
    // -110 the device was reset (next frame draws); 0 the scene did not begin.
    int beginFrame();
    // 0 done, -1 no open frame.
    int endFrame();
    void setClearColor(const KES::KS_COLOR& color);
    uint32_t getClearColor() const { return m_clearColor; }

    // Safe from any thread (the loader creates textures while the main
    // thread draws).
    KES::KS_TEXTURE* createTexture(int width, int height);
    KES::KS_TEXTURE* loadTextureFromFile(const std::string& path);
    KES::KS_TEXTURE* loadTextureFromMemory(const void* data, size_t size, const char* name) override;
    // The texture of a picture decoded elsewhere (the default texture when it
    // did not decode); the pixels are handed over to the device, not copied.
    KES::KS_TEXTURE* textureFromImage(bool decoded, plat::gpu::Image& image);
    // 1 released, -1 refused (null, default) or not one of ours.
    int releaseTexture(KES::KS_TEXTURE* texture) override;
    KES::KS_TEXTURE* getDefaultTexture() override { return m_defaultTexture; }
    KES::KS_TEXTURE* defaultTexture() const { return m_defaultTexture; }
    size_t textureCount() const;

    // Batching: appends one mesh to the pending run; a null word draws
    // nothing. Positions go through the world matrix as they are copied.
    void drawBatch(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, const uint32_t* word,
                   int vertexCount, const uint16_t* indices, int indexCount);
    // False when the word equals the current one in bits 0-17.
    bool applyRenderState(uint32_t word);
    void flush();

    // Cameras, projection and letterbox.
    void setWorldTransform(const KES::KS_TRANSFORM3& transform);
    void setWorldMatrix(const KES::KS_MATRIX4& matrix);
    void setProjection();
    void setLetterbox();

    // The desktop size used by desktop-sized fullscreen modes; the device's
    // own measurement is used until this is called.
    void setDesktopSize(int width, int height);

    // Per-frame counters, zeroed by a successful beginFrame, readable after
    // endFrame.
    int getBatchCount() const { return m_batchCount; }
    int getFlushCount() const { return m_flushCount; }
    int getStateChangeCount() const { return m_stateChangeCount; }

    uint32_t getCurrentStateWord() const { return m_currentStateWord; }
    KES::KS_TEXTURE* getCurrentTexture() const { return m_currentTexture; }
    int getVertexCapacity() const { return m_vertexCapacity; }
    int getIndexCapacity() const { return (m_vertexCapacity - 2) * 3; }
    int getPendingVertices() const { return m_pendingVertices; }
    int getPendingIndices() const { return m_pendingIndices; }
    bool isFrameOpen() const { return m_frameClosed == 0; }
    float getFarValue() const { return m_farValue; }
    int getModeWidth() const { return m_modeWidth; }
    int getModeHeight() const { return m_modeHeight; }
    int getBackBufferWidth() const { return m_backBufferWidth; }
    int getBackBufferHeight() const { return m_backBufferHeight; }
    bool isFullscreen() const { return m_fullscreen; }
    bool usesDesktopSize() const { return m_useDesktopSize; }
    const KES::KS_MATRIX4& getWorldMatrix() const { return m_worldMatrix; }
    const KES::KS_MATRIX4& getProjectionMatrix() const { return m_projectionMatrix; }
    const KES::KS_MATRIX4& getLetterboxMatrix() const { return m_letterboxMatrix; }
    KCCamera* getCurrentCamera() const { return m_currentCamera; }
    KCCamera* getCameraA() const { return m_cameraA; }
    KCCamera* getCameraB() const { return m_cameraB; }
    plat::gpu::Device* getDevice() const { return m_device.get(); }

  private:
    int reset();
    int createDevice();
    bool clear();
    KES::KS_TEXTURE* addTexture(plat::gpu::Texture* texture, int width, int height);
    void appendBatch(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, uint32_t word, int vertexCount,
                     const uint16_t* indices, int indexCount);
    // The parts of appendBatch: whether the mesh opens a new run, the
    // out-of-line path that opens it (and sets the vertex format), and the
    // copy into the current run.
    bool opensRun(KES::KS_TEXTURE* texture, uint32_t word, int vertexCount, int indexCount) const;
    void appendOpeningRun(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, uint32_t word,
                          int vertexCount, const uint16_t* indices, int indexCount);
    void appendToRun(const KES::KS_VERTEX* vertices, int vertexCount, const uint16_t* indices,
                     int indexCount);
    void drawBatchSlow(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, const uint32_t* word,
                       int vertexCount, const uint16_t* indices, int indexCount);
    void drawSplit(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, uint32_t word, int vertexCount,
                   const uint16_t* indices, int indexCount);
    void releaseBuffers();

    int m_batchCount = 0;
    int m_flushCount = 0;
    int m_stateChangeCount = 0;
    uint32_t m_currentStateWord = 0;
    KES::KS_TEXTURE* m_currentTexture = nullptr;
    int m_vertexCapacity = 8192;
    int m_pointCapacity = 4096;
    KES::KS_TEXTURE* m_defaultTexture = nullptr;
    int m_frameClosed = 1;
    void* m_window = nullptr;
    uint32_t m_clearColor = 0xff444444u;
    std::map<plat::gpu::Texture*, KES::KS_TEXTURE*> m_textureTable;
    mutable std::mutex m_textureLock;
    float m_nearValue = 0.0f;
    float m_farValue = 0.0f;
    KES::KS_MATRIX4 m_worldMatrix;
    // The world matrix only translates (see batchcopy::onlyMoves), so
    // positions take the cheaper exact copy.
    bool m_worldOnlyMoves = true;
    KES::KS_MATRIX4 m_projectionMatrix;
    KES::KS_MATRIX4 m_letterboxMatrix;
    KCCamera* m_currentCamera = nullptr;
    KCCamera* m_cameraA = nullptr;
    KCCamera* m_cameraB = nullptr;
    int m_pendingVertices = 0;
    int m_pendingIndices = 0;
    plat::gpu::Backend m_backend = plat::gpu::Backend::Null;
    std::unique_ptr<plat::gpu::Device> m_device;
    std::unique_ptr<plat::gpu::Buffer> m_vertexBuffer;
    std::unique_ptr<plat::gpu::Buffer> m_pointBuffer;
    std::unique_ptr<plat::gpu::Buffer> m_indexBuffer;
    plat::gpu::Caps m_caps;
    plat::gpu::PresentParams m_presentParams;
    plat::gpu::DeviceType m_deviceType = plat::gpu::DeviceType::Hardware;
    uint32_t m_behaviourFlags = 0;
    bool m_fullscreen = false;
    bool m_useDesktopSize = false;
    int m_modeWidth = 0;
    int m_modeHeight = 0;
    int m_backBufferWidth = 0;
    int m_backBufferHeight = 0;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    // Rebased indices of one piece of a batch too large for the buffers.
    std::vector<uint16_t> m_splitIndices;
    // The device keeps its vertex format until it is reset.
    bool m_vertexFormatSet = false;
    // Frames and batching belong to the thread that ran init.
    std::thread::id m_mainThread;
};

// Equality of the compared part of two render-state words (bits 0-17).
inline bool stateWordsEqual(uint32_t a, uint32_t b)
{
    return ((a ^ b) & 0x3FFFFu) == 0;
}
inline bool stateWordsDiffer(uint32_t a, uint32_t b)
{
    return !stateWordsEqual(a, b);
}
