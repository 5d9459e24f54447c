#include "platform/gpu/gl/gl_device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include "platform/gpu/matrix.h"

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

class GlTexture final : public Texture
{
  public:
    GlTexture(int width, int height) : Texture(width, height) {}
    GLuint id = 0;
};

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
};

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

// A buffer sent to its GL buffer object just before a draw reads it: a
// discard lock orphans the GL storage, so the GPU never waits for a draw
// still reading the old contents.
class GlBuffer final : public Buffer
{
  public:
    GlBuffer(GLenum target, size_t bytes) : Buffer(bytes, target == GL_ELEMENT_ARRAY_BUFFER), m_target(target)
    {
        glGenBuffers(1, &m_id);
        glBindBuffer(m_target, m_id);
        glBufferData(m_target, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    }
    ~GlBuffer() override { glDeleteBuffers(1, &m_id); }

    // Sends what changed since the last draw; leaves the buffer bound.
    void sync()
    {
        glBindBuffer(m_target, m_id);
        size_t begin = 0, end = 0;
        bool discarded = false;
        takeWritten(begin, end, discarded);
        if (discarded)
            glBufferData(m_target, GLsizeiptr(size()), nullptr, GL_STREAM_DRAW);
        if (end > begin)
            glBufferSubData(m_target, GLintptr(begin), GLsizeiptr(end - begin), data() + begin);
    }

  private:
    GLenum m_target;
    GLuint m_id = 0;
};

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
    std::unique_ptr<Buffer> createVertexBuffer(size_t bytes) override
    {
        return std::make_unique<GlBuffer>(GL_ARRAY_BUFFER, bytes);
    }
    std::unique_ptr<Buffer> createIndexBuffer(size_t bytes) override
    {
        glBindVertexArray(m_vao);
        return std::make_unique<GlBuffer>(GL_ELEMENT_ARRAY_BUFFER, bytes);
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
        m_stream = static_cast<GlBuffer*>(vertices);
        m_stride = stride;
    }
    void setIndices(Buffer* indices) override { m_indices = static_cast<GlBuffer*>(indices); }
    void setVertexFormat(uint32_t) override {}
    bool drawPrimitive(Primitive type, int startVertex, int primitiveCount) override;
    bool drawIndexedPrimitive(Primitive type, int baseVertex, int minIndex, int vertexCount, int startIndex,
                              int primitiveCount) override;
    Texture* createTexture(int width, int height) override;
    bool uploadTexture(Texture* texture, const void* pixels) override;
    void releaseTexture(Texture* texture) override;
    void processPending() override;
    std::vector<uint32_t> readPixels(int x, int y, int width, int height) override;

  private:
    bool makeTarget(int width, int height);
    void destroyTarget();
    bool prepareDraw();
    GLuint samplerFor(uint32_t mag, uint32_t min, uint32_t u, uint32_t v);
    void runOp(PendingTextureOp& op);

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
    GLuint m_framebuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_depthBuffer = 0;
    std::array<uint32_t, size_t(State::Count)> m_states{};
    std::array<std::array<float, 16>, 3> m_transforms{};
    GlTexture* m_texture = nullptr;
    GlBuffer* m_stream = nullptr;
    GlBuffer* m_indices = nullptr;
    int m_stride = kVertexStride;
    std::map<uint32_t, GLuint> m_samplers;
    std::mutex m_pendingLock;
    std::vector<PendingTextureOp> m_pending;
    // Textures not yet released; the device deletes what is left at its end.
    std::set<GlTexture*> m_textures;
};

GlDevice::~GlDevice()
{
    SDL_GL_MakeCurrent(m_window, m_context);
    processPending();
    for (GlTexture* t : m_textures)
    {
        if (t->id)
            glDeleteTextures(1, &t->id);
        delete t;
    }
    for (auto& s : m_samplers)
        glDeleteSamplers(1, &s.second);
    destroyTarget();
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
    if (m_program)
        glDeleteProgram(m_program);
    SDL_GL_DeleteContext(m_context);
}

bool GlDevice::init(const PresentParams& params)
{
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs)
    {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok)
        return false;
    m_transformLocation = glGetUniformLocation(m_program, "uTransform");
    m_texturedLocation = glGetUniformLocation(m_program, "uTextured");
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);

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
    glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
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
    if (m_colorBuffer)
        glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer)
        glDeleteRenderbuffers(1, &m_depthBuffer);
    m_framebuffer = m_colorBuffer = m_depthBuffer = 0;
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

