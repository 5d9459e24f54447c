#include "platform/gpu/gl/gl_device.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include "platform/gpu/gl/gl_frame.h"
#include "platform/gpu/gl/pixel_pack.h"
#include "platform/gpu/matrix.h"
#include "platform/os/memory.h"

namespace plat::gpu
{
namespace
{
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inUv;
uniform mat4 uTransform;
out vec4 vColor;
out vec2 vUv;
void main()
{
    gl_Position = uTransform * vec4(inPosition, 1.0);
    // The projection maps depth to 0..w; GL clips at -w..w.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    vColor = inColor;
    vUv = inUv;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uTextured;
out vec4 outColor;
void main()
{
    outColor = uTextured != 0 ? texture(uTexture, vUv) * vColor : vColor;
}
)";

GLuint compileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// 0 when either stage does not compile or the two do not link.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource)
{
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs)
    {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached and deleted, the stages free their compiled code; the
    // linked program keeps its own.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

class GlTexture final : public Texture
{
  public:
    GlTexture(int width, int height) : Texture(width, height) {}
    // 0 until a frame first draws the texture.
    GLuint id = 0;
    // A new number at every change of the contents, so a frame that draws
    // it again is not taken for the one on screen.
    uint32_t serial = 0;
    // Pixels filled from another thread (the loader's pictures, most of them
    // for screens not shown yet) wait here, packed, until a frame draws the
    // texture: only then does the GL get its full-size storage.
    std::vector<uint8_t> packed;
    // Pixels the main thread filled wait here as they are, so that a
    // picture a frame paints over (or no frame draws yet) costs no upload
    // before the first picture is shown.
    std::vector<uint8_t> pixels;
    // Every pixel of the contents has alpha 255.
    bool opaque = false;
    size_t bytes() const { return size_t(width()) * size_t(height()) * 4; }
};

uint32_t nextTextureSerial()
{
    static std::atomic<uint32_t> serial{0};
    return ++serial;
}

struct PendingTextureOp
{
    enum Kind
    {
        Create,
        Upload,
        Release
    } kind = Create;
    GlTexture* texture = nullptr;
    std::vector<uint8_t> pixels;
    // The pixels are packed (see GlTexture::packed).
    bool packed = false;
    bool opaque = false;
};

bool isOpaque(const void* texture)
{
    return static_cast<const GlTexture*>(texture)->opaque;
}

// BGRA pixels, alpha in every fourth byte.
bool allOpaque(const uint8_t* pixels, size_t bytes)
{
    for (size_t at = 3; at < bytes; at += 4)
        if (pixels[at] != 0xFF)
            return false;
    return true;
}

GLenum glPrimitive(Primitive type)
{
    switch (type)
    {
    case Primitive::Points:
        return GL_POINTS;
    case Primitive::Lines:
        return GL_LINES;
    case Primitive::Triangles:
        return GL_TRIANGLES;
    }
    return GL_TRIANGLES;
}

int verticesPer(Primitive type)
{
    return type == Primitive::Points ? 1 : type == Primitive::Lines ? 2 : 3;
}

GLenum glBlend(uint32_t blend)
{
    switch (blend)
    {
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendOne:
        return GL_ONE;
    }
    return GL_ONE;
}
} // namespace

class GlDevice final : public Device
{
  public:
    GlDevice(SDL_Window* window, SDL_GLContext context, DeviceType type, uint32_t flags)
        : m_window(window), m_context(context), m_type(type), m_flags(flags),
          m_mainThread(std::this_thread::get_id())
    {
    }
    ~GlDevice() override;

    bool init(const PresentParams& params);

