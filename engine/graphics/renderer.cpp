/*
 * Sets up and resets the graphics device, opens and closes frames, and keeps the table of texture
 * records. init makes the device through reset and then the default texture that failed loads fall
 * back on; a mode change or a device that reports NotReset goes through reset again. Each frame
 * runs from a successful beginFrame to endFrame, with m_frameClosed telling which may come next.
 * The texture table is shared between threads and is read and changed under m_textureLock.
 */
#include "engine/graphics/renderer.h"

#include <cmath>
#include <cstring>

#include "engine/core/value_types.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/picture_prefetch.h"
#include "engine/graphics/vertex.h"
#include "platform/gpu/image.h"
#include "platform/gpu/matrix.h"
#include "platform/os/message_box.h"

namespace gpu = plat::gpu;

namespace
{
KCRenderer* g_instance = nullptr;
const float kPi = 3.14159265358979323846f;
} // namespace

// Does nothing when the record has no device texture, the pixels are null or no renderer with a
// device exists.
void KES::KS_TEXTURE::upload(const void* pixels)
{
    KCRenderer* renderer = KCRenderer::instance();
    if (!texture || !pixels || !renderer || !renderer->getDevice())
        return;
    renderer->getDevice()->uploadTexture(texture, pixels);
}

KCRenderer::KCRenderer()
{
    g_instance = this;
}

KCRenderer::~KCRenderer()
{
    // Textures still held elsewhere die with the device; their records go
    // too, so nothing can reach a device texture that no longer exists.
    {
        // The records can be deleted without releasing their device textures one by one, because
        // the device itself goes below.
        std::lock_guard<std::mutex> guard(m_textureLock);
        for (auto& entry : m_textureTable)
            delete entry.second;
        m_textureTable.clear();
    }
    // The default texture has a record in the table too, so it is already deleted here and only
    // the pointer is cleared.
    m_defaultTexture = nullptr;
    m_currentTexture = nullptr;
    delete m_cameraA;
    delete m_cameraB;
    m_cameraA = m_cameraB = m_currentCamera = nullptr;
    // Buffers come from the device, so they go before it.
    releaseBuffers();
    m_device.reset();
    // A newer renderer may have taken the place; its pointer must survive the end of this one.
    if (g_instance == this)
        g_instance = nullptr;
}

KCRenderer* KCRenderer::instance()
{
    return g_instance;
}

int KCRenderer::init(void* window, float nearValue, float farValue)
{
    m_nearValue = nearValue;
    m_farValue = farValue;
    m_window = window;
    // releaseTexture compares against this thread before it touches the bound texture.
    m_mainThread = std::this_thread::get_id();
    m_backend = gpu::chooseBackend(window);

    m_presentParams = gpu::PresentParams();
    m_presentParams.windowed = true;
    // A fresh renderer has a mode of 0 by 0, so it enters here, and reset finds no device and
    // creates one.
    if (!(m_modeWidth == 1024 && m_modeHeight == 768 && !m_fullscreen && !m_useDesktopSize))
    {
        m_fullscreen = false;
        m_useDesktopSize = false;
        m_presentParams.windowed = true;
        m_presentParams.backBufferWidth = 1024;
        m_presentParams.backBufferHeight = 768;
        m_modeWidth = 1024;
        m_modeHeight = 768;
        m_backBufferWidth = 1024;
        m_backBufferHeight = 768;
        reset();
    }
    // Needs the device, so a device that could not be created also ends in -1 here.
    m_defaultTexture = createTexture(16, 16);
    if (!m_defaultTexture)
        return -1;
    flush();
    m_currentCamera = m_cameraB;
    if (m_device)
        m_device->setTransform(gpu::Transform::Projection, m_projectionMatrix.data());
    return 1;
}