bool GlDevice::beginScene()
{
    processPending();
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    return true;
}

bool GlDevice::clear(uint32_t argb, float depth, uint32_t stencil)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                 float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    glClearDepth(depth);
    glClearStencil(GLint(stencil));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::endScene()
{
    glFlush();
    return true;
}

bool GlDevice::present()
{
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      (windowWidth == m_width && windowHeight == m_height) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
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

bool GlDevice::prepareDraw()
{
    processPending();
    if (!m_stream)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glUseProgram(m_program);
    glBindVertexArray(m_vao);

    float worldView[16], all[16];
    matrixMultiply(worldView, m_transforms[0].data(), m_transforms[1].data());
    matrixMultiply(all, worldView, m_transforms[2].data());
    // Row-major data read as column-major is the transpose, which is what
    // a column-vector shader needs for a row-vector matrix.
    glUniformMatrix4fv(m_transformLocation, 1, GL_FALSE, all);

    m_stream->sync();
    const GLsizei stride = GLsizei(m_stride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(uintptr_t(kVertexColorOffset)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(uintptr_t(kVertexUvOffset)));

    const auto state = [this](State s) { return m_states[size_t(s)]; };
    if (state(State::BlendEnable))
    {
        glEnable(GL_BLEND);
        glBlendFunc(glBlend(state(State::SrcBlend)), glBlend(state(State::DestBlend)));
    }
    else
    {
        glDisable(GL_BLEND);
    }
    if (state(State::DepthTest))
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);

    const bool textured = m_texture && m_texture->id;
    glUniform1i(m_texturedLocation, textured ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textured ? m_texture->id : 0);
    glBindSampler(0, samplerFor(state(State::MagFilter), state(State::MinFilter), state(State::AddressU),
                                state(State::AddressV)));
    return true;
}

bool GlDevice::drawPrimitive(Primitive type, int startVertex, int primitiveCount)
{
    if (primitiveCount <= 0 || !prepareDraw())
        return false;
    glDrawArrays(glPrimitive(type), startVertex, primitiveCount * verticesPer(type));
    return true;
}

bool GlDevice::drawIndexedPrimitive(Primitive type, int baseVertex, int, int, int startIndex,
                                    int primitiveCount)
{
    if (primitiveCount <= 0 || !m_indices || !prepareDraw())
        return false;
    m_indices->sync();
    glDrawElementsBaseVertex(glPrimitive(type), primitiveCount * verticesPer(type), GL_UNSIGNED_SHORT,
                             reinterpret_cast<void*>(uintptr_t(startIndex) * 2), baseVertex);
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
    auto* t = static_cast<GlTexture*>(texture);
    PendingTextureOp op;
    op.kind = PendingTextureOp::Upload;
    op.texture = t;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    op.pixels.assign(bytes, bytes + size_t(t->width()) * size_t(t->height()) * 4);
    std::lock_guard<std::mutex> guard(m_pendingLock);
    if (!m_textures.count(t))
        return false;
    m_pending.push_back(std::move(op));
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

void GlDevice::runOp(PendingTextureOp& op)
{
    GlTexture* t = op.texture;
    switch (op.kind)
    {
    case PendingTextureOp::Create:
    {
        glGenTextures(1, &t->id);
        glBindTexture(GL_TEXTURE_2D, t->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        const std::vector<uint8_t> zero(size_t(t->width()) * size_t(t->height()) * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     zero.data());
        break;
    }
    case PendingTextureOp::Upload:
        if (t->id)
        {
            glBindTexture(GL_TEXTURE_2D, t->id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), GL_BGRA, GL_UNSIGNED_BYTE,
                            op.pixels.data());
        }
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
    // GL calls belong to the thread that owns the context.
    if (std::this_thread::get_id() != m_mainThread)
        return;
    std::vector<PendingTextureOp> ops;
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        if (m_pending.empty())
            return;
        ops.swap(m_pending);
    }
    for (PendingTextureOp& op : ops)
        runOp(op);
}

std::vector<uint32_t> GlDevice::readPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > m_width || y + height > m_height)
        return {};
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
