/*
 * A software canvas of float colours with straight (not premultiplied) alpha, stored row by row
 * from the top. Shapes arrive as signed distance functions, negative inside; fill and shadow
 * sample them at pixel centres, turn the distance into coverage and pass it to blend, which does
 * the compositing and the bounds check. The copying methods replace pixels instead of blending
 * them. Values become bytes only in toRgba8, on the way to a PNG.
 */
#include "tools/common/canvas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

#include <stb_image.h>
#include <stb_image_write.h>

namespace kestools
{

namespace
{
float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

uint8_t toByte(float v)
{
    // Clamping comes first so that colours pushed past 0 to 1 by mix can't wrap round as bytes.
    // Rounds to nearest: 0.5 becomes 128.
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}
} // namespace

Rgba Rgba::hex(uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Rgba mix(const Rgba& x, const Rgba& y, float t)
{
    // Doesn't clamp t, so values outside 0 to 1 extrapolate. Alpha is interpolated along with the
    // colour.
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba lighten(const Rgba& c, float amount)
{
    // The white takes the alpha of c, so only the colour changes and the opacity stays.
    return mix(c, Rgba{1, 1, 1, c.a}, amount);
}

Rgba darken(const Rgba& c, float amount)
{
    return mix(c, Rgba{0, 0, 0, c.a}, amount);
}

// Starts fully transparent. The width is widened before multiplying so that a large canvas doesn't
// overflow int; neither size may be negative.
Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0})
{
}

void Canvas::clear(const Rgba& c)
{
    std::fill(m_pixels.begin(), m_pixels.end(), c);
}

// Lays one colour over a pixel. Points off the canvas are ignored, so callers may draw across the
// edges.
void Canvas::blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const float sa = clamp01(c.a * coverage);
    if (sa <= 0.0f)
        return;
    Rgba& d = m_pixels[static_cast<size_t>(y) * m_width + x];
    const float oa = sa + d.a * (1.0f - sa);
    if (oa <= 0.0f)
    {
        d = Rgba{0, 0, 0, 0};
        return;
    }
    // Each colour counts by its share of the final alpha. Half over half gives oa = 0.75, with 2/3
    // from the new colour and 1/3 from the old. Over an empty pixel the result is exactly the new
    // colour, without a dark fringe.
    d.r = (c.r * sa + d.r * d.a * (1.0f - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1.0f - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1.0f - sa)) / oa;
    d.a = oa;
}

Box Canvas::clip(Box box) const
{
    // An empty box means the whole canvas. The test comes before the clamping on purpose: a box
    // wholly off the canvas, say x from -40 to -10, becomes 0 to -10 and the loops draw nothing.
    if (box.x1 <= box.x0 || box.y1 <= box.y0)
        return {0, 0, m_width, m_height};
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, m_width);
    box.y1 = std::min(box.y1, m_height);
    return box;
}

void Canvas::fill(const Sdf& shape, const Paint& paint, Box box)
{
    box = clip(box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // Smooths the edge over one pixel: distance -0.5 gives full coverage, 0 gives half,
            // and 0.5 or more gives none.
            const float coverage = clamp01(0.5f - shape(px, py));
            if (coverage > 0.0f)
                blend(x, y, paint(px, py), coverage);
        }
}

void Canvas::fill(const Sdf& shape, const Rgba& colour, Box box)
{
    fill(
        shape, [colour](float, float) { return colour; }, box);
}

void Canvas::shadow(const Sdf& shape, const Rgba& colour, float softness, Box box)
{
    box = clip(box);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const float d = shape(x + 0.5f, y + 0.5f);
            // Fades from full at softness inside the edge to nothing at softness outside it. With
            // softness 6, a point 3 inside gives t = 0.75 and coverage 0.84. Softness must be
            // above zero, as it is the divisor.
            const float t = clamp01((softness - d) / (2.0f * softness));
            const float coverage = t * t * (3.0f - 2.0f * t);
            if (coverage > 0.0f)
                blend(x, y, colour, coverage);
        }
}

void Canvas::draw(const Canvas& src, int x, int y, float opacity)
{
    for (int sy = 0; sy < src.m_height; ++sy)
        for (int sx = 0; sx < src.m_width; ++sx)
            blend(x + sx, y + sy, src.pixel(sx, sy), opacity);
}