int KCRenderer::createDevice()
{
    struct Attempt
    {
        uint32_t processing;
        gpu::DeviceType type;
    };
    // Tried from top to bottom until one gives a device: hardware vertex processing first, then
    // mixed, then software.
    static const Attempt attempts[] = {
        {gpu::kHardwareVertexProcessing, gpu::DeviceType::Hardware},
        {gpu::kHardwareVertexProcessing, gpu::DeviceType::Hardware},
        {gpu::kHardwareVertexProcessing, gpu::DeviceType::Reference},
        {gpu::kMixedVertexProcessing, gpu::DeviceType::Hardware},
        {gpu::kMixedVertexProcessing, gpu::DeviceType::Reference},
        {gpu::kSoftwareVertexProcessing, gpu::DeviceType::Hardware},
        {gpu::kSoftwareVertexProcessing, gpu::DeviceType::Reference},
    };
    for (const Attempt& a : attempts)
    {
        // Textures may be created on the loader's thread while the main thread draws, so each
        // attempt asks for a multithreaded device.
        const uint32_t flags = a.processing | gpu::kMultithreaded;
        m_device = gpu::createDevice(m_backend, m_window, a.type, flags, m_presentParams);
        if (m_device)
        {
            m_deviceType = a.type;
            m_behaviourFlags = flags;
            break;
        }
    }
    if (!m_device)
        return -1;
    m_caps = m_device->caps();
    m_device->setState(gpu::State::MaxAnisotropy, m_caps.maxAnisotropy);
    m_device->setState(gpu::State::MipFilter, gpu::kFilterNone);
    // States take integers, so a float goes in as its bit pattern: 1.0f is passed as 0x3F800000.
    m_device->setState(gpu::State::PointSizeMin, gpu::floatBits(1.0f));
    m_device->setState(gpu::State::PointScaleA, gpu::floatBits(0.0f));
    m_device->setState(gpu::State::PointScaleB, gpu::floatBits(0.0f));
    m_device->setState(gpu::State::PointScaleC, gpu::floatBits(1.0f));
    m_device->setState(gpu::State::PointScale, 0);
    m_device->setState(gpu::State::AlphaModulate, 1);
    return 1;
}

void KCRenderer::releaseBuffers()
{
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
    m_pointBuffer.reset();
}

int KCRenderer::reset()
{
    // The buffers are dropped before the device is reset and made anew afterwards, so pointers to
    // the old ones must not be kept across a reset.
    releaseBuffers();
    if (m_device)
    {
        if (!m_device->reset(m_presentParams))
            return -1;
    }
    else if (createDevice() != 1)
    {
        return -1;
    }
    m_vertexBuffer = m_device->createVertexBuffer(size_t(m_vertexCapacity) * gpu::kVertexStride);
    m_pendingVertices = 0;
    // Indices are 16 bits, hence the 2. With 8192 vertices the capacity is (8192 - 2) * 3 = 24570
    // indices, or 49140 bytes.
    m_indexBuffer = m_device->createIndexBuffer(size_t(getIndexCapacity()) * 2);
    m_pendingIndices = 0;
    m_pointBuffer = m_device->createVertexBuffer(size_t(m_pointCapacity) * gpu::kPointVertexStride);

    // The remembered word and the device states set below must agree, since applyRenderState
    // compares new words with the remembered one. A change to kResetWord needs the matching change
    // here.
    m_currentStateWord = kResetWord;
    m_vertexFormatSet = false;
    m_currentTexture = nullptr;
    m_device->setTexture(nullptr);
    m_device->setState(gpu::State::DepthTest, 0);
    m_device->setState(gpu::State::Lighting, 0);
    m_device->setState(gpu::State::BlendEnable, 1);
    m_device->setState(gpu::State::SrcBlend, gpu::kBlendSrcAlpha);
    m_device->setState(gpu::State::DestBlend, gpu::kBlendInvSrcAlpha);
    m_device->setState(gpu::State::ColorModulate, 1);
    m_device->setState(gpu::State::AlphaModulate, 1);
    m_device->setState(gpu::State::CullNone, 1);
    // Filter code 0 and addressing 0 of the reset word.
    m_device->setState(gpu::State::MagFilter, gpu::kFilterPoint);
    m_device->setState(gpu::State::MinFilter, gpu::kFilterPoint);
    m_device->setState(gpu::State::AddressU, gpu::kAddressClamp);
    m_device->setState(gpu::State::AddressV, gpu::kAddressClamp);
    m_device->setState(gpu::State::AddressW, gpu::kAddressClamp);

    // The fixed view flip: yaw pi, roll pi is diag(1, -1, -1), which turns
    // the cameras' y-up space into y-down design pixels.
    float view[16];
    gpu::matrixYawPitchRoll(view, kPi, 0.0f, kPi);
    m_device->setTransform(gpu::Transform::View, view);

    setLetterbox();
    setProjection();
    m_currentCamera = m_cameraB;
    return 1;
}