    Backend backend() const override { return Backend::GL; }
    DeviceType type() const override { return m_type; }
    uint32_t flags() const override { return m_flags; }
    Caps caps() const override { return m_caps; }
    CoopLevel testCooperativeLevel() override { return CoopLevel::Ok; }
    bool reset(const PresentParams& params) override;
    int backBufferWidth() const override { return m_width; }
    int backBufferHeight() const override { return m_height; }
    bool desktopSize(int& width, int& height) const override;
    bool beginScene() override;
    bool clear(uint32_t argb, float depth, uint32_t stencil) override;
    bool endScene() override;
    bool present() override;
    // The buffers live on the CPU: each draw copies what it reads into the
    // frame, which goes to GL in one piece when the frame is presented.
    std::unique_ptr<Buffer> createVertexBuffer(size_t bytes) override
    {
        return std::make_unique<Buffer>(bytes, false);
    }
    std::unique_ptr<Buffer> createIndexBuffer(size_t bytes) override
    {
        return std::make_unique<Buffer>(bytes, true);
    }
    void setState(State state, uint32_t value) override { m_states[size_t(state)] = value; }
    uint32_t getState(State state) const override { return m_states[size_t(state)]; }
    void setTransform(Transform which, const float* matrix16) override
    {
        std::memcpy(m_transforms[size_t(which)].data(), matrix16, 16 * sizeof(float));
    }
    void setTexture(Texture* texture) override { m_texture = static_cast<GlTexture*>(texture); }
    void setStreamSource(Buffer* vertices, int stride) override
    {
        m_stream = vertices;
        m_stride = stride;
    }
    void setIndices(Buffer* indices) override { m_indices = indices; }
    void setVertexFormat(uint32_t) override {}
    bool drawPrimitive(Primitive type, int startVertex, int primitiveCount) override;
    bool drawIndexedPrimitive(Primitive type, int baseVertex, int minIndex, int vertexCount, int startIndex,
                              int primitiveCount) override;
    Texture* createTexture(int width, int height) override;
    bool uploadTexture(Texture* texture, const void* pixels) override;
    bool uploadTexture(Texture* texture, std::vector<uint8_t>&& pixels) override;
    void releaseTexture(Texture* texture) override;
    void processPending() override;
    std::vector<uint32_t> readPixels(int x, int y, int width, int height) override;

