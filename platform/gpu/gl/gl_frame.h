#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpu/device.h"

namespace plat::gpu
{
// One recorded command of a frame. Every field is four bytes wide, so two
// commands are equal exactly when their bytes are.
struct FrameCommand
{
    enum Kind : uint32_t
    {
        Clear,
        Draw,
        IndexedDraw
    };
    uint32_t kind = Draw;
    uint32_t primitive = 0;    // Primitive
    uint32_t count = 0;        // vertices of a draw, indices of an indexed draw
    uint32_t vertexOffset = 0; // bytes into the frame's vertices
    uint32_t stride = 0;
    uint32_t indexOffset = 0; // indices into the frame's indices
    uint32_t blendEnable = 0;
    uint32_t srcBlend = 0;
    uint32_t destBlend = 0;
    uint32_t depthTest = 0;
    uint32_t magFilter = 0;
    uint32_t minFilter = 0;
    uint32_t addressU = 0;
    uint32_t addressV = 0;
    // Changes whenever the bound texture's contents change.
    uint32_t textureSerial = 0;
    uint32_t clearColor = 0;
    float clearDepth = 1.0f;
    uint32_t clearStencil = 0;
    float transform[16] = {};
};
static_assert(sizeof(FrameCommand) == 34 * 4, "frame commands are compared byte by byte");

// Everything one frame asked the GL device to draw, with copies of the
// vertices and indices each draw read (the batcher rewrites its buffers
// from the start at every run, so they hold only the last run at the end).
// A frame equal to the one on screen needs no drawing at all.
class GlFrame
{
  public:
    void clear();
    void addClear(uint32_t argb, float depth, uint32_t stencil);
    // Copies the draw's vertices (and indices) out of the buffers. Returns
    // false for a draw reading outside its buffers or one that cannot
    // change a pixel (blended with no alpha anywhere), which is not kept.
    bool addDraw(const FrameCommand& state, const void* texture, const Buffer& vertices, int startVertex,
                 int vertexCount);
    bool addIndexedDraw(const FrameCommand& state, const void* texture, const Buffer& vertices,
                        int baseVertex, const Buffer& indices, int startIndex, int indexCount);

    bool sameAs(const GlFrame& other) const;
    // The pixels of a width x height target (GL's rows, from the bottom)
    // where this frame can differ from shown: the old and new places of
    // every draw that changed. False when the two frames do not match
    // command for command, or a changed draw's place is not known: then
    // all of it must be drawn.
    struct Box
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 past the last pixel
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    bool damageAgainst(const GlFrame& shown, int width, int height, Box& box) const;
    bool empty() const { return m_commands.empty(); }
    // Where drawing the commands from `from` on may start: at the last clear
    // or the last draw that paints every pixel of the width x height target
    // without letting through what was under it, since nothing drawn before
    // it shows. `opaque` tells whether a texture's every pixel is opaque.
    // Frames that test depth start at `from`.
    size_t firstShown(size_t from, int width, int height, bool (*opaque)(const void* texture)) const;
    // The two frames differ at most in draws painted over (firstShown), so
    // they show the same picture.
    bool showsSameAs(const GlFrame& other, int width, int height, bool (*opaque)(const void* texture)) const;

    const std::vector<FrameCommand>& commands() const { return m_commands; }
    // The texture each command binds (null for none and for clears).
    const std::vector<const void*>& textures() const { return m_textures; }
    const std::vector<uint8_t>& vertices() const { return m_vertices; }
    const std::vector<uint16_t>& indices() const { return m_indices; }

  private:
    bool sameCommand(size_t at, const GlFrame& other, size_t otherAt) const;
    bool extendByPlace(size_t at, int width, int height, Box& box) const;
    bool invisible(const FrameCommand& command, size_t begin, size_t end) const;
    bool hidesAllBefore(size_t at, int width, int height, bool (*opaque)(const void* texture)) const;
    bool keep(const FrameCommand& command, const void* texture, size_t vertexBegin, size_t indexBegin);

    std::vector<FrameCommand> m_commands;
    std::vector<const void*> m_textures;
    std::vector<uint8_t> m_vertices;
    std::vector<uint16_t> m_indices;
};
} // namespace plat::gpu