void KCRenderer::setDesktopSize(int width, int height)
{
    m_desktopWidth = width;
    m_desktopHeight = height;
}

void KCRenderer::setMode(int width, int height, bool fullscreen, bool useDesktopSize)
{
    // Asking for the current mode again costs no reset.
    if (width == m_modeWidth && height == m_modeHeight && fullscreen == m_fullscreen &&
        useDesktopSize == m_useDesktopSize)
        return;
    m_fullscreen = fullscreen;
    m_useDesktopSize = useDesktopSize;
    m_modeWidth = width;
    m_modeHeight = height;
    m_presentParams.backBufferWidth = width;
    m_presentParams.backBufferHeight = height;
    m_presentParams.windowed = !fullscreen;
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    // The mode keeps the requested size while the back buffer takes the desktop's. A request for
    // 1024 by 768 on a 1920 by 1080 desktop leaves m_modeWidth at 1024 and makes m_backBufferWidth
    // 1920.
    if (fullscreen && useDesktopSize)
    {
        int dw = m_desktopWidth, dh = m_desktopHeight;
        // The device is asked only when setDesktopSize gave no usable size. If it cannot tell
        // either, both become 0 and the requested size stays.
        if ((dw <= 0 || dh <= 0) && m_device && !m_device->desktopSize(dw, dh))
            dw = dh = 0;
        if (dw > 0 && dh > 0)
        {
            m_presentParams.backBufferWidth = dw;
            m_presentParams.backBufferHeight = dh;
            m_backBufferWidth = dw;
            m_backBufferHeight = dh;
        }
    }
    reset();
}

void KCRenderer::setClearColor(const KES::KS_COLOR& color)
{
    m_clearColor = color.argb;
}

bool KCRenderer::clear()
{
    // Uses the device unchecked; beginFrame has tested it before calling.
    return m_device->clear(m_clearColor, 1.0f, 0);
}

int KCRenderer::beginFrame()
{
    if (!m_frameClosed)
        return -1;
    if (!m_device)
        return -1;
    switch (m_device->testCooperativeLevel())
    {
    case gpu::CoopLevel::Lost:
        return -1;
    case gpu::CoopLevel::NotReset:
        // The buffers and states are new after this, so the frame is skipped and the caller tries
        // again.
        reset();
        return -110;
    case gpu::CoopLevel::Ok:
        break;
    }
    m_device->processPending();
    if (!m_device->beginScene())
        return 0;
    if (!clear())
    {
        // Leaving the scene begun would make every later begin fail.
        m_device->endScene();
        return -1;
    }
    // A texture released since the last frame may have handed its address
    // to a new one: bind afresh at the first batch.
    m_currentTexture = nullptr;
    m_device->setTexture(nullptr);
    m_frameClosed = 0;
    // Reached only when the frame really opens, so a refused begin leaves the last frame's
    // counters readable.
    m_batchCount = 0;
    m_flushCount = 0;
    m_stateChangeCount = 0;
    return 1;
}