  private:
    bool makeTarget(int width, int height);
    void attachDepth();
    void destroyTarget();
    FrameCommand drawState() const;
    GLuint samplerFor(uint32_t mag, uint32_t min, uint32_t u, uint32_t v);
    void runOp(PendingTextureOp& op);
    static void makeStorage(GlTexture* texture, const void* pixels);
    static void makeResident(GlTexture* texture);
    bool queueUpload(GlTexture* texture, std::vector<uint8_t>&& pixels);
    void runPending(bool releases);
    // clip: only those pixels are drawn (the rest holds the frame on screen).
    void renderFrame(const GlFrame::Box* clip = nullptr);
    void makeCopyTriangle();
    void copyToWindow();
    static int watchWindowEvents(void* device, SDL_Event* event);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    DeviceType m_type = DeviceType::Hardware;
    uint32_t m_flags = 0;
    std::thread::id m_mainThread;
    Caps m_caps;
    bool m_vsync = true;
    int m_width = 0;
    int m_height = 0;
    GLuint m_program = 0;
    GLint m_transformLocation = -1;
    GLint m_texturedLocation = -1;
    GLuint m_vao = 0;
    // One triangle over the whole window, in the drawing program's vertex
    // layout: the target reaches the window through the same program the
    // frame is drawn with, which the driver has readied by then.
    GLuint m_copyVao = 0;
    GLuint m_copyVertices = 0;
    GLuint m_framebuffer = 0;
    // A texture, so that presenting to a window of the same size is one
    // draw that reads it (the blit's first use costs the driver far more).
    GLuint m_colorTexture = 0;
    // Some texture got its storage in the frame being presented.
    bool m_madeResident = false;
    GLuint m_depthBuffer = 0;
    std::array<uint32_t, size_t(State::Count)> m_states{};
    std::array<std::array<float, 16>, 3> m_transforms{};
    GlTexture* m_texture = nullptr;
    Buffer* m_stream = nullptr;
    Buffer* m_indices = nullptr;
    int m_stride = kVertexStride;
    std::map<uint32_t, GLuint> m_samplers;
    std::mutex m_pendingLock;
    std::vector<PendingTextureOp> m_pending;
    // Releases met while a frame is recorded wait until it is drawn, since
    // its commands may still bind those textures.
    std::vector<PendingTextureOp> m_heldReleases;
    bool m_inScene = false;
    // The frame being recorded and the one on screen. When a new frame
    // equals the one on screen and the window kept its pixels, nothing is
    // drawn or presented: an idle screen costs no fill at all.
    GlFrame m_frame;
    GlFrame m_shown;
    // Commands of the recorded frame already drawn into the target (a
    // read-back or a texture change inside the frame draws what came
    // before it).
    size_t m_renderedCommands = 0;
    std::atomic<bool> m_damaged{true};
    int m_shownWidth = 0;
    int m_shownHeight = 0;
    GLuint m_vertexObject = 0;
    GLuint m_indexObject = 0;
    // Textures not yet released; the device deletes what is left at its end.
    std::set<GlTexture*> m_textures;
};

GlDevice::~GlDevice()
{
    SDL_DelEventWatch(&GlDevice::watchWindowEvents, this);
    SDL_GL_MakeCurrent(m_window, m_context);
    m_inScene = false;
    runPending(true);
    for (GlTexture* t : m_textures)
    {
        if (t->id)
            glDeleteTextures(1, &t->id);
        delete t;
    }
    for (auto& s : m_samplers)
        glDeleteSamplers(1, &s.second);
    destroyTarget();
    if (m_vertexObject)
        glDeleteBuffers(1, &m_vertexObject);
    if (m_indexObject)
        glDeleteBuffers(1, &m_indexObject);
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
    if (m_copyVertices)
        glDeleteBuffers(1, &m_copyVertices);
    if (m_copyVao)
        glDeleteVertexArrays(1, &m_copyVao);
    if (m_program)
        glDeleteProgram(m_program);
    SDL_GL_DeleteContext(m_context);
}

bool GlDevice::init(const PresentParams& params)
{
    m_program = linkProgram(kVertexShader, kFragmentShader);
    if (!m_program)
        return false;
    makeCopyTriangle();
    m_transformLocation = glGetUniformLocation(m_program, "uTransform");
    m_texturedLocation = glGetUniformLocation(m_program, "uTextured");
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vertexObject);
    glGenBuffers(1, &m_indexObject);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexObject);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexObject);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    SDL_AddEventWatch(&GlDevice::watchWindowEvents, this);

    if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
        SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))
    {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
        m_caps.anisotropicMag = true;
        m_caps.anisotropicMin = true;
        m_caps.maxAnisotropy = uint32_t(std::max(1.0f, most));
    }
    for (auto& t : m_transforms)
        matrixIdentity(t.data());
    m_states[size_t(State::BlendEnable)] = 0;
    m_states[size_t(State::SrcBlend)] = kBlendSrcAlpha;
    m_states[size_t(State::DestBlend)] = kBlendInvSrcAlpha;
    m_states[size_t(State::MagFilter)] = kFilterPoint;
    m_states[size_t(State::MinFilter)] = kFilterPoint;
    m_states[size_t(State::AddressU)] = kAddressWrap;
    m_states[size_t(State::AddressV)] = kAddressWrap;
    m_states[size_t(State::MaxAnisotropy)] = 1;
    return reset(params);
}

bool GlDevice::makeTarget(int width, int height)
{
    destroyTarget();
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
    return complete;
}

void GlDevice::destroyTarget()
{
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colorTexture)
        glDeleteTextures(1, &m_colorTexture);
    if (m_depthBuffer)
        glDeleteRenderbuffers(1, &m_depthBuffer);
    m_framebuffer = m_colorTexture = m_depthBuffer = 0;
}

// The depth and stencil buffer is made for the first frame that tests depth;
// until then (and the system's words never ask for it) it costs nothing.
void GlDevice::attachDepth()
{
    if (m_depthBuffer)
        return;
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool GlDevice::reset(const PresentParams& params)
{
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0)
        return false;
    int width = params.backBufferWidth, height = params.backBufferHeight;
    if (width <= 0 || height <= 0)
        SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    m_vsync = params.vsync;
    SDL_GL_SetSwapInterval(m_vsync ? 1 : 0);
    m_damaged = true;
    return makeTarget(width, height);
}

bool GlDevice::desktopSize(int& width, int& height) const
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

// Window events that may have cost the window its pixels: the next frame is
// drawn and presented even when it equals the one on screen. SDL calls this
// on the thread that queues the event.
int GlDevice::watchWindowEvents(void* device, SDL_Event* event)
{
    auto* self = static_cast<GlDevice*>(device);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->m_window))
        return 0;
    switch (event->window.event)
    {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        self->m_damaged = true;
        break;
    default:
        break;
    }
    return 0;
}

