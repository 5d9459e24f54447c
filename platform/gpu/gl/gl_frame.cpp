#include "platform/gpu/gl/gl_frame.h"

#include <algorithm>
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
} // namespace plat::gpu
