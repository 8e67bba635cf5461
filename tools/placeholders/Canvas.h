/*
 * Keeps one row-major RGBA byte buffer that starts fully transparent and paints shapes into it. A
 * shape is given as a distance function, negative inside, which shape() samples at pixel centres
 * and turns into coverage. Coverage then goes to blend(), which composites, or to erase(), which
 * thins alpha; both check bounds, so callers may draw past the edges. Later calls lie over earlier
 * ones, so outlines go down before their fills. The result is read through pixels().
 */
#pragma once
// A small software canvas for drawing placeholder pictures: straight-alpha RGBA, image
// coordinates (origin top-left, y down), anti-aliased shapes composited "over".
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace placeholders {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    // k is the share of each channel that is kept, so it must stay within 0..1 for the byte casts;
    // alpha is untouched.
    Rgba darker(float k = 0.65f) const { return {uint8_t(r * k), uint8_t(g * k), uint8_t(b * k), a}; }
    // k moves each channel towards 255: 90 at 0.5 gives 90 + 82.5, cut to 172.
    Rgba lighter(float k = 0.5f) const {
        return {uint8_t(r + (255 - r) * k), uint8_t(g + (255 - g) * k), uint8_t(b + (255 - b) * k), a};
    }
    Rgba withAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};

class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * h * 4, 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }

    // Blends `c` with coverage `cov` (0..1) into pixel (x, y).
    void blend(int x, int y, Rgba c, float cov) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || cov <= 0) return;
        uint8_t* p = &px_[(std::size_t(y) * w_ + x) * 4];
        float sa = c.a / 255.0f * std::min(cov, 1.0f), da = p[3] / 255.0f;
        // Dividing by oa below keeps the stored colour unpremultiplied: half coverage of an opaque
        // colour on an empty pixel stores the full colour with alpha 128.
        float oa = sa + da * (1 - sa);
        if (oa <= 0) return;
        auto mix = [&](uint8_t s, uint8_t d) { return uint8_t((s * sa + d * da * (1 - sa)) / oa + 0.5f); };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = uint8_t(oa * 255 + 0.5f);
    }
    // Lowers alpha to make holes (coverage 1 = fully transparent).
    void erase(int x, int y, float cov) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || cov <= 0) return;
        uint8_t* p = &px_[(std::size_t(y) * w_ + x) * 4];
        // The colour bytes stay, but a later blend() over alpha 0 gives them no weight.
        p[3] = uint8_t(p[3] * (1 - std::min(cov, 1.0f)));
    }

    // Signed-distance shapes: coverage from distance, 1 px soft edge.
    template <class Dist>
    void shape(float x0, float y0, float x1, float y1, Rgba c, Dist dist, bool eraseMode = false) {
        int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
        int ix1 = std::min(w_ - 1, int(std::ceil(x1)) + 1), iy1 = std::min(h_ - 1, int(std::ceil(y1)) + 1);
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                float d = dist(float(x) + 0.5f, float(y) + 0.5f);
                // d = -0.5 gives full coverage, 0 gives half and 0.5 none, so a pixel-aligned
                // straight edge stays sharp.
                float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (eraseMode)
                    erase(x, y, cov);
                else
                    blend(x, y, c, cov);
            }
    }
    void ellipse(float cx, float cy, float rx, float ry, Rgba c, bool eraseMode = false) {
        if (rx <= 0 || ry <= 0) return;
        shape(
            cx - rx, cy - ry, cx + rx, cy + ry, c,
            [=](float x, float y) {
                float nx = (x - cx) / rx, ny = (y - cy) / ry;
                float k = std::sqrt(nx * nx + ny * ny);
                // Exact for a circle; along the longer axis of an ellipse it reads small, so the
                // edge there is softer.
                return (k - 1) * std::min(rx, ry);
            },
            eraseMode);
    }
    void roundRect(float x, float y, float w, float h, float r, Rgba c, bool eraseMode = false) {
        // An oversized r is cut to half the shorter side, which gives a pill and keeps hx and hy
        // from going negative.
        r = std::min({r, w / 2, h / 2});
        float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - r, hy = h / 2 - r;
        shape(
            x, y, x + w, y + h, c,
            [=](float px, float py) {
                float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            eraseMode);
    }
    void rect(float x, float y, float w, float h, Rgba c) { roundRect(x, y, w, h, 0, c); }
    // A thick segment with round ends.
    void line(float ax, float ay, float bx, float by, float thickness, Rgba c) {
        float t = thickness / 2;
        shape(std::min(ax, bx) - t, std::min(ay, by) - t, std::max(ax, bx) + t, std::max(ay, by) + t, c,
              [=](float px, float py) {
                  float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
                  float len2 = vx * vx + vy * vy;
                  // Equal end points give length 0; k = 0 then avoids the division and draws a
                  // dot.
                  float k = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0;
                  float dx = wx - k * vx, dy = wy - k * vy;
                  return std::sqrt(dx * dx + dy * dy) - t;
              });
    }
    // A filled shape with a darker outline of `outline` px.
    void outlinedEllipse(float cx, float cy, float rx, float ry, Rgba c, float outline = 2) {
        ellipse(cx, cy, rx, ry, c.darker());
        // A radius no larger than the outline makes ellipse() return, leaving just the dark disc.
        ellipse(cx, cy, rx - outline, ry - outline, c);
    }
    void outlinedRoundRect(float x, float y, float w, float h, float r, Rgba c, float outline = 2) {
        roundRect(x, y, w, h, r, c.darker());
        // Taking the outline off the radius too keeps the band even round the corners.
        roundRect(x + outline, y + outline, w - 2 * outline, h - 2 * outline, std::max(0.0f, r - outline), c);
    }
    void star(float cx, float cy, float r, Rgba c) {
        for (int i = 0; i < 5; ++i) {
            // The -90 degree start points the first arm up, as y runs down.
            float a = float(i) * 2 * 3.14159f / 5 - 3.14159f / 2;
            line(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), r * 0.45f, c);
        }
        ellipse(cx, cy, r * 0.4f, r * 0.4f, c);
    }
    // UTF-8 text centred on (cx, cy), shrunk to fit `maxWidth`.
    void text(const std::string& s, float cx, float cy, int size, Rgba c, float maxWidth,
              const std::string& font);

  private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

}  // namespace placeholders