bool GlDevice::beginScene()
{
    processPending();
    m_frame.clear();
    m_renderedCommands = 0;
    m_inScene = true;
    return true;
}

bool GlDevice::clear(uint32_t argb, float depth, uint32_t stencil)
{
    m_frame.addClear(argb, depth, stencil);
    return true;
}

bool GlDevice::endScene()
{
    return true;
}

bool GlDevice::present()
{
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
    const bool damaged =
        m_damaged.exchange(false) || windowWidth != m_shownWidth || windowHeight != m_shownHeight;
    // A frame that differs from the one on screen only in what it paints
    // over shows the same picture, too.
    const bool unchanged =
        !damaged && m_renderedCommands == 0 &&
        (m_frame.sameAs(m_shown) || m_frame.showsSameAs(m_shown, m_width, m_height, &isOpaque));
    if (!unchanged)
    {
        // The target still holds the frame on screen: when only some draws
        // changed, only the pixels they cover (before and now) are drawn
        // again, every command clipped to them, so they come out as a
        // whole redraw would make them.
        GlFrame::Box box;
        const bool partial = !damaged && m_renderedCommands == 0 &&
                             m_frame.damageAgainst(m_shown, m_width, m_height, box) &&
                             int64_t(box.x1 - box.x0) * (box.y1 - box.y0) * 2 < int64_t(m_width) * m_height;
        renderFrame(partial ? &box : nullptr);
        if (windowWidth == m_width && windowHeight == m_height)
        {
            copyToWindow();
        }
        else
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
        }
        SDL_GL_SwapWindow(m_window);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        m_shownWidth = windowWidth;
        m_shownHeight = windowHeight;
    }
    std::swap(m_frame, m_shown);
    m_frame.clear();
    m_renderedCommands = 0;
    m_inScene = false;
    runPending(true);
    // A texture's first draw unpacks its pixels and has the driver ready
    // code for what it draws; the blocks both leave free go back now, once
    // per screen shown rather than lingering for the whole run.
    if (m_madeResident)
    {
        m_madeResident = false;
        plat::returnFreeMemory();
    }
    return true;
}

// The target into the window's back buffer, pixel for pixel: one draw
// without blending that fetches each pixel as it is.
void GlDevice::makeCopyTriangle()
{
    // Clip-space corners (-1,-1), (3,-1), (-1,3) at depth 0.5 (the vertex
    // program maps it to 0), with the target's coordinates under them.
    uint8_t vertices[3 * kVertexStride] = {};
    const float corners[3][2] = {{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}};
    for (int i = 0; i < 3; ++i)
    {
        uint8_t* v = vertices + i * kVertexStride;
        const float position[3] = {corners[i][0], corners[i][1], 0.5f};
        const float uv[2] = {(corners[i][0] + 1.0f) * 0.5f, (corners[i][1] + 1.0f) * 0.5f};
        std::memcpy(v, position, sizeof position);
        std::memset(v + kVertexColorOffset, 0xFF, 4);
        std::memcpy(v + kVertexUvOffset, uv, sizeof uv);
    }
    glGenVertexArrays(1, &m_copyVao);
    glBindVertexArray(m_copyVao);
    glGenBuffers(1, &m_copyVertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_copyVertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          reinterpret_cast<void*>(uintptr_t(kVertexColorOffset)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<void*>(uintptr_t(kVertexUvOffset)));
}

void GlDevice::copyToWindow()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Texel centres at pixel centres, nearest filtering and an opaque white
    // vertex colour: every pixel is its texel, unchanged.
    float identity[16];
    matrixIdentity(identity);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_transformLocation, 1, GL_FALSE, identity);
    glUniform1i(m_texturedLocation, 1);
    glBindVertexArray(m_copyVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glBindSampler(0, samplerFor(kFilterPoint, kFilterPoint, kAddressClamp, kAddressClamp));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(m_vao);
}

