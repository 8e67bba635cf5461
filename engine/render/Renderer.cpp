#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePage.h"

namespace engine {
namespace {

// u_scale is 2 / target size, which maps pixels to clip space: on a target 800 wide, x = 400 gives
// 400 * 2 / 800 - 1 = 0 and x = 800 gives 1.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_scale - vec2(1.0, 1.0), 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// What both fragment shaders declare. The coordinates are high precision where the GPU
// has it: in a 2048-texel shared page a 16-bit float would be off by a texel or more.
const char* const kFragmentHead = R"(
precision mediump float;
uniform sampler2D u_texture;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
)";

// One texture fetch and one multiply per pixel: the whole per-pixel cost of a draw.
const char* const kFragmentShader = R"(
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The same without the vertex colour, for runs whose every vertex is opaque white (most
// sprites): a software rasteriser then neither interpolates the colour nor multiplies by
// it, for the same pixels (the product with 1.0 is exact).
const char* const kUntintedFragmentShader = R"(
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Fixed slots, bound by name before linking in init(), so flush() can set up the vertex layout
// without looking them up.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

// `head` (may be empty) then `body`, as one shader.
GLuint compile(GLenum type, const char* head, const char* body) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {head, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ENGINE_ERROR("Renderer: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Blending off: the source replaces the target, as (ONE, ZERO) would make it.
constexpr BlendFunc kReplace{BlendFunc::ONE, BlendFunc::ZERO};

// The shared vertex shader with `fragment`, attributes bound; 0 (with a log line) when
// either does not compile or they do not link.
GLuint link(const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, "", kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentHead, fragment);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glBindAttribLocation(id, kPosition, "a_position");
    glBindAttribLocation(id, kColor, "a_color");
    glBindAttribLocation(id, kTexCoord, "a_texCoord");
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        ENGINE_ERROR("Renderer: shader program does not link");
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

bool isOpaqueWhite(const QuadVertex& v) {
    return (v.r & v.g & v.b & v.a) == 255;
}

// Multiplies two bytes as fractions of 255, rounding to nearest: 3 * 128 = 384, and (384 + 127) /
// 255 = 2 where plain division gives 1. An alpha of 255 returns c unchanged.
uint8_t mul(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

// Whether a quad of opacity 0 drawn with `blend` leaves every channel of the target as it
// was: its source colour is zero (premultiplied) or weighted by its zero alpha, and the
// destination is kept whole. Such quads are not queued.
bool leavesTargetUnchanged(const BlendFunc& blend, bool premultiplied) {
    bool keepsDestination = blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA;
    // With GL_ONE as source factor, a texture that is not premultiplied still adds its colour at
    // opacity 0, so that quad has to be drawn.
    bool addsNothing = premultiplied || blend.src == GL_ZERO || blend.src == GL_SRC_ALPHA;
    return keepsDestination && addsNothing;
}

// Narrows [a0, a1] of the local rectangle, which samples [t0, t1] of a texture coordinate
// (t1 < t0 when flipped), to where the samples fall inside [lo, hi]; false if none do.
bool narrowTo(float& a0, float& a1, float& t0, float& t1, float lo, float hi) {
    const float first = std::min(t0, t1), last = std::max(t0, t1);
    if (first >= lo && last <= hi) return true;
    if (last <= lo || first >= hi) return false;
    const float n0 = std::clamp(t0, lo, hi), n1 = std::clamp(t1, lo, hi);
    const float perTexel = (a1 - a0) / (t1 - t0);
    const float b0 = a0 + (n0 - t0) * perTexel, b1 = a0 + (n1 - t0) * perTexel;
    a0 = b0;
    a1 = b1;
    t0 = n0;
    t1 = n1;
    return true;
}

// Drops the margins of a quad where its picture is fully transparent, when drawing those
// texels would leave the target as it was: a software rasteriser then neither samples nor
// blends them (pictures of pieces of a whole, drawn at the whole's size, are mostly
// margin). False when nothing of the quad is left to draw.
bool trimToVisible(const Texture& texture, const BlendFunc& blend, Rect& rect, float& u0, float& v0,
                   float& u1, float& v1) {
    if (!texture.hasPremultipliedAlpha() || !leavesTargetUnchanged(blend, true)) return true;
    const std::array<float, 4>& box = texture.visibleBox();
    float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    if (!narrowTo(x0, x1, u0, u1, box[0], box[2]) || !narrowTo(y0, y1, v0, v1, box[1], box[3])) return false;
    rect = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Area of the convex polygon `in` (n corners, n <= 4) clipped to the box [0, w] x [0, h].
double clippedArea(const Vec2* in, int n, const Rect& box) {
    // Sutherland-Hodgman against the four edges: a quad gains at most one corner per edge.
    Vec2 a[8], b[8];
    std::copy(in, in + n, a);
    const float lo[2] = {box.getMinX(), box.getMinY()}, hi[2] = {box.getMaxX(), box.getMaxY()};
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        // Edges 0 to 3 are left, bottom, right and top: the low bit picks the axis, the upper half
        // the maximum side.
        int axis = edge & 1;
        bool upper = edge >= 2;
        float limit = upper ? hi[axis] : lo[axis];
        auto inside = [&](const Vec2& p) {
            float v = axis ? p.y : p.x;
            return upper ? v <= limit : v >= limit;
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Vec2& p = a[i];
            const Vec2& q = a[(i + 1) % n];
            bool pin = inside(p), qin = inside(q);
            if (pin) b[m++] = p;
            if (pin != qin) {
                float pv = axis ? p.y : p.x, qv = axis ? q.y : q.x;
                // One end is inside and the other outside, so qv - pv cannot be zero. For pv =
                // -10, qv = 30 and limit 0, t is 10 / 40 = 0.25.
                float t = (limit - pv) / (qv - pv);
                b[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        n = m;
        std::copy(b, b + m, a);
    }
    // Shoelace sum; its sign depends on the winding, which a mirroring transform reverses, hence
    // the absolute value. A polygon clipped away entirely has n = 0 and area 0.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& p = a[i];
        const Vec2& q = a[(i + 1) % n];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::fabs(twice) / 2;
}

// Every renderer made, so that a texture going away can flush the ones that queue it.
// Never destroyed: textures held by static caches go after every other static.
std::vector<Renderer*>& liveRenderers() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}

}  // namespace

Renderer::Renderer() {
    liveRenderers().push_back(this);
}

Renderer::~Renderer() {
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (ready_ && glContextGeneration() != 0) {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        for (const Program& program : programs_) glDeleteProgram(program.id);
    }
    if (white_) white_->release();
}

Renderer* Renderer::current() {
    return Director::exists() ? Director::instance().getRenderer() : nullptr;
}

void Renderer::flushUsesOf(unsigned name) {
    if (name == 0) return;
    for (Renderer* renderer : liveRenderers())
        if (renderer->queues(name)) renderer->flush();
}

bool Renderer::queues(unsigned name) const {
    for (const Command& c : commands_)
        if (c.texture == name) return true;
    return false;
}

bool Renderer::init(int surfaceWidth, int surfaceHeight) {
    if (glContextGeneration() == 0) {
        ENGINE_ERROR("Renderer: no GL context");
        return false;
    }
    GLuint tinted = link(kFragmentShader), untinted = tinted ? link(kUntintedFragmentShader) : 0;
    if (!untinted) {
        glDeleteProgram(tinted);
        return false;
    }
    programs_[kTinted] = {tinted, glGetUniformLocation(tinted, "u_scale")};
    programs_[kUntinted] = {untinted, glGetUniformLocation(untinted, "u_scale")};
    for (const Program& program : programs_) {
        glUseProgram(program.id);
        glUniform1i(glGetUniformLocation(program.id, "u_texture"), 0);
    }
    used_ = kUntinted;
    glActiveTexture(GL_TEXTURE0);

    std::vector<uint16_t> indices(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        uint16_t v = uint16_t(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = v;
        i[1] = uint16_t(v + 1);
        i[2] = uint16_t(v + 2);
        i[3] = uint16_t(v + 2);
        i[4] = uint16_t(v + 1);
        i[5] = uint16_t(v + 3);
    }
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    vertices_.reserve(4096);
    commands_.reserve(256);

    white_ = Texture::createSolid(1, 1, {255, 255, 255, 255});
    white_->retain();
    setSurfaceSize(surfaceWidth, surfaceHeight);
    ready_ = true;
    return true;
}

// Only stores the size; the viewport and scale follow at the next applyTarget(), which
// beginFrame() calls.
void Renderer::setSurfaceSize(int width, int height) {
    surfaceW_ = width;
    surfaceH_ = height;
}

void Renderer::setScreenRect(int x, int y, int width, int height) {
    flush();
    screen_ = {x, y, std::max(0, width), std::max(0, height)};
    if (ready_ && targets_.empty()) {
        applyTarget();
        applyScissor();
    }
}

bool Renderer::isScaledToScreen() const {
    return screen_.width > 0 &&
           (screen_.x != 0 || screen_.y != 0 || screen_.width != surfaceW_ || screen_.height != surfaceH_);
}

void Renderer::beginFrame() {
    frame_ = {};
    if (!ready_) return;
    vertices_.clear();
    commands_.clear();
    targets_.clear();
    scissors_.clear();
    setColorMask(true, true, true, true);
    applyTarget();
    applyScissor();
    if (isScaledToScreen()) {
        // The bars around the letterboxed picture; then the picture's own rectangle.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(screen_.x, screen_.y, screen_.width, screen_.height);
    }
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (isScaledToScreen()) applyScissor();
}

void Renderer::endFrame() {
    flush();
}

void Renderer::applyTarget() {
    GLuint fb = targets_.empty() ? 0 : targets_.back().framebuffer;
    int w = targets_.empty() ? surfaceW_ : targets_.back().width;
    int h = targets_.empty() ? surfaceH_ : targets_.back().height;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    if (targets_.empty() && isScaledToScreen())
        glViewport(screen_.x, screen_.y, screen_.width, screen_.height);
    else
        glViewport(0, 0, w, h);
    for (const Program& program : programs_) {
        glUseProgram(program.id);
        glUniform2f(program.uScale, w > 0 ? 2.0f / float(w) : 0, h > 0 ? 2.0f / float(h) : 0);
    }
    used_ = kUntinted;
}

void Renderer::scissorOnScreen(const Rect& world) const {
    float kx = float(screen_.width) / float(std::max(1, surfaceW_));
    float ky = float(screen_.height) / float(std::max(1, surfaceH_));
    int x0 = screen_.x + int(std::floor(world.getMinX() * kx));
    int y0 = screen_.y + int(std::floor(world.getMinY() * ky));
    int x1 = screen_.x + int(std::ceil(world.getMaxX() * kx));
    int y1 = screen_.y + int(std::ceil(world.getMaxY() * ky));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Renderer::applyScissor() {
    if (scissors_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = scissors_.back();
    glEnable(GL_SCISSOR_TEST);
    if (targets_.empty() && isScaledToScreen()) {
        scissorOnScreen(r);
        return;
    }
    int x0 = int(std::floor(r.getMinX())), y0 = int(std::floor(r.getMinY()));
    int x1 = int(std::ceil(r.getMaxX())), y1 = int(std::ceil(r.getMaxY()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Renderer::applyBlend(const BlendFunc& blend) {
    if (blend == appliedBlend_) return;
    appliedBlend_ = blend;
    // The target's alpha is composited "over" whenever the colour factor is source alpha,
    // so that drawing into a transparent render target leaves a usable alpha.
    if (blend == kReplace) {
        glDisable(GL_BLEND);
        return;
    }
    GLenum srcAlpha = blend.src == GL_SRC_ALPHA ? GL_ONE : blend.src;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(blend.src, blend.dst, srcAlpha, blend.dst);
}

void Renderer::drawQuad(Texture* texture, const QuadVertex quad[4], const BlendFunc& blend) {
    if (!ready_) return;
    if (vertices_.size() >= kMaxQuads * 4) flush();
    if (!texture) texture = white_;
    const bool plain = texture == white_, inPage = texture->isInPage();
    unsigned name = texture->getName();
    // The quad joins the current run when it has the run's texture and blend: pictures of
    // one shared page share its texture, and plain colour is drawn from a page's white
    // block, so a run of plain colour before a page's pictures becomes that page's run.
    Command* run = commands_.empty() ? nullptr : &commands_.back();
    bool joins = run && run->blend == blend && (run->texture == name || (plain && run->page));
    if (!joins && run && run->blend == blend && run->plain && inPage) {
        moveToPage(*run, name);
        joins = true;
    }
    if (!joins) {
        commands_.push_back({name, blend, vertices_.size() / 4, 0, inPage, plain, false});
        run = &commands_.back();
    }
    ++run->quads;
    run->tinted = run->tinted || !isOpaqueWhite(quad[0]) || !isOpaqueWhite(quad[1]) ||
                  !isOpaqueWhite(quad[2]) || !isOpaqueWhite(quad[3]);
    vertices_.insert(vertices_.end(), quad, quad + 4);
    if (plain && run->page) {
        for (auto v = vertices_.end() - 4; v != vertices_.end(); ++v) {
            v->u = TexturePage::kWhiteU;
            v->v = TexturePage::kWhiteV;
        }
    } else if (inPage) {
        const Texture::PageMapping& m = texture->getPageMapping();
        for (auto v = vertices_.end() - 4; v != vertices_.end(); ++v) {
            v->u = v->u * m.su + m.ou;
            v->v = v->v * m.sv + m.ov;
        }
    }
    if (countCoverage_) countCoverage(quad);
}

void Renderer::moveToPage(Command& run, unsigned name) {
    run.texture = name;
    run.page = true;
    run.plain = false;
    auto first = vertices_.begin() + std::ptrdiff_t(run.firstQuad * 4);
    for (auto v = first; v != first + std::ptrdiff_t(run.quads * 4); ++v) {
        v->u = TexturePage::kWhiteU;
        v->v = TexturePage::kWhiteV;
    }
}

// Adds the quad's visible area to the statistics. Overlapping quads each count in full, so the sum
// can exceed the target's area.
void Renderer::countCoverage(const QuadVertex quad[4]) {
    int w = targets_.empty() ? surfaceW_ : targets_.back().width;
    int h = targets_.empty() ? surfaceH_ : targets_.back().height;
    Rect box(0, 0, float(w), float(h));
    if (!scissors_.empty()) {
        const Rect& s = scissors_.back();
        float x0 = std::max(0.0f, s.getMinX()), y0 = std::max(0.0f, s.getMinY());
        float x1 = std::min(float(w), s.getMaxX()), y1 = std::min(float(h), s.getMaxY());
        box = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    // Corners in order around the quad: bottom-left, bottom-right, top-right, top-left.
    const Vec2 corners[4] = {
        {quad[0].x, quad[0].y}, {quad[1].x, quad[1].y}, {quad[3].x, quad[3].y}, {quad[2].x, quad[2].y}};
    // In drawing order the outline would cross itself and a unit square would come out as area 0.
    double area = clippedArea(corners, 4, box);
    frame_.coveredPixels += area;
    total_.coveredPixels += area;
}

void Renderer::drawSolidRect(const AffineTransform& t, const Rect& rect, const Color4B& color,
                             const BlendFunc& blend) {
    drawTexturedRect(white_, t, rect, 0, 0, 1, 1, color, blend);
}

void Renderer::drawTexturedRect(Texture* texture, const AffineTransform& t, const Rect& localRect, float u0,
                                float v0, float u1, float v1, const Color4B& color, const BlendFunc& blend) {
    if (!texture) texture = white_;
    if (color.a == 0 && leavesTargetUnchanged(blend, texture->hasPremultipliedAlpha())) return;
    Rect rect = localRect;
    if (trimMargins_ && texture != white_ && !trimToVisible(*texture, blend, rect, u0, v0, u1, v1)) return;
    Color4B c = color;
    if (texture->hasPremultipliedAlpha()) c = {mul(c.r, c.a), mul(c.g, c.a), mul(c.b, c.a), c.a};
    Vec2 p0 = t.apply({rect.getMinX(), rect.getMinY()});
    Vec2 p1 = t.apply({rect.getMaxX(), rect.getMinY()});
    Vec2 p2 = t.apply({rect.getMinX(), rect.getMaxY()});
    Vec2 p3 = t.apply({rect.getMaxX(), rect.getMaxY()});
    // A large opaque picture at full opacity drawn "over" replaces what is below it: with
    // blending off a software rasteriser need not read the target, and drops the work
    // queued for what the picture hides. Only large ones (backgrounds): a change of blend
    // splits the run, which costs more than blending a small picture. Pictures in a shared
    // page and plain colour stay blended, so that they keep joining the page's run.
    BlendFunc b = blend;
    if (color.a == 255 && blend == BlendFunc{} && texture != white_ && !texture->isInPage() &&
        coversLargePart(p0, p1, p2) && texture->isOpaque())
        b = kReplace;
    QuadVertex q[4] = {{p0.x, p0.y, c.r, c.g, c.b, c.a, u0, v0},
                       {p1.x, p1.y, c.r, c.g, c.b, c.a, u1, v0},
                       {p2.x, p2.y, c.r, c.g, c.b, c.a, u0, v1},
                       {p3.x, p3.y, c.r, c.g, c.b, c.a, u1, v1}};
    drawQuad(texture, q, b);
}

bool Renderer::coversLargePart(const Vec2& p0, const Vec2& p1, const Vec2& p2) const {
    int w = targets_.empty() ? surfaceW_ : targets_.back().width;
    int h = targets_.empty() ? surfaceH_ : targets_.back().height;
    // The parallelogram's area against a sixteenth of the target's.
    float area = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x));
    return area * 16 >= float(w) * float(h);
}

void Renderer::flush() {
    if (!ready_ || vertices_.empty()) {
        vertices_.clear();
        commands_.clear();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Orphan the buffer (only the size needed) so the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(QuadVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    // Uploads since the last flush bound their own textures.
    bound_ = 0xFFFFFFFFu;
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(programs_[used_].id);
    for (const Command& c : commands_) {
        const int program = c.tinted ? kTinted : kUntinted;
        if (program != used_) {
            glUseProgram(programs_[program].id);
            used_ = program;
        }
        if (c.texture != bound_) {
            glBindTexture(GL_TEXTURE_2D, c.texture);
            bound_ = c.texture;
            ++frame_.textureBinds;
            ++total_.textureBinds;
        }
        applyBlend(c.blend);
        glDrawElements(GL_TRIANGLES, GLsizei(c.quads * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(c.firstQuad * 6 * sizeof(uint16_t)));
        ++frame_.drawCalls;
        ++total_.drawCalls;
        frame_.quads += unsigned(c.quads);
        total_.quads += unsigned(c.quads);
    }
    vertices_.clear();
    commands_.clear();
}

void Renderer::setColorMask(bool red, bool green, bool blue, bool alpha) {
    bool m[4] = {red, green, blue, alpha};
    // An unchanged mask returns early, which keeps the current batch whole.
    if (std::equal(m, m + 4, colorMask_)) return;
    flush();
    std::copy(m, m + 4, colorMask_);
    if (ready_) glColorMask(red, green, blue, alpha);
}

void Renderer::pushScissor(const Rect& worldRect) {
    flush();
    Rect r = worldRect;
    if (!scissors_.empty()) {
        const Rect& top = scissors_.back();
        // A nested box can only shrink the outer one: 50 to 150 inside 0 to 100 leaves 50 to 100.
        // Boxes that do not meet get size 0, not a negative one.
        float x0 = std::max(r.getMinX(), top.getMinX()), y0 = std::max(r.getMinY(), top.getMinY());
        float x1 = std::min(r.getMaxX(), top.getMaxX()), y1 = std::min(r.getMaxY(), top.getMaxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    scissors_.push_back(r);
    if (ready_) applyScissor();
}

void Renderer::popScissor() {
    if (scissors_.empty()) return;
    flush();
    scissors_.pop_back();
    if (ready_) applyScissor();
}

void Renderer::pushTarget(unsigned framebuffer, int width, int height) {
    flush();
    targets_.push_back({framebuffer, width, height, {}});
    // The outer scissor boxes are parked in the new entry, so the target starts unclipped by boxes
    // meant for another surface.
    std::swap(targets_.back().scissors, scissors_);
    if (!ready_) return;
    applyTarget();
    applyScissor();
}

void Renderer::popTarget() {
    if (targets_.empty()) return;
    flush();
    // Brings the outer boxes back; those still open in this target move into the entry and vanish
    // with it.
    std::swap(targets_.back().scissors, scissors_);
    targets_.pop_back();
    if (!ready_) return;
    applyTarget();
    applyScissor();
}

void Renderer::clear(const Color4F& color) {
    if (!ready_) return;
    flush();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool scissor = !scissors_.empty();
    // On a letterboxed window only the surface's picture is the surface.
    bool onScreen = targets_.empty() && isScaledToScreen();
    if (onScreen) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(screen_.x, screen_.y, screen_.width, screen_.height);
    } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
    if (onScreen)
        applyScissor();
    else if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

}  // namespace engine