int KCRenderer::endFrame()
{
    if (m_frameClosed)
        return -1;
    // Batches still pending must reach the device while the scene is open, so this comes before
    // endScene.
    flush();
    m_device->endScene();
    m_device->present();
    m_frameClosed = 1;
    return 0;
}

size_t KCRenderer::textureCount() const
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    return m_textureTable.size();
}

KES::KS_TEXTURE* KCRenderer::addTexture(gpu::Texture* texture, int width, int height)
{
    // Filled in before the lock is taken, so no other thread can find a half-set record in the
    // table.
    auto* record = new KES::KS_TEXTURE;
    record->texture = texture;
    record->width = width;
    record->height = height;
    std::lock_guard<std::mutex> guard(m_textureLock);
    auto it = m_textureTable.find(texture);
    if (it != m_textureTable.end())
    {
        // Only records without a device texture can share a key.
        delete it->second;
        it->second = record;
    }
    else
    {
        m_textureTable.emplace(texture, record);
    }
    return record;
}

KES::KS_TEXTURE* KCRenderer::createTexture(int width, int height)
{
    if (!m_device)
        return nullptr;
    gpu::Texture* texture = m_device->createTexture(width, height);
    if (!texture)
        return nullptr;
    return addTexture(texture, width, height);
}

// Turns decoded pixels into a texture record. A failed decode, creation or upload gives the shared
// default texture instead, so a caller may receive the same pointer for several pictures;
// releaseTexture refuses that one, which lets callers release whatever they got.
KES::KS_TEXTURE* KCRenderer::textureFromImage(bool decoded, gpu::Image& image)
{
    gpu::Texture* texture = nullptr;
    int width = image.width, height = image.height;
    if (decoded && m_device)
    {
        texture = m_device->createTexture(width, height);
        // The pixels are moved out here, so the image cannot be uploaded a second time.
        if (texture && !m_device->uploadTexture(texture, std::move(image.pixels)))
        {
            m_device->releaseTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture)
    {
        if (m_defaultTexture)
            return m_defaultTexture;
        plat::showMessageBox("error", "defaultTexture not exist!!!");
        // With no default texture to fall back on, the caller gets a record of size 0 by 0 without
        // a device texture rather than null.
        width = height = 0;
    }
    return addTexture(texture, width, height);
}

KES::KS_TEXTURE* KCRenderer::loadTextureFromFile(const std::string& path)
{
    if (path.empty())
        return m_defaultTexture;
    gpu::Image image;
    const bool decoded = gpu::decodeImageFile(path, image);
    return textureFromImage(decoded, image);
}

KES::KS_TEXTURE* KCRenderer::loadTextureFromMemory(const void* data, size_t size, const char*)
{
    gpu::Image image;
    // Prefetched pixels are tried first, which may wait for their thread; the bytes are decoded
    // here only when take returns false.
    const bool decoded = KCPicturePrefetch::take(data, size, image) || gpu::decodeImage(data, size, image);
    return textureFromImage(decoded, image);
}

int KCRenderer::releaseTexture(KES::KS_TEXTURE* texture)
{
    if (!texture || texture == m_defaultTexture)
        return -1;
    {
        std::lock_guard<std::mutex> guard(m_textureLock);
        // The key is read from the record, so the pointer must still be live. The second test
        // rejects a record that shares a key with the one in the table but is not it.
        auto it = m_textureTable.find(texture->texture);
        if (it == m_textureTable.end() || it->second != texture)
            return -1;
        // Once the entry is gone no other release can find the record, so the device texture and
        // the record can be freed outside the lock.
        m_textureTable.erase(it);
    }
    // Off the main thread the next beginFrame forgets the bound texture.
    if (std::this_thread::get_id() == m_mainThread && m_currentTexture == texture)
        m_currentTexture = nullptr;
    if (texture->texture && m_device)
        m_device->releaseTexture(texture->texture);
    delete texture;
    return 1;
}