// Draws the recorded commands not drawn yet into the target: the frame's
// vertices and indices go to GL in one upload each, then every command runs
// with the states it recorded.
void GlDevice::renderFrame(const GlFrame::Box* clip)
{
    runPending(false);
    const std::vector<FrameCommand>& commands = m_frame.commands();
    if (m_renderedCommands >= commands.size())
        return;
    for (size_t i = m_renderedCommands; i < commands.size() && !m_depthBuffer; ++i)
        if (commands[i].depthTest)
            attachDepth();
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_program);
    glBindVertexArray(m_vao);
    const std::vector<uint8_t>& vertices = m_frame.vertices();
    const std::vector<uint16_t>& indices = m_frame.indices();
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexObject);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.empty() ? nullptr : vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexObject);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2),
                 indices.empty() ? nullptr : indices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    if (clip)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0);
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }

    const std::vector<const void*>& textures = m_frame.textures();
    const FrameCommand* last = nullptr;
    // What a later draw paints over entirely is not drawn at all.
    const size_t first = m_frame.firstShown(m_renderedCommands, m_width, m_height, &isOpaque);
    for (size_t i = first; i < commands.size(); ++i)
    {
        const FrameCommand& c = commands[i];
        if (c.kind == FrameCommand::Clear)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glStencilMask(0xFF);
            glClearColor(float((c.clearColor >> 16) & 0xFF) / 255.0f,
                         float((c.clearColor >> 8) & 0xFF) / 255.0f, float(c.clearColor & 0xFF) / 255.0f,
                         float(c.clearColor >> 24) / 255.0f);
            glClearDepth(c.clearDepth);
            glClearStencil(GLint(c.clearStencil));
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            continue;
        }
        if (!last || std::memcmp(last->transform, c.transform, sizeof(c.transform)) != 0)
            glUniformMatrix4fv(m_transformLocation, 1, GL_FALSE, c.transform);
        if (!last || last->blendEnable != c.blendEnable || last->srcBlend != c.srcBlend ||
            last->destBlend != c.destBlend)
        {
            if (c.blendEnable)
            {
                glEnable(GL_BLEND);
                glBlendFunc(glBlend(c.srcBlend), glBlend(c.destBlend));
            }
            else
            {
                glDisable(GL_BLEND);
            }
        }
        if (!last || last->depthTest != c.depthTest)
        {
            if (c.depthTest)
            {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
            }
            else
            {
                glDisable(GL_DEPTH_TEST);
            }
        }
        // Released textures wait for the end of the frame, so the pointer
        // is still alive; one created this frame has its name by now.
        auto* texture = static_cast<GlTexture*>(const_cast<void*>(textures[i]));
        if (texture && !texture->id)
        {
            makeResident(texture);
            m_madeResident = true;
        }
        const bool textured = texture && texture->id;
        glUniform1i(m_texturedLocation, textured ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textured ? texture->id : 0);
        glBindSampler(0, samplerFor(c.magFilter, c.minFilter, c.addressU, c.addressV));

        const GLsizei stride = GLsizei(c.stride);
        const uintptr_t base = c.vertexOffset;
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(base + uintptr_t(kVertexColorOffset)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + uintptr_t(kVertexUvOffset)));
        const GLenum primitive = glPrimitive(Primitive(c.primitive));
        if (c.kind == FrameCommand::IndexedDraw)
            glDrawElements(primitive, GLsizei(c.count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(uintptr_t(c.indexOffset) * 2));
        else
            glDrawArrays(primitive, 0, GLsizei(c.count));
        last = &c;
    }
    if (clip)
        glDisable(GL_SCISSOR_TEST);
    m_renderedCommands = commands.size();
}

GLuint GlDevice::samplerFor(uint32_t mag, uint32_t min, uint32_t u, uint32_t v)
{
    const uint32_t key = (mag & 0xFF) | ((min & 0xFF) << 8) | ((u & 0xFF) << 16) | ((v & 0xFF) << 24);
    auto it = m_samplers.find(key);
    if (it != m_samplers.end())
        return it->second;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const auto filter = [](uint32_t f)
    { return f == kFilterPoint || f == kFilterNone ? GL_NEAREST : GL_LINEAR; };
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter(mag));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter(min));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, u == kAddressWrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, v == kAddressWrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if ((mag == kFilterAnisotropic || min == kFilterAnisotropic) && m_caps.maxAnisotropy > 1)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, float(m_caps.maxAnisotropy));
    m_samplers.emplace(key, sampler);
    return sampler;
}

