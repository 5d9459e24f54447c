#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestools
{

// Straight (not premultiplied) colour with components 0..1.
struct Rgba
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static Rgba hex(uint32_t rgb, float alpha = 1.0f);
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba lighten(const Rgba& c, float amount);
Rgba darken(const Rgba& c, float amount);

// Signed distance in pixels from a point to a shape: negative inside.
using Sdf = std::function<float(float x, float y)>;
// Colour of a shape at a point, for gradients and patterns.
using Paint = std::function<Rgba(float x, float y)>;

struct Box
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0; // exclusive
    int y1 = 0; // exclusive
};

// An RGBA float picture that the painters draw into with anti-aliased
// shapes; saved as 8-bit PNG.
class Canvas
{
  public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    Rgba pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    void setPixel(int x, int y, const Rgba& c) { m_pixels[static_cast<size_t>(y) * m_width + x] = c; }

    void clear(const Rgba& c);
    // Composites colour c with the given coverage (0..1) over the pixel.
    void blend(int x, int y, const Rgba& c, float coverage);
    // Fills a shape with a paint, one-pixel anti-aliased edge; only pixels
    // inside the box are visited (the whole canvas when the box is empty).
    void fill(const Sdf& shape, const Paint& paint, Box box = {});
    void fill(const Sdf& shape, const Rgba& colour, Box box = {});
    // A soft shadow: the shape's coverage blurred by distance.
    void shadow(const Sdf& shape, const Rgba& colour, float softness, Box box = {});
    // Paints src over this canvas with its top left corner at (x, y).
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    // Copies a rectangle of src into this canvas without blending.
    void copyFrom(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
    Canvas crop(int x, int y, int w, int h) const;
    // Halves the size by averaging 2x2 blocks (alpha weighted).
    Canvas downsample(int factor) const;

    // Gives fully transparent pixels the colour of an opaque neighbour, so
    // bilinear filtering does not pull dark fringes into the edges.
    void bleedEdges(int passes);

    std::vector<uint8_t> toRgba8() const;
    bool savePng(const std::string& path) const;
    static bool loadPng(const std::string& path, Canvas& out);

  private:
    Box clip(Box box) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<Rgba> m_pixels;
};

// Creates every folder of the path's parent chain.
bool makeParentFolders(const std::string& path);

} // namespace kestools
