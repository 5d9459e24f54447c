#include "platform/gpu/gl/gl_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::gpu
{
void GlFrame::clear()
{
    m_commands.clear();
    m_textures.clear();
    m_vertices.clear();
    m_indices.clear();
}

void GlFrame::addClear(uint32_t argb, float depth, uint32_t stencil)
{
    FrameCommand command;
    command.kind = FrameCommand::Clear;
    command.clearColor = argb;
    command.clearDepth = depth;
    command.clearStencil = stencil;
    m_commands.push_back(command);
    m_textures.push_back(nullptr);
}

// A fragment whose source alpha is 0 leaves the target as it was under
// source-alpha blending with either destination factor, whatever the
// texture holds (its alpha is multiplied by the vertex alpha). With the
// depth test on it would still write depth, so such draws are kept.
bool GlFrame::invisible(const FrameCommand& command, size_t begin, size_t end) const
{
    if (!command.blendEnable || command.depthTest || command.srcBlend != kBlendSrcAlpha ||
        (command.destBlend != kBlendInvSrcAlpha && command.destBlend != kBlendOne) ||
        command.stride != uint32_t(kVertexStride))
        return false;
    for (size_t at = begin + kVertexColorOffset + 3; at < end; at += kVertexStride)
        if (m_vertices[at] != 0)
            return false;
    return true;
}

bool GlFrame::keep(const FrameCommand& command, const void* texture, size_t vertexBegin, size_t indexBegin)
{
    if (command.count == 0 || invisible(command, vertexBegin, m_vertices.size()))
    {
        m_vertices.resize(vertexBegin);
        m_indices.resize(indexBegin);
        return false;
    }
    m_commands.push_back(command);
    m_textures.push_back(texture);
    return true;
}

bool GlFrame::addDraw(const FrameCommand& state, const void* texture, const Buffer& vertices, int startVertex,
                      int vertexCount)
{
    const size_t stride = state.stride;
    if (startVertex < 0 || vertexCount <= 0 || stride == 0)
        return false;
    const size_t begin = size_t(startVertex) * stride, bytes = size_t(vertexCount) * stride;
    if (begin > vertices.size() || bytes > vertices.size() - begin)
        return false;
    FrameCommand command = state;
    command.kind = FrameCommand::Draw;
    command.count = uint32_t(vertexCount);
    command.vertexOffset = uint32_t(m_vertices.size());
    command.indexOffset = 0;
    const size_t vertexBegin = m_vertices.size();
    m_vertices.insert(m_vertices.end(), vertices.data() + begin, vertices.data() + begin + bytes);
    return keep(command, texture, vertexBegin, m_indices.size());
}

bool GlFrame::addIndexedDraw(const FrameCommand& state, const void* texture, const Buffer& vertices,
                             int baseVertex, const Buffer& indices, int startIndex, int indexCount)
{
    const size_t stride = state.stride;
    if (startIndex < 0 || indexCount <= 0 || stride == 0)
        return false;
    const size_t indexBytes = size_t(indexCount) * 2, indexBegin = size_t(startIndex) * 2;
    if (indexBegin > indices.size() || indexBytes > indices.size() - indexBegin)
        return false;
    const size_t firstIndex = m_indices.size();
    m_indices.resize(firstIndex + size_t(indexCount));
    std::memcpy(&m_indices[firstIndex], indices.data() + indexBegin, indexBytes);
    const auto range = std::minmax_element(m_indices.begin() + long(firstIndex), m_indices.end());
    const long lowest = long(baseVertex) + long(*range.first),
               highest = long(baseVertex) + long(*range.second);
    if (lowest < 0 || size_t(highest + 1) * stride > vertices.size())
    {
        m_indices.resize(firstIndex);
        return false;
    }
    // Only the vertices the indices reach are copied; the indices are
    // rebased onto the copy.
    const uint16_t shift = *range.first;
    for (size_t i = firstIndex; i < m_indices.size(); ++i)
        m_indices[i] = uint16_t(m_indices[i] - shift);
    FrameCommand command = state;
    command.kind = FrameCommand::IndexedDraw;
    command.count = uint32_t(indexCount);
    command.vertexOffset = uint32_t(m_vertices.size());
    command.indexOffset = uint32_t(firstIndex);
    const size_t vertexBegin = m_vertices.size();
    const uint8_t* from = vertices.data() + size_t(lowest) * stride;
    m_vertices.insert(m_vertices.end(), from, from + size_t(highest - lowest + 1) * stride);
    return keep(command, texture, vertexBegin, firstIndex);
}

bool GlFrame::sameAs(const GlFrame& other) const
{
    return m_commands.size() == other.m_commands.size() && m_vertices == other.m_vertices &&
           m_indices == other.m_indices && m_textures == other.m_textures &&
           (m_commands.empty() || std::memcmp(m_commands.data(), other.m_commands.data(),
                                              m_commands.size() * sizeof(FrameCommand)) == 0);
}

namespace
{
// The vertices a command reads: its own for a draw, those its indices reach
// for an indexed draw (the copy starts at the lowest one).
size_t verticesRead(const FrameCommand& c, const std::vector<uint16_t>& indices)
{
    if (c.kind != FrameCommand::IndexedDraw)
        return c.count;
    size_t highest = 0;
    for (size_t i = c.indexOffset; i < size_t(c.indexOffset) + c.count; ++i)
        highest = std::max(highest, size_t(indices[i]));
    return highest + 1;
}

struct ClipPosition
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    // In pixels of a width x height target; meaningful when w > 0.
    float targetX(int width) const { return (x / w * 0.5f + 0.5f) * float(width); }
    float targetY(int height) const { return (y / w * 0.5f + 0.5f) * float(height); }
};

// A vertex's position through the transform, column-major as the shader
// reads it.
ClipPosition toClip(const float* m, const uint8_t* vertex)
{
    float p[3];
    std::memcpy(p, vertex, sizeof p);
    ClipPosition c;
    c.x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    c.y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    c.z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    c.w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    return c;
}
} // namespace