FrameCommand GlDevice::drawState() const
{
    const auto state = [this](State s) { return m_states[size_t(s)]; };
    FrameCommand c;
    c.stride = uint32_t(m_stride);
    c.blendEnable = state(State::BlendEnable) ? 1 : 0;
    c.srcBlend = state(State::SrcBlend);
    c.destBlend = state(State::DestBlend);
    c.depthTest = state(State::DepthTest) ? 1 : 0;
    c.magFilter = state(State::MagFilter);
    c.minFilter = state(State::MinFilter);
    c.addressU = state(State::AddressU);
    c.addressV = state(State::AddressV);
    c.textureSerial = m_texture ? m_texture->serial : 0;
    float worldView[16];
    matrixMultiply(worldView, m_transforms[0].data(), m_transforms[1].data());
    // Row-major data read as column-major is the transpose, which is what
    // a column-vector shader needs for a row-vector matrix.
    matrixMultiply(c.transform, worldView, m_transforms[2].data());
    return c;
}

bool GlDevice::drawPrimitive(Primitive type, int startVertex, int primitiveCount)
{
    if (primitiveCount <= 0 || !m_stream)
        return false;
    FrameCommand state = drawState();
    state.primitive = uint32_t(type);
    m_frame.addDraw(state, m_texture, *m_stream, startVertex, primitiveCount * verticesPer(type));
    return true;
}

bool GlDevice::drawIndexedPrimitive(Primitive type, int baseVertex, int, int, int startIndex,
                                    int primitiveCount)
{
    if (primitiveCount <= 0 || !m_indices || !m_stream)
        return false;
    FrameCommand state = drawState();
    state.primitive = uint32_t(type);
    m_frame.addIndexedDraw(state, m_texture, *m_stream, baseVertex, *m_indices, startIndex,
                           primitiveCount * verticesPer(type));
    return true;
}

Texture* GlDevice::createTexture(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    auto* texture = new GlTexture(width, height);
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_textures.insert(texture);
    PendingTextureOp op;
    op.kind = PendingTextureOp::Create;
    op.texture = texture;
    m_pending.push_back(std::move(op));
    return texture;
}

bool GlDevice::uploadTexture(Texture* texture, const void* pixels)
{
    if (!texture || !pixels)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    return queueUpload(
        static_cast<GlTexture*>(texture),
        std::vector<uint8_t>(bytes, bytes + size_t(texture->width()) * size_t(texture->height()) * 4));
}

bool GlDevice::uploadTexture(Texture* texture, std::vector<uint8_t>&& pixels)
{
    if (!texture || pixels.size() < size_t(texture->width()) * size_t(texture->height()) * 4)
        return false;
    return queueUpload(static_cast<GlTexture*>(texture), std::move(pixels));
}

bool GlDevice::queueUpload(GlTexture* texture, std::vector<uint8_t>&& pixels)
{
    const bool mainThread = std::this_thread::get_id() == m_mainThread;
    // Draws of this frame recorded before the change still show the old
    // pixels: they are drawn first.
    if (mainThread && m_inScene)
    {
        const std::vector<const void*>& drawn = m_frame.textures();
        if (std::find(drawn.begin() + long(m_renderedCommands), drawn.end(), texture) != drawn.end())
            renderFrame();
    }
    PendingTextureOp op;
    op.kind = PendingTextureOp::Upload;
    op.texture = texture;
    op.opaque = allOpaque(pixels.data(), texture->bytes());
    if (!mainThread)
        op.pixels = packPixels(pixels.data(), texture->bytes());
    op.packed = !op.pixels.empty();
    if (!op.packed)
        op.pixels = std::move(pixels);
    std::vector<uint8_t>().swap(pixels);
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        if (!m_textures.count(texture))
            return false;
        m_pending.push_back(std::move(op));
    }
    // On the main thread the pixels reach the texture at once (its GL
    // storage, once it has that).
    if (mainThread)
        processPending();
    return true;
}

void GlDevice::releaseTexture(Texture* texture)
{
    auto* t = static_cast<GlTexture*>(texture);
    std::lock_guard<std::mutex> guard(m_pendingLock);
    if (!m_textures.erase(t))
        return;
    PendingTextureOp op;
    op.kind = PendingTextureOp::Release;
    op.texture = t;
    m_pending.push_back(std::move(op));
}

// The texture's GL storage, filled with the pixels (zeros without them).
void GlDevice::makeStorage(GlTexture* t, const void* pixels)
{
    glGenTextures(1, &t->id);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<uint8_t> zero;
    if (!pixels)
        zero.assign(t->bytes(), 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels ? pixels : zero.data());
}