// Replaces pixels, alpha included. Any pixel that falls outside either canvas is skipped and the
// target keeps what it had.
void Canvas::copyFrom(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const int x = dx + i;
            const int y = dy + j;
            if (x < 0 || y < 0 || x >= m_width || y >= m_height)
                continue;
            if (sx + i < 0 || sy + j < 0 || sx + i >= src.m_width || sy + j >= src.m_height)
                continue;
            setPixel(x, y, src.pixel(sx + i, sy + j));
        }
}

Canvas Canvas::crop(int x, int y, int w, int h) const
{
    // Parts of the rectangle beyond this canvas stay transparent in the result.
    Canvas out(w, h);
    out.copyFrom(*this, x, y, w, h, 0, 0);
    return out;
}

Canvas Canvas::downsample(int factor) const
{
    // The factor must be at least 1. Rows and columns that don't fill a block are dropped: a width
    // of 10 by 4 gives 2.
    Canvas out(m_width / factor, m_height / factor);
    const float n = static_cast<float>(factor * factor);
    for (int y = 0; y < out.m_height; ++y)
        for (int x = 0; x < out.m_width; ++x)
        {
            Rgba sum{0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i)
                {
                    const Rgba& p = pixel(x * factor + i, y * factor + j);
                    // Weighting by alpha keeps empty pixels from darkening the colour. One opaque
                    // red pixel among three empty ones gives pure red at alpha 0.25.
                    sum.r += p.r * p.a;
                    sum.g += p.g * p.a;
                    sum.b += p.b * p.a;
                    sum.a += p.a;
                }
            // A block with no alpha at all would divide by zero, so it keeps the transparent start
            // value.
            if (sum.a > 0.0f)
                out.setPixel(x, y, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n});
        }
    return out;
}

// Spreads edge colours into the transparent pixels around them, leaving alpha at 0, so that a
// filter which mixes neighbours finds the edge colour there instead of black.
void Canvas::bleedEdges(int passes)
{
    for (int pass = 0; pass < passes; ++pass)
    {
        // Reads the old pixels and writes to a copy, so each pass grows the border by exactly one
        // pixel whatever the scan order.
        std::vector<Rgba> next = m_pixels;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                // Visible pixels never change. Pixels bled earlier still have alpha 0, so each
                // pass works them out again.
                if (pixel(x, y).a > 0.0f)
                    continue;
                float r = 0, g = 0, b = 0, w = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                    {
                        const int nx = x + i;
                        const int ny = y + j;
                        if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                            continue;
                        const Rgba& p = pixel(nx, ny);
                        // Colours already bled in an earlier pass carry a tiny
                        // weight so real edges win.
                        const float weight = p.a > 0.0f ? p.a : (p.r + p.g + p.b > 0.0f ? 1e-3f : 0.0f);
                        r += p.r * weight;
                        g += p.g * weight;
                        b += p.b * weight;
                        w += weight;
                    }
                if (w > 0.0f)
                    next[static_cast<size_t>(y) * m_width + x] = Rgba{r / w, g / w, b / w, 0.0f};
            }
        m_pixels.swap(next);
    }
}

std::vector<uint8_t> Canvas::toRgba8() const
{
    std::vector<uint8_t> out(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i)
    {
        out[i * 4 + 0] = toByte(m_pixels[i].r);
        out[i * 4 + 1] = toByte(m_pixels[i].g);
        out[i * 4 + 2] = toByte(m_pixels[i].b);
        out[i * 4 + 3] = toByte(m_pixels[i].a);
    }
    return out;
}

bool Canvas::savePng(const std::string& path) const
{
    // The PNG writer doesn't create folders, so they must exist before it runs.
    if (!makeParentFolders(path))
        return false;
    const std::vector<uint8_t> bytes = toRgba8();
    return stbi_write_png(path.c_str(), m_width, m_height, 4, bytes.data(), m_width * 4) != 0;
}

bool Canvas::loadPng(const std::string& path, Canvas& out)
{
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the image holds; n only receives the original count. On
    // failure out is left untouched.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data)
        return false;
    out = Canvas(w, h);
    for (int i = 0; i < w * h; ++i)
        out.m_pixels[i] = Rgba{data[i * 4] / 255.0f, data[i * 4 + 1] / 255.0f, data[i * 4 + 2] / 255.0f,
                               data[i * 4 + 3] / 255.0f};
    stbi_image_free(data);
    return true;
}

bool makeParentFolders(const std::string& path)
{
    // Starts at 1 to skip a leading slash. For "a/b/c.png" it makes "a", then "a/b", and leaves
    // the last part as the file name.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
    {
        const std::string folder = path.substr(0, pos);
        // A folder that already exists is fine. On any other error it stops, and the folders made
        // so far remain.
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace kestools
