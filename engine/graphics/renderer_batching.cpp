/*
 * Joins meshes that share a texture and a state word into one run of vertices and indices, so that
 * a single draw call covers many of them. drawBatch copies a matching mesh in behind the pending
 * ones; one that does not match makes appendOpeningRun flush the run, change texture and state,
 * and start again. Oversized meshes pass through drawBatchSlow to drawSplit. The pending counts
 * and m_currentStateWord describe the open run and flush reads them, so flush has to come before a
 * new word is recorded. The last run stays undrawn until something calls flush.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/value_types.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/renderer_copy.h"
#include "engine/graphics/vertex.h"
#include "platform/gpu/matrix.h"

namespace gpu = plat::gpu;

namespace
{
const float kPi = 3.14159265358979323846f;
const uint32_t kVertexFormat = 0x152;

// Bits 12 to 14 of the state word hold the primitive type, decoded the same way in flush. Types
// other than lines and triangles give 1, so drawSplit can divide by the result.
int verticesPerPrimitive(uint32_t word)
{
    switch ((word >> 12) & 7u)
    {
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 1;
    }
}
} // namespace

// Reaching a capacity exactly still fits: with room for 100 vertices and 96 pending, a quad joins
// the run, but with 97 pending it opens a new one.
bool KCRenderer::opensRun(KES::KS_TEXTURE* texture, uint32_t word, int vertexCount, int indexCount) const
{
    return stateWordsDiffer(word, m_currentStateWord) || texture != m_currentTexture ||
           m_pendingVertices + vertexCount > m_vertexCapacity ||
           m_pendingIndices + indexCount > getIndexCapacity();
}

inline __attribute__((always_inline)) void KCRenderer::appendToRun(const KES::KS_VERTEX* vertices,
                                                                   int vertexCount, const uint16_t* indices,
                                                                   int indexCount)
{
    // The first copy of a run starts at offset 0 and may discard the old contents. Later copies
    // must keep the vertices already pending, and they write only behind them, as NoOverwrite
    // promises.
    const gpu::LockMode vertexMode =
        m_pendingVertices == 0 ? gpu::LockMode::Discard : gpu::LockMode::NoOverwrite;
    void* target = nullptr;
    if (m_vertexBuffer)
    {
        const size_t offset = size_t(m_pendingVertices) * gpu::kVertexStride;
        const size_t bytes = size_t(vertexCount) * gpu::kVertexStride;
        target = m_vertexBuffer->lock(offset, bytes, vertexMode);
    }
    if (target)
    {
        if (vertices && vertexCount > 0)
        {
            auto* out = static_cast<KES::KS_VERTEX*>(target);
            // copyMoved is the cheap path for a pure translation. If it reports a coordinate that
            // was not finite, copyTransformed writes the whole mesh again from the source, so the
            // first attempt leaves no trace.
            if (!m_worldOnlyMoves || !KES::batchcopy::copyMoved(out, vertices, vertexCount, m_worldMatrix))
                KES::batchcopy::copyTransformed(out, vertices, vertexCount, m_worldMatrix);
        }
        m_vertexBuffer->unlock();
    }

    if (indexCount != 0)
    {
        const gpu::LockMode indexMode =
            m_pendingIndices == 0 ? gpu::LockMode::Discard : gpu::LockMode::NoOverwrite;
        void* indexTarget = nullptr;
        if (m_indexBuffer)
        {
            const size_t offset = size_t(m_pendingIndices) * 2;
            const size_t bytes = size_t(indexCount) * 2;
            indexTarget = m_indexBuffer->lock(offset, bytes, indexMode);
        }
        if (indexTarget)
        {
            // Mesh indices count from the mesh's own first vertex, while flush draws with a base
            // vertex of 0. With 8 vertices pending, 0 1 2 becomes 8 9 10. This needs the count
            // from before this mesh, so m_pendingVertices is advanced only afterwards.
            KES::batchcopy::copyRebased(static_cast<uint16_t*>(indexTarget), indices, indexCount,
                                        uint16_t(m_pendingVertices));
            m_indexBuffer->unlock();
        }
        m_pendingIndices += indexCount;
    }
    m_pendingVertices += vertexCount;
}

// The common case, a mesh joining the current run, makes no calls: opening
// a run and the one-time vertex format go through appendOpeningRun.
inline void KCRenderer::appendBatch(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, uint32_t word,
                                    int vertexCount, const uint16_t* indices, int indexCount)
{
    if (!m_vertexFormatSet || opensRun(texture, word, vertexCount, indexCount))
    {
        appendOpeningRun(vertices, texture, word, vertexCount, indices, indexCount);
        return;
    }
    appendToRun(vertices, vertexCount, indices, indexCount);
}

// The common mesh joins the run being built: that case is checked first
// and copied inline. A plain mesh that opens a run goes straight to
// appendOpeningRun; every other case (no word or device, counts to clamp, a
// mesh too large for the buffers) goes through drawBatchSlow. A mesh that
// joins fits the buffers with room to spare, so it never needs the split.
void KCRenderer::drawBatch(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, const uint32_t* word,
                           int vertexCount, const uint16_t* indices, int indexCount)
{
    // A mesh without indices fails this test too and takes the slow path, as does the first mesh,
    // because the vertex format is not set yet.
    if (__builtin_expect(word && m_vertexFormatSet && indices && vertexCount >= 0 && indexCount >= 0, 1) &&
        m_device)
    {
        const bool opens = opensRun(texture, *word, vertexCount, indexCount);
        if (!opens)
        {
            // Each mesh is counted once, here, in the branch below or in drawBatchSlow. The pieces
            // made by drawSplit add nothing to the count.
            ++m_batchCount;
            appendToRun(vertices, vertexCount, indices, indexCount);
            return;
        }
        if (opens && vertexCount <= m_vertexCapacity && indexCount <= getIndexCapacity())
        {
            ++m_batchCount;
            appendOpeningRun(vertices, texture, *word, vertexCount, indices, indexCount);
            return;
        }
    }
    drawBatchSlow(vertices, texture, word, vertexCount, indices, indexCount);
}

__attribute__((noinline)) void KCRenderer::drawBatchSlow(const KES::KS_VERTEX* vertices,
                                                         KES::KS_TEXTURE* texture, const uint32_t* word,
                                                         int vertexCount, const uint16_t* indices,
                                                         int indexCount)
{
    if (!word)
        return;
    // A mesh counts even when there is no device to draw it, but a call without a state word does
    // not.
    ++m_batchCount;
    if (!m_device)
        return;
    if (vertexCount < 0)
        vertexCount = 0;
    // Null indices turn the mesh into a plain vertex list, drawn in the order of its vertices.
    if (indexCount < 0 || !indices)
        indexCount = 0;
    if (vertexCount > m_vertexCapacity || indexCount > getIndexCapacity())
    {
        drawSplit(vertices, texture, *word, vertexCount, indices, indexCount);
        return;
    }
    appendBatch(vertices, texture, *word, vertexCount, indices, indexCount);
}

// Callers here have already tested m_device, which is used unchecked when a run opens. The mesh
// must also fit the empty buffers, since nothing after the flush tests its size again.
__attribute__((noinline)) void KCRenderer::appendOpeningRun(const KES::KS_VERTEX* vertices,
                                                            KES::KS_TEXTURE* texture, uint32_t word,
                                                            int vertexCount, const uint16_t* indices,
                                                            int indexCount)
{
    // Tested again because a mesh may come here just to get the vertex format set, and then the
    // current run can go on.
    if (opensRun(texture, word, vertexCount, indexCount))
    {
        // The old run must be drawn while its texture and state are still in force. The flush also
        // zeroes the pending counts, so this mesh lands at the start of the buffers.
        flush();
        // Bit 0x400 says whether the word uses a texture at all; without it null is bound,
        // whatever texture was passed.
        if ((word & 0x400u) && texture)
        {
            m_device->setTexture(texture->texture);
            m_currentTexture = texture;
        }
        else
        {
            m_device->setTexture(nullptr);
            m_currentTexture = nullptr;
        }
        if (stateWordsDiffer(word, m_currentStateWord))
            applyRenderState(word);
    }
    appendToRun(vertices, vertexCount, indices, indexCount);
    // Setting the format after the copy is soon enough, because the vertices are not drawn before
    // a later flush.
    if (m_device && !m_vertexFormatSet)
    {
        m_device->setVertexFormat(kVertexFormat);
        m_vertexFormatSet = true;
    }
}

// A mesh larger than the buffers is drawn in pieces of whole primitives,
// each piece with the vertex range its indices reach, rebased to it.
void KCRenderer::drawSplit(const KES::KS_VERTEX* vertices, KES::KS_TEXTURE* texture, uint32_t word,
                           int vertexCount, const uint16_t* indices, int indexCount)
{
    const int perPrimitive = verticesPerPrimitive(word);
    if (indexCount == 0)
    {
        // Rounds the capacity down to whole primitives: 1000 vertices of triangles give pieces of
        // 999. The lower bound of one primitive keeps the step above zero, without which the loop
        // would not end.
        const int piece = std::max(perPrimitive, m_vertexCapacity / perPrimitive * perPrimitive);
        for (int first = 0; first < vertexCount; first += piece)
            appendBatch(vertices ? vertices + first : nullptr, texture, word,
                        std::min(piece, vertexCount - first), nullptr, 0);
        return;
    }
    const int indexPiece = std::max(perPrimitive, getIndexCapacity() / perPrimitive * perPrimitive);
    int first = 0;
    while (first < indexCount)
    {
        // An empty range written inside out, so the first index read replaces both ends.
        int lo = 0xFFFF, hi = -1;
        int end = first;
        // Grows the piece one primitive at a time until the indices run out, the index buffer
        // would overflow or the vertex range gets too wide.
        while (end < indexCount && end - first + perPrimitive <= indexPiece)
        {
            int newLo = lo, newHi = hi;
            // Leftover indices that do not fill a primitive are taken as they are rather than read
            // past the end.
            const int stop = std::min(indexCount, end + perPrimitive);
            for (int i = end; i < stop; ++i)
            {
                newLo = std::min<int>(newLo, indices[i]);
                newHi = std::max<int>(newHi, indices[i]);
            }
            // With a capacity of 100, a piece reaching vertices 10 to 105 spans 96. A primitive
            // that touches vertex 120 would make it 111, so it is left for the next piece. The
            // first primitive is accepted whatever its span, so that every pass moves forward.
            if (newHi - newLo + 1 > m_vertexCapacity && end > first)
                break;
            lo = newLo;
            hi = newHi;
            end = stop;
        }
        if (hi >= vertexCount)
        {
            // Indices past the mesh's vertices: nothing sound to draw.
            hi = vertexCount - 1;
        }
        // If even the lowest index lies past the mesh, hi is now below lo and the count becomes 0
        // instead of negative.
        const int rangeCount = std::max(0, std::min(hi - lo + 1, m_vertexCapacity));
        // Works on a copy, so the caller's indices stay untouched. For a piece that starts at
        // vertex 40, index 43 becomes 3; appendToRun then adds the pending base. It copies the
        // data out before the next piece reuses m_splitIndices.
        m_splitIndices.assign(indices + first, indices + end);
        for (uint16_t& index : m_splitIndices)
            index = uint16_t(std::clamp(int(index) - lo, 0, std::max(0, rangeCount - 1)));
        appendBatch(vertices ? vertices + lo : nullptr, texture, word, rangeCount, m_splitIndices.data(),
                    int(m_splitIndices.size()));
        first = end;
    }
}

// Most states are sent just when their bits differ from m_currentStateWord, so that word has to
// match what the device holds. Returns false if the word is unchanged and nothing was sent.
bool KCRenderer::applyRenderState(uint32_t word)
{
    if (stateWordsEqual(word, m_currentStateWord))
        return false;
    ++m_stateChangeCount;
    const uint32_t current = m_currentStateWord;
    const auto bit = [](uint32_t w, int n) { return (w >> n) & 1u; };

    if (m_device)
    {
        if (bit(word, 0) && !bit(current, 0))
            m_device->setState(gpu::State::BlendEnable, 0);
        else if (bit(word, 1) != bit(current, 1) || (bit(current, 0) && !bit(word, 0)))
            // Leaving an opaque word restores blending as bit 1 asks, even
            // when bit 1 itself did not change.
            m_device->setState(gpu::State::BlendEnable, bit(word, 1));

        if (bit(word, 2) != bit(current, 2))
            m_device->setState(gpu::State::DestBlend, bit(word, 2) ? gpu::kBlendOne : gpu::kBlendInvSrcAlpha);

        if (bit(word, 9) != bit(current, 9))
            m_device->setState(gpu::State::DepthTest, bit(word, 9));

        if (bit(word, 11) != bit(current, 11))
        {
            m_device->setState(gpu::State::Lighting, bit(word, 11));
            m_device->setState(gpu::State::NormalizeNormals, 0);
            m_device->setState(gpu::State::Specular, 1);
        }

        // Filter values 0 and 1 both mean point sampling, so a change between them sends nothing.
        // Values above 3 leave the device's filters alone.
        const uint32_t filter = (word >> 4) & 0xFu;
        const uint32_t currentFilter = (current >> 4) & 0xFu;
        if (filter != currentFilter && filter <= 3)
        {
            if (filter == 2)
            {
                m_device->setState(gpu::State::MagFilter, gpu::kFilterLinear);
                m_device->setState(gpu::State::MinFilter, gpu::kFilterLinear);
            }
            else if (filter == 3)
            {
                // Magnification and minification are checked separately, and each falls back to
                // linear where the device lacks anisotropic filtering.
                m_device->setState(gpu::State::MagFilter,
                                   m_caps.anisotropicMag ? gpu::kFilterAnisotropic : gpu::kFilterLinear);
                m_device->setState(gpu::State::MinFilter,
                                   m_caps.anisotropicMin ? gpu::kFilterAnisotropic : gpu::kFilterLinear);
            }
            else if (currentFilter > 1)
            {
                m_device->setState(gpu::State::MagFilter, gpu::kFilterPoint);
                m_device->setState(gpu::State::MinFilter, gpu::kFilterPoint);
            }
        }

        // Type 3 is drawn as points just like type 0; the sprite state is what tells them apart.
        const uint32_t primitive = (word >> 12) & 7u;
        if (primitive != ((current >> 12) & 7u))
            m_device->setState(gpu::State::PointSprite, primitive == 3 ? 1 : 0);
    }

    if (bit(word, 17) != bit(current, 17))
    {
        // flush uses the view of m_currentCamera, so vertices gathered under the old camera must
        // go out before the switch. Coming from appendOpeningRun nothing is pending and this
        // returns at once.
        flush();
        m_currentCamera = bit(word, 17) ? m_cameraB : m_cameraA;
        if (m_device)
            m_device->setTransform(gpu::Transform::Projection, m_projectionMatrix.data());
    }

    if (m_device)
    {
        // Bit 15 wraps U and bit 16 wraps V; W wraps when either is set. These states and the two
        // below are sent on every word change without a comparison.
        static const uint32_t address[4][3] = {
            {gpu::kAddressClamp, gpu::kAddressClamp, gpu::kAddressClamp},
            {gpu::kAddressWrap, gpu::kAddressClamp, gpu::kAddressWrap},
            {gpu::kAddressClamp, gpu::kAddressWrap, gpu::kAddressWrap},
            {gpu::kAddressWrap, gpu::kAddressWrap, gpu::kAddressWrap},
        };
        const uint32_t mode = (word >> 15) & 3u;
        m_device->setState(gpu::State::AddressU, address[mode][0]);
        m_device->setState(gpu::State::AddressV, address[mode][1]);
        m_device->setState(gpu::State::AddressW, address[mode][2]);
        m_device->setState(gpu::State::Multisample, bit(word, 18));
        m_device->setState(gpu::State::AntialiasedLines, bit(word, 18));
    }
    // Recorded last, because the comparisons and the camera flush above still need the old word.
    m_currentStateWord = word;
    return true;
}

// Texture and state word survive the flush, so a following mesh with the same ones goes on without
// new state calls.
void KCRenderer::flush()
{
    if (m_pendingVertices == 0)
        return;
    ++m_flushCount;
    // Ten quads hold 40 vertices and 60 indices; as triangles n is 60 and count becomes 20.
    const int n = m_pendingIndices ? m_pendingIndices : m_pendingVertices;
    gpu::Primitive type = gpu::Primitive::Triangles;
    int count = 0;
    switch ((m_currentStateWord >> 12) & 7u)
    {
    case 0:
        type = gpu::Primitive::Points;
        count = n;
        break;
    case 1:
        type = gpu::Primitive::Lines;
        count = n / 2;
        break;
    case 2:
        type = gpu::Primitive::Triangles;
        count = n / 3;
        break;
    case 3:
        type = gpu::Primitive::Points;
        count = n;
        break;
    default:
        // Types 4 to 7 draw nothing, yet the run is still emptied below.
        type = gpu::Primitive::Triangles;
        count = 0;
        break;
    }
    if (m_device && m_vertexBuffer && count > 0)
    {
        // Positions were moved into world space when they were copied, so the world slot is free
        // to carry the camera's view.
        if (m_currentCamera)
            m_device->setTransform(gpu::Transform::World, m_currentCamera->view.data());
        m_device->setStreamSource(m_vertexBuffer.get(), gpu::kVertexStride);
        if (m_pendingIndices && m_indexBuffer)
        {
            m_device->setIndices(m_indexBuffer.get());
            m_device->drawIndexedPrimitive(type, 0, 0, m_pendingVertices, 0, count);
        }
        else if (!m_pendingIndices)
        {
            m_device->drawPrimitive(type, 0, count);
        }
    }
    // Reset even if nothing could be drawn; the next copy then starts at offset 0 with a
    // discarding lock.
    m_pendingVertices = 0;
    m_pendingIndices = 0;
}

// Needs no flush: pending vertices already carry the matrix they were copied with, so meshes with
// different transforms can share a run. m_worldOnlyMoves must be refreshed with every matrix
// change, or copyMoved would drop a rotation or scale.
void KCRenderer::setWorldTransform(const KES::KS_TRANSFORM3& transform)
{
    m_worldMatrix.setIdentity();
    m_worldMatrix.composeTransform(transform);
    m_worldOnlyMoves = KES::batchcopy::onlyMoves(m_worldMatrix);
}

void KCRenderer::setWorldMatrix(const KES::KS_MATRIX4& matrix)
{
    m_worldMatrix = matrix;
    m_worldOnlyMoves = KES::batchcopy::onlyMoves(m_worldMatrix);
}

// Multiplies in the current m_letterboxMatrix, so setLetterbox has to run first when the sizes
// change.
void KCRenderer::setProjection()
{
    const float w = float(m_modeWidth), h = float(m_modeHeight);
    const float aspect = (w + 1.0f) / (h + 1.0f);
    // A far value of 0 means not chosen yet. The default is twice the distance at which the 45
    // degree view is h + 1 units high: for h = 599, 300 / tan(22.5°) is about 724, giving roughly
    // 1448. It is kept on later calls, even if the height changes.
    if (m_farValue == 0.0f)
        m_farValue = ((h + 1.0f) * 0.5f / std::tan(kPi / 8.0f)) * 2.0f;
    KES::KS_MATRIX4 perspective;
    gpu::matrixPerspectiveFovLH(perspective.data(), kPi / 4.0f, aspect, 0.1f, m_farValue);
    perspective.multiply(m_projectionMatrix, m_letterboxMatrix);
    // Existing cameras are set up again in place, so that m_currentCamera, which points to one of
    // them, stays valid.
    if (!m_cameraB)
        m_cameraB = new KCCamera(m_modeWidth, m_modeHeight);
    else
        m_cameraB->setup(m_modeWidth, m_modeHeight);
    if (!m_cameraA)
        m_cameraA = new KCCamera(m_modeWidth, m_modeHeight);
    else
        m_cameraA->setup(m_modeWidth, m_modeHeight);
    if (m_device)
        m_device->setTransform(gpu::Transform::Projection, m_projectionMatrix.data());
}

// Shrinks one axis so the mode's picture keeps its shape in a back buffer of other proportions.
// The size tests come before the divisions, and every early return leaves the identity.
void KCRenderer::setLetterbox()
{
    m_letterboxMatrix.setIdentity();
    if (!(m_fullscreen && m_useDesktopSize) ||
        (m_backBufferWidth == m_modeWidth && m_backBufferHeight == m_modeHeight) || m_modeWidth <= 0 ||
        m_modeHeight <= 0)
        return;
    const float cx = float(m_backBufferWidth) / float(m_modeWidth);
    const float cy = float(m_backBufferHeight) / float(m_modeHeight);
    // An 800 x 600 mode on 1920 x 1080 gives cx = 2.4 and cy = 1.8, so X is scaled by 0.75 and the
    // picture is 1440 pixels wide.
    if (cx > cy)
        m_letterboxMatrix.m[0][0] = cy / cx;
    else if (cx < cy)
        m_letterboxMatrix.m[1][1] = cx / cy;
    m_letterboxMatrix.m[2][2] = 1.0f;
}