// Gives a texture about to be drawn its GL storage, from the pixels it
// holds, packed or not, when it has them.
void GlDevice::makeResident(GlTexture* t)
{
    if (!t->pixels.empty())
    {
        makeStorage(t, t->pixels.data());
        std::vector<uint8_t>().swap(t->pixels);
        return;
    }
    std::unique_ptr<uint8_t[]> pixels;
    if (!t->packed.empty())
        pixels = unpackPixels(t->packed, t->bytes());
    std::vector<uint8_t>().swap(t->packed);
    // Pixels that do not unpack leave zeros.
    t->opaque = t->opaque && pixels;
    makeStorage(t, pixels.get());
}

void GlDevice::runOp(PendingTextureOp& op)
{
    GlTexture* t = op.texture;
    switch (op.kind)
    {
    case PendingTextureOp::Create:
        t->serial = nextTextureSerial();
        t->opaque = false;
        break;
    case PendingTextureOp::Upload:
        t->serial = nextTextureSerial();
        t->opaque = op.opaque;
        if (!t->id && op.packed)
        {
            t->packed = std::move(op.pixels);
            std::vector<uint8_t>().swap(t->pixels);
        }
        else if (!t->id)
        {
            std::vector<uint8_t>().swap(t->packed);
            t->pixels = std::move(op.pixels);
        }
        else
        {
            std::unique_ptr<uint8_t[]> unpacked;
            if (op.packed)
                unpacked = unpackPixels(op.pixels, t->bytes());
            if (!op.packed || unpacked)
            {
                glBindTexture(GL_TEXTURE_2D, t->id);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), GL_BGRA, GL_UNSIGNED_BYTE,
                                op.packed ? unpacked.get() : op.pixels.data());
            }
            else
            {
                t->opaque = false;
            }
        }
        std::vector<uint8_t>().swap(op.pixels);
        break;
    case PendingTextureOp::Release:
        if (m_texture == t)
            m_texture = nullptr;
        if (t->id)
            glDeleteTextures(1, &t->id);
        delete t;
        break;
    }
}

void GlDevice::processPending()
{
    runPending(!m_inScene);
}

// Runs the queued texture work in order; releases run only when asked,
// else they wait for the frame being recorded to be drawn.
void GlDevice::runPending(bool releases)
{
    // GL calls belong to the thread that owns the context.
    if (std::this_thread::get_id() != m_mainThread)
        return;
    std::vector<PendingTextureOp> ops;
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        if (m_pending.empty() && (!releases || m_heldReleases.empty()))
            return;
        ops.swap(m_pending);
    }
    for (size_t i = 0; i < ops.size(); ++i)
    {
        if (!ops[i].texture)
            continue;
        if (ops[i].kind == PendingTextureOp::Release && !releases)
            m_heldReleases.push_back(std::move(ops[i]));
        else
            runOp(ops[i]);
    }
    bool released = false;
    if (releases)
    {
        for (PendingTextureOp& op : m_heldReleases)
            runOp(op);
        released = !m_heldReleases.empty();
        m_heldReleases.clear();
    }
    for (const PendingTextureOp& op : ops)
        released = released || (op.texture && op.kind == PendingTextureOp::Release && releases);
    // Released textures free their storage now; it goes back to the system.
    if (released)
        plat::returnFreeMemory();
}

std::vector<uint32_t> GlDevice::readPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > m_width || y + height > m_height)
        return {};
    // Inside a frame the target shows what was drawn so far.
    if (m_inScene)
        renderFrame();
    std::vector<uint32_t> rows(size_t(width) * size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom.
    glReadPixels(x, m_height - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint32_t> out(rows.size());
    for (int r = 0; r < height; ++r)
        std::memcpy(&out[size_t(r) * size_t(width)], &rows[size_t(height - 1 - r) * size_t(width)],
                    size_t(width) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return out;
}

std::unique_ptr<Device> createGlDevice(void* sdlWindow, DeviceType type, uint32_t flags,
                                       const PresentParams& params)
{
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return nullptr;
    if (SDL_GL_MakeCurrent(window, context) != 0)
    {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    auto device = std::make_unique<GlDevice>(window, context, type, flags);
    if (!device->init(params))
        return nullptr;
    return device;
}

} // namespace plat::gpu
