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

namespace engine {
namespace {

// The vertex shader; with several units it also passes on which unit a quad samples.
std::string vertexShader(int units) {
    std::string multi = units > 1 ? "1" : "0";
    return "#define MULTI " + multi + R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_texCoord;
#if MULTI
attribute float a_unit;
varying float v_unit;
#endif
void main() {
    gl_Position = vec4(a_position * u_scale - vec2(1.0, 1.0), 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
#if MULTI
    v_unit = a_unit;
#endif
}
)";
}

// One draw call samples up to kUnits textures: each quad says which unit holds its own.
std::string fragmentShader(int units) {
    std::string src = "precision mediump float;\n";
    if (units == 1)
        return src +
               "uniform sampler2D u_texture0;\nvarying vec4 v_color;\nvarying vec2 v_texCoord;\n"
               "void main() {\n    gl_FragColor = texture2D(u_texture0, v_texCoord) * v_color;\n}\n";
    for (int i = 0; i < units; ++i) src += "uniform sampler2D u_texture" + std::to_string(i) + ";\n";
    src +=
        "varying vec4 v_color;\nvarying vec2 v_texCoord;\nvarying float v_unit;\nvoid main() {\n"
        "    vec4 c;\n";
    for (int i = 0; i < units; ++i) {
        src += i == 0 ? "    if" : "    else if";
        src += " (v_unit < " + std::to_string(i) + ".5) c = texture2D(u_texture" + std::to_string(i) +
               ", v_texCoord);\n";
    }
    src += "    else c = vec4(0.0);\n    gl_FragColor = c * v_color;\n}\n";
    return src;
}

enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2, kUnit = 3 };

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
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

uint8_t mul(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (ready_ && glContextGeneration() != 0) {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        for (Program& p : programs_) glDeleteProgram(p.id);
    }
    if (white_) white_->release();
}

Renderer* Renderer::current() {
    return Director::exists() ? Director::instance().getRenderer() : nullptr;
}

bool Renderer::buildProgram(Program& program, int units) {
    std::string vertex = vertexShader(units);
    GLuint vs = compile(GL_VERTEX_SHADER, vertex.c_str());
    std::string fragment = fragmentShader(units);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment.c_str());
    if (!vs || !fs) return false;
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glBindAttribLocation(id, kPosition, "a_position");
    glBindAttribLocation(id, kColor, "a_color");
    glBindAttribLocation(id, kTexCoord, "a_texCoord");
    glBindAttribLocation(id, kUnit, "a_unit");
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        ENGINE_ERROR("Renderer: shader program does not link");
        glDeleteProgram(id);
        return false;
    }
    program.id = id;
    program.units = units;
    program.uScale = glGetUniformLocation(id, "u_scale");
    glUseProgram(id);
    for (int i = 0; i < units; ++i)
        glUniform1i(glGetUniformLocation(id, ("u_texture" + std::to_string(i)).c_str()), i);
    return true;
}

bool Renderer::init(int surfaceWidth, int surfaceHeight) {
    if (glContextGeneration() == 0) {
        ENGINE_ERROR("Renderer: no GL context");
        return false;
    }
    GLint maxUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &maxUnits);
    units_ = std::clamp(int(maxUnits), 1, int(kMaxUnits));
    // A one-texture program for runs of a single texture, and one that picks among several.
    if (!buildProgram(programs_[0], 1) || !buildProgram(programs_[1], units_)) return false;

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