bool GlFrame::sameCommand(size_t at, const GlFrame& other, size_t otherAt) const
{
    FrameCommand a = m_commands[at], b = other.m_commands[otherAt];
    if (m_textures[at] != other.m_textures[otherAt])
        return false;
    const size_t vertices = verticesRead(a, m_indices);
    if (a.kind != b.kind || a.count != b.count || a.stride != b.stride ||
        verticesRead(b, other.m_indices) != vertices)
        return false;
    if (std::memcmp(m_vertices.data() + a.vertexOffset, other.m_vertices.data() + b.vertexOffset,
                    vertices * a.stride) != 0)
        return false;
    if (a.kind == FrameCommand::IndexedDraw && !std::equal(m_indices.begin() + long(a.indexOffset),
                                                           m_indices.begin() + long(a.indexOffset + a.count),
                                                           other.m_indices.begin() + long(b.indexOffset)))
        return false;
    // Where the copies sit in each frame says nothing about the draw.
    a.vertexOffset = b.vertexOffset = 0;
    a.indexOffset = b.indexOffset = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The draw's vertices through its transform, in target pixels, with a
// margin of two pixels for filtering and the rasteriser's rounding.
bool GlFrame::extendByPlace(size_t at, int width, int height, Box& box) const
{
    const FrameCommand& c = m_commands[at];
    if (c.stride < 3 * sizeof(float))
        return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const size_t vertices = verticesRead(c, m_indices);
    for (size_t v = 0; v < vertices; ++v)
    {
        const ClipPosition clip = toClip(c.transform, m_vertices.data() + c.vertexOffset + v * c.stride);
        // Behind the eye, or not a number: the place is not known.
        if (!(clip.w > 1e-6f))
            return false;
        const float px = clip.targetX(width), py = clip.targetY(height);
        if (!(px > -1e6f && px < 1e6f && py > -1e6f && py < 1e6f))
            return false;
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    const int left = std::max(0, int(x0) - 2), bottom = std::max(0, int(y0) - 2);
    const int right = std::min(width, int(x1) + 3), top = std::min(height, int(y1) + 3);
    if (right <= left || top <= bottom)
        return true;
    if (box.empty())
        box = Box{left, bottom, right, top};
    else
        box = Box{std::min(box.x0, left), std::min(box.y0, bottom), std::max(box.x1, right),
                  std::max(box.y1, top)};
    return true;
}

bool GlFrame::damageAgainst(const GlFrame& shown, int width, int height, Box& box) const
{
    box = Box();
    if (m_commands.size() != shown.m_commands.size())
        return false;
    for (size_t i = 0; i < m_commands.size(); ++i)
    {
        const FrameCommand& a = m_commands[i];
        const FrameCommand& b = shown.m_commands[i];
        if (a.kind == FrameCommand::Clear || b.kind == FrameCommand::Clear)
        {
            if (std::memcmp(&a, &b, sizeof a) != 0)
                return false;
            continue;
        }
        // Depth written outside the box would be missed.
        if (a.depthTest || b.depthTest)
            return false;
        if (sameCommand(i, shown, i))
            continue;
        if (!extendByPlace(i, width, height, box) || !shown.extendByPlace(i, width, height, box))
            return false;
    }
    return true;
}

// A draw of two triangles that are the halves of one rectangle holding the
// whole target (every pixel centre is well inside it), each pixel written
// with the draw's own colour: unblended, or blended by source alpha with
// alpha 1 everywhere (opaque vertices and texture).
bool GlFrame::hidesAllBefore(size_t at, int width, int height, bool (*opaque)(const void* texture)) const
{
    const FrameCommand& c = m_commands[at];
    if (c.kind == FrameCommand::Clear)
        return true;
    if (c.primitive != uint32_t(Primitive::Triangles) || c.count != 6 || c.stride < 3 * sizeof(float))
        return false;
    const size_t vertices = verticesRead(c, m_indices);
    if (c.blendEnable)
    {
        if (c.srcBlend != kBlendSrcAlpha || c.destBlend != kBlendInvSrcAlpha ||
            c.stride != uint32_t(kVertexStride) || (m_textures[at] && !opaque(m_textures[at])))
            return false;
        for (size_t v = 0; v < vertices; ++v)
            if (m_vertices[c.vertexOffset + v * c.stride + kVertexColorOffset + 3] != 0xFF)
                return false;
    }
    // The six corners as vertex numbers; the two triangles must share
    // exactly two corners (the diagonal) and bring one of their own each.
    size_t corner[6];
    for (size_t k = 0; k < 6; ++k)
        corner[k] = c.kind == FrameCommand::IndexedDraw ? m_indices[c.indexOffset + k] : k;
    const auto position = [&](size_t v) { return m_vertices.data() + c.vertexOffset + v * c.stride; };
    const auto same = [&](size_t a, size_t b)
    { return a == b || std::memcmp(position(a), position(b), 3 * sizeof(float)) == 0; };
    for (size_t t = 0; t < 6; t += 3)
        if (same(corner[t], corner[t + 1]) || same(corner[t], corner[t + 2]) ||
            same(corner[t + 1], corner[t + 2]))
            return false;
    int shared = 0;
    size_t own[2] = {6, 6};
    for (size_t a = 0; a < 3; ++a)
    {
        bool found = false;
        for (size_t b = 3; b < 6; ++b)
            found = found || same(corner[a], corner[b]);
        shared += found ? 1 : 0;
        if (!found)
            own[0] = a;
    }
    for (size_t b = 3; b < 6; ++b)
    {
        bool found = false;
        for (size_t a = 0; a < 3; ++a)
            found = found || same(corner[a], corner[b]);
        if (!found)
            own[1] = b;
    }
    if (shared != 2 || own[1] == 6)
        return false;
    // Every corner through the transform, in target pixels, inside the
    // depth range (none is clipped away).
    float x[6], y[6];
    for (size_t k = 0; k < 6; ++k)
    {
        const ClipPosition clip = toClip(c.transform, position(corner[k]));
        if (!(clip.w > 1e-6f) || !(clip.z > clip.w * 1e-5f) || !(clip.z < clip.w * (1.0f - 1e-5f)))
            return false;
        x[k] = clip.targetX(width);
        y[k] = clip.targetY(height);
    }
    const float x0 = *std::min_element(x, x + 6), x1 = *std::max_element(x, x + 6);
    const float y0 = *std::min_element(y, y + 6), y1 = *std::max_element(y, y + 6);
    const float margin = 0.25f, slack = 0.01f;
    if (!(x0 <= margin && y0 <= margin && x1 >= float(width) - margin && y1 >= float(height) - margin))
        return false;
    // Each corner on a corner of the box, three different ones in each
    // triangle, and the two own corners opposite: then the shared ones are
    // the diagonal and the halves make the whole box.
    const auto near = [slack](float a, float b) { return std::fabs(a - b) <= slack; };
    int code[6];
    for (size_t k = 0; k < 6; ++k)
    {
        if (!(near(x[k], x0) || near(x[k], x1)) || !(near(y[k], y0) || near(y[k], y1)))
            return false;
        code[k] = (near(x[k], x1) ? 1 : 0) | (near(y[k], y1) ? 2 : 0);
    }
    for (size_t t = 0; t < 6; t += 3)
        if (code[t] == code[t + 1] || code[t] == code[t + 2] || code[t + 1] == code[t + 2])
            return false;
    return (code[own[0]] ^ code[own[1]]) == 3;
}

bool GlFrame::showsSameAs(const GlFrame& other, int width, int height,
                          bool (*opaque)(const void* texture)) const
{
    const size_t first = firstShown(0, width, height, opaque);
    const size_t otherFirst = other.firstShown(0, width, height, opaque);
    if (m_commands.size() - first != other.m_commands.size() - otherFirst)
        return false;
    for (size_t i = 0; first + i < m_commands.size(); ++i)
        if (!sameCommand(first + i, other, otherFirst + i))
            return false;
    return true;
}

size_t GlFrame::firstShown(size_t from, int width, int height, bool (*opaque)(const void* texture)) const
{
    size_t first = from;
    for (size_t i = from; i < m_commands.size(); ++i)
    {
        // Depth written or cleared before the draw would be missed.
        if (m_commands[i].depthTest)
            return from;
        if (hidesAllBefore(i, width, height, opaque))
            first = i;
    }
    return first;
}
} // namespace plat::gpu