void Renderer::setSurfaceSize(int width, int height) {
    surfaceW_ = width;
    surfaceH_ = height;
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
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::endFrame() {
    flush();
}

void Renderer::applyTarget() {
    GLuint fb = targets_.empty() ? 0 : targets_.back().framebuffer;
    int w = targets_.empty() ? surfaceW_ : targets_.back().width;
    int h = targets_.empty() ? surfaceH_ : targets_.back().height;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glViewport(0, 0, w, h);
    for (Program& p : programs_) {
        glUseProgram(p.id);
        glUniform2f(p.uScale, w > 0 ? 2.0f / float(w) : 0, h > 0 ? 2.0f / float(h) : 0);
    }
    usedProgram_ = programs_[1].id;
}

void Renderer::applyScissor() {
    if (scissors_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = scissors_.back();
    glEnable(GL_SCISSOR_TEST);
    int x0 = int(std::floor(r.getMinX())), y0 = int(std::floor(r.getMinY()));
    int x1 = int(std::ceil(r.getMaxX())), y1 = int(std::ceil(r.getMaxY()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Renderer::applyBlend(const BlendFunc& blend) {
    if (blend == appliedBlend_) return;
    appliedBlend_ = blend;
    // The target's alpha is composited "over" whenever the colour factor is source alpha,
    // so that drawing into a transparent render target leaves a usable alpha.
    GLenum srcAlpha = blend.src == GL_SRC_ALPHA ? GL_ONE : blend.src;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(blend.src, blend.dst, srcAlpha, blend.dst);
}

void Renderer::drawQuad(Texture* texture, const QuadVertex quad[4], const BlendFunc& blend) {
    if (!ready_) return;
    if (vertices_.size() >= kMaxQuads * 4) flush();
    unsigned name = (texture ? texture : white_)->getName();
    // The quad joins the current run when the blend matches and its texture is, or can be
    // put, on one of the run's units.
    int unit = -1;
    if (!commands_.empty() && commands_.back().blend == blend) {
        Command& c = commands_.back();
        if (c.textures[lastUnit_] == name) {
            unit = lastUnit_;
        } else {
            for (int i = 0; i < c.units && unit < 0; ++i)
                if (c.textures[i] == name) unit = i;
            if (unit < 0 && c.units < units_) {
                unit = c.units++;
                c.textures[unit] = name;
            }
        }
    }
    if (unit < 0) {
        Command c{};
        c.textures[0] = name;
        c.units = 1;
        c.blend = blend;
        c.firstQuad = vertices_.size() / 4;
        commands_.push_back(c);
        unit = 0;
    }
    lastUnit_ = unit;
    ++commands_.back().quads;
    std::size_t at = vertices_.size();
    vertices_.resize(at + 4);
    GpuVertex* out = &vertices_[at];
    uint8_t u = uint8_t(unit);
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& q = quad[i];
        out[i] = {q.x, q.y, q.r, q.g, q.b, q.a, q.u, q.v, u, {0, 0, 0}};
    }
}

void Renderer::drawSolidRect(const AffineTransform& t, const Rect& rect, const Color4B& color,
                             const BlendFunc& blend) {
    drawTexturedRect(white_, t, rect, 0, 0, 1, 1, color, blend);
}

void Renderer::drawTexturedRect(Texture* texture, const AffineTransform& t, const Rect& rect, float u0,
                                float v0, float u1, float v1, const Color4B& color, const BlendFunc& blend) {
    if (!texture) texture = white_;
    Color4B c = color;
    if (texture->hasPremultipliedAlpha()) c = {mul(c.r, c.a), mul(c.g, c.a), mul(c.b, c.a), c.a};
    Vec2 p0 = t.apply({rect.getMinX(), rect.getMinY()});
    Vec2 p1 = t.apply({rect.getMaxX(), rect.getMinY()});
    Vec2 p2 = t.apply({rect.getMinX(), rect.getMaxY()});
    Vec2 p3 = t.apply({rect.getMaxX(), rect.getMaxY()});
    QuadVertex q[4] = {{p0.x, p0.y, c.r, c.g, c.b, c.a, u0, v0},
                       {p1.x, p1.y, c.r, c.g, c.b, c.a, u1, v0},
                       {p2.x, p2.y, c.r, c.g, c.b, c.a, u0, v1},
                       {p3.x, p3.y, c.r, c.g, c.b, c.a, u1, v1}};
    drawQuad(texture, q, blend);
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
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GpuVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kUnit);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glVertexAttribPointer(kUnit, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, unit)));
    // Uploads since the last flush bound their own textures.
    std::fill(std::begin(bound_), std::end(bound_), 0xFFFFFFFFu);
    for (const Command& c : commands_) {
        for (int i = 0; i < c.units; ++i) {
            if (c.textures[i] == bound_[i]) continue;
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, c.textures[i]);
            bound_[i] = c.textures[i];
        }
        applyBlend(c.blend);
        GLuint program = programs_[c.units > 1 ? 1 : 0].id;
        if (program != usedProgram_) {
            glUseProgram(program);
            usedProgram_ = program;
        }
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
    std::swap(targets_.back().scissors, scissors_);
    if (!ready_) return;
    applyTarget();
    applyScissor();
}

void Renderer::popTarget() {
    if (targets_.empty()) return;
    flush();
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
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace engine
