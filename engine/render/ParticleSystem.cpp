/*
 * Simulates and draws a particle emitter whose settings come from an XML property list. create()
 * reads the file and passes the text to createWithContents(), where initWithXml() fills in the
 * settings, picks a texture and sizes the particle pool. Each update() first emits what the rate
 * allows, then ages and moves the particles; draw() turns each live one into a textured quad. The
 * live particles occupy the first count_ slots of the pool, a rule that emit(), update() and
 * draw() share.
 */
#include "engine/render/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
float rad(float deg) {
    return deg * kPi / 180.0f;
}

// The texture of last resort, built on first use and retained so that it stays for later systems.
Texture* softDot() {
    static Texture* dot = [] {
        const int s = 32;
        std::vector<uint8_t> px(s * s * 4, 255);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                float dx = (float(x) + 0.5f - s / 2.0f) / (s / 2.0f),
                      dy = (float(y) + 0.5f - s / 2.0f) / (s / 2.0f);
                // Alpha falls evenly from the centre to zero at 16 pixels. Pixel (15, 15) is about
                // 0.04 of the radius away and gets 243; the corners lie beyond the radius and are
                // clamped to 0.
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                px[(y * s + x) * 4 + 3] = uint8_t(a * 255);
            }
        Texture* t = Texture::createWithPixels(px.data(), s, s);
        t->retain();
        return t;
    }();
    return dot;
}

bool readText(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[16384];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() < (8u << 20)) out.append(buf, n);
    std::fclose(f);
    return true;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

// Collects 6 bits per character and emits a byte whenever 8 are ready. "TW" gives 19 and 22, so 12
// bits are held: the upper 8 are 0x4D, and 4 wait for the next character. Blanks and line breaks
// are skipped, '=' ends the data and any other character fails the call.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=')
            break;
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        // acc is never cleared: old bits move out at the top, and the cast to uint8_t below cuts
        // off those already used.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    return true;
}

// Unpacks gzip or zlib data, told apart by the first two bytes. It succeeds only when the end of
// the stream is reached within the limit, so cut-off or damaged input gives false, though out may
// then hold a part.
bool inflateBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::size_t limit) {
    out.clear();
    if (in.size() < 2) return false;
    bool gzip = in[0] == 0x1F && in[1] == 0x8B;
    // A zlib header names method 8 in its low four bits, and its two bytes read as one number are
    // a multiple of 31: 0x789C is 30876, or 31 * 996.
    bool zlib = (in[0] & 0x0F) == 8 && ((unsigned(in[0]) << 8) | in[1]) % 31 == 0;
    if (!gzip && !zlib) return false;
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper.
    if (inflateInit2(&zs, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    uint8_t buf[16384];
    int rc;
    // A full output buffer may mean that more is waiting inside zlib, so the loop goes on then
    // even with no input left.
    do {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Checked after the append, so out can pass the limit by up to one buffer before the loop
        // stops. Replacing rc makes the function report failure.
        if (out.size() > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
    } while (rc != Z_STREAM_END && (zs.avail_in > 0 || zs.avail_out == 0));
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

ParticleSystem::ParticleSystem() {
    anchor_ = {0.5f, 0.5f};
    blend_ = {BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::string path = resolveAssetPath(plistFile);
    std::string xml;
    if (path.empty() || !readText(path, xml)) {
        ENGINE_WARN("ParticleSystem: cannot read \"%s\"; the system stays empty", plistFile.c_str());
        xml.clear();
    }
    return createWithContents(xml, plistFile);
}

ParticleSystem* ParticleSystem::createWithContents(const std::string& xml, const std::string& name) {
    ParticleSystem* ps = new (std::nothrow) ParticleSystem();
    if (!ps) return nullptr;
    ps->loaded_ = !xml.empty() && ps->initWithXml(xml, name);
    // A description that cannot be used still gives a node, so callers get null only when memory
    // runs out. loaded_ then keeps update() and resetSystem() from doing anything.
    if (!ps->loaded_) {
        if (!xml.empty()) ENGINE_WARN("ParticleSystem: \"%s\" is not a usable description", name.c_str());
        ps->maxParticles_ = 0;
        ps->active_ = false;
    }
    ps->scheduleUpdate();
    ps->autorelease();
    return ps;
}

bool ParticleSystem::initWithXml(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return false;
    std::map<std::string, pugi::xml_node> values;
    // In a property list each key is followed by its value as the next sibling. A key that occurs
    // twice keeps the later value.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (v) values[k.text().get()] = v;
    }
    // Booleans are elements without text, so they are told by their tag. A missing key or a value
    // that is not finite gives the fallback.
    auto num = [&](const char* key, float fallback = 0) {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        std::string tag = it->second.name();
        if (tag == "true") return 1.0f;
        if (tag == "false") return 0.0f;
        float v = it->second.text().as_float(fallback);
        return std::isfinite(v) ? v : fallback;
    };
    auto str = [&](const char* key) {
        auto it = values.find(key);
        return it == values.end() ? std::string() : std::string(it->second.text().get());
    };
    maxParticles_ = std::clamp(int(num("maxParticles")), 0, kMaxParticlesCap);
    if (maxParticles_ == 0) return false;
    // update() ends the emission only for a duration of zero or more.
    duration_ = num("duration", kDurationInfinity);
    mode_ = int(num("emitterType")) == 1 ? Mode::Radius : Mode::Gravity;
    int pt = int(num("positionType", 0));
    positionType_ = pt == 1 ? PositionType::Relative : pt == 2 ? PositionType::Grouped : PositionType::Free;
    angle_ = num("angle");
    angleVar_ = num("angleVariance");
    life_ = std::max(0.0f, num("particleLifespan", 1));
    lifeVar_ = num("particleLifespanVariance");
    startSize_ = num("startParticleSize");
    startSizeVar_ = num("startParticleSizeVariance");
    // A negative finish size, which is also the default, makes emit() keep the start size.
    endSize_ = num("finishParticleSize", -1);
    endSizeVar_ = num("finishParticleSizeVariance");
    startSpin_ = num("rotationStart");
    startSpinVar_ = num("rotationStartVariance");
    endSpin_ = num("rotationEnd");
    endSpinVar_ = num("rotationEndVariance");
    startColor_ = {num("startColorRed", 1), num("startColorGreen", 1), num("startColorBlue", 1),
                   num("startColorAlpha", 1)};
    startColorVar_ = {num("startColorVarianceRed"), num("startColorVarianceGreen"),
                      num("startColorVarianceBlue"), num("startColorVarianceAlpha")};
    endColor_ = {num("finishColorRed", 1), num("finishColorGreen", 1), num("finishColorBlue", 1),
                 num("finishColorAlpha", 1)};
    endColorVar_ = {num("finishColorVarianceRed"), num("finishColorVarianceGreen"),
                    num("finishColorVarianceBlue"), num("finishColorVarianceAlpha")};
    posVar_ = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    gravity_ = {num("gravityx"), num("gravityy")};
    speed_ = num("speed");
    speedVar_ = num("speedVariance");
    radialAccel_ = num("radialAcceleration");
    radialAccelVar_ = num("radialAccelVariance");
    tangentialAccel_ = num("tangentialAcceleration");
    tangentialAccelVar_ = num("tangentialAccelVariance");
    // Particles start at the "max" radius and travel to the "min" one, so the usual motion is
    // inwards.
    startRadius_ = num("maxRadius");
    startRadiusVar_ = num("maxRadiusVariance");
    endRadius_ = num("minRadius");
    endRadiusVar_ = num("minRadiusVariance");
    rotatePerSecond_ = num("rotatePerSecond");
    rotatePerSecondVar_ = num("rotatePerSecondVariance");
    float rate = num("emissionRate", 0);
    // Without a positive rate the pool is spread over one lifespan: 100 particles living 2 seconds
    // give 50 per second. With a lifespan of zero the count itself serves as the rate, which
    // avoids dividing by zero.
    emissionRate_ = rate > 0 ? rate : (life_ > 0 ? float(maxParticles_) / life_ : float(maxParticles_));
    setPosition(num("sourcePositionx"), num("sourcePositiony"));

    // Blend functions are written for straight-alpha textures; ours are premultiplied.
    uint32_t src = uint32_t(num("blendFuncSource", float(BlendFunc::SRC_ALPHA)));
    uint32_t dst = uint32_t(num("blendFuncDestination", float(BlendFunc::ONE_MINUS_SRC_ALPHA)));
    // SRC_ALPHA would multiply premultiplied colours by alpha a second time and darken soft edges.
    // Other source factors pass through unchanged.
    blend_ = {src == BlendFunc::SRC_ALPHA ? BlendFunc::ONE : src, dst};

    std::string file = str("textureFileName");
    Texture* texture = nullptr;
    // The named file comes first, then the embedded picture, then the soft dot. The path is
    // resolved beforehand so that a name found nowhere is not handed to the cache.
    if (!file.empty() && !resolveAssetPath(file).empty()) texture = TextureCache::instance().addImage(file);
    std::string data = str("textureImageData");
    if (!texture && !data.empty()) {
        // Cached under the description's name, so a second system made from it can reuse the
        // texture without decoding it again.
        std::string key = "particle:" + name + ":" + file;
        texture = TextureCache::instance().getTextureForKey(key);
        std::vector<uint8_t> raw, inflated;
        if (!texture && decodeBase64(data, raw)) {
            // Data that does not inflate is passed on as it is, since the picture may be embedded
            // without compression.
            const std::vector<uint8_t>& bytes = inflateBytes(raw, inflated) ? inflated : raw;
            Image image;
            if (image.initWithImageData(bytes.data(), bytes.size()))
                texture = TextureCache::instance().addImage(&image, key);
        }
        if (!texture)
            ENGINE_WARN("ParticleSystem: the embedded texture of \"%s\" cannot be decoded", name.c_str());
    }
    setTexture(texture ? texture : softDot());
    // emit() takes its slots from this pool and does not enlarge it, so maxParticles_ is a hard
    // bound on live particles.
    particles_.resize(std::size_t(maxParticles_));
    active_ = true;
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    if (!texture || texture == texture_) return;
    // The new texture is retained before the old one is released. A null argument is ignored
    // above, so a texture once set is not cleared this way.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::stopSystem() {
    // Only the emission stops; update() goes on moving the live particles until they expire.
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    if (!loaded_) return;
    active_ = true;
    elapsed_ = 0;
    // Drops the live particles at once; emit() later overwrites their slots.
    count_ = 0;
}

// A xorshift step whose low 24 bits are mapped to the range from -1 up to just below 1: 0 gives -1
// and 0x800000 gives 0. seed_ must not be zero, since the shifts would keep it there and each
// result would be -1.
float ParticleSystem::random11() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ & 0xFFFFFF) / float(0x800000) - 1.0f;
}

void ParticleSystem::emit() {
    if (count_ >= particles_.size()) return;
    Particle& p = particles_[count_++];
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
    // The changes per second below are divided by this, so the small floor keeps a lifetime of
    // zero from dividing by zero.
    float life = std::max(p.timeToLive, 1e-4f);
    p.pos = {posVar_.x * random11(), posVar_.y * random11()};
    AffineTransform world = getNodeToWorldTransform();
    // Free stores the world position at birth, so a moving emitter leaves its particles behind.
    // Relative stores the emitter's place within its parent, so they follow the parent only.
    // Grouped needs no origin, because draw() uses the emitter's current transform.
    if (positionType_ == PositionType::Free)
        p.origin = world.apply({0, 0});
    else if (positionType_ == PositionType::Relative)
        p.origin = position_;
    else
        p.origin = {0, 0};
    auto color = [&](const Color4F& c, const Color4F& v) {
        return Color4F{
            std::clamp(c.r + v.r * random11(), 0.0f, 1.0f), std::clamp(c.g + v.g * random11(), 0.0f, 1.0f),
            std::clamp(c.b + v.b * random11(), 0.0f, 1.0f), std::clamp(c.a + v.a * random11(), 0.0f, 1.0f)};
    };
    Color4F start = color(startColor_, startColorVar_), end = color(endColor_, endColorVar_);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    float startSize = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    float endSize = endSize_ < 0 ? startSize : std::max(0.0f, endSize_ + endSizeVar_ * random11());
    p.size = startSize;
    // Growing from 10 to 30 over 2 seconds gives 10 per second; colour and spin work the same way.
    p.deltaSize = (endSize - startSize) / life;
    float startSpin = startSpin_ + startSpinVar_ * random11(), endSpin = endSpin_ + endSpinVar_ * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    float a = rad(angle_ + angleVar_ * random11());
    if (mode_ == Mode::Gravity) {
        float speed = speed_ + speedVar_ * random11();
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * random11();
        float endRadius = endRadius_ + endRadiusVar_ * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Despite the field's name the value is kept in radians, to match p.angle.
        p.degreesPerSecond = rad(rotatePerSecond_ + rotatePerSecondVar_ * random11());
    }
}

void ParticleSystem::update(float dt) {
    if (!loaded_) return;
    if (active_ && emissionRate_ > 0) {
        float rate = 1.0f / emissionRate_;
        // Time is saved up only while the pool has room. Otherwise a full pool would build up
        // credit and release a burst as soon as slots came free.
        if (count_ < particles_.size()) emitCounter_ += dt;
        // At 50 particles per second the interval is 0.02, so a step of 0.05 emits two and carries
        // 0.01 over to the next update.
        while (count_ < particles_.size() && emitCounter_ > rate) {
            emit();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    for (std::size_t i = 0; i < count_;) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last live particle fills the gap and i stays put, so the moved one is still
            // updated in this pass. This keeps the live slots contiguous, but not in order of age.
            particles_[i] = particles_[count_ - 1];
            --count_;
            continue;
        }
        if (mode_ == Mode::Gravity) {
            float len = std::hypot(p.pos.x, p.pos.y);
            // At the emission point itself there is no outward direction, so radial and tangential
            // acceleration are zero there.
            Vec2 radial = len > 0 ? Vec2(p.pos.x / len, p.pos.y / len) : Vec2();
            // The outward direction turned by 90 degrees. It must be taken before radial is scaled
            // by its own acceleration on the next line.
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            // The velocity is updated before the position, so this step's acceleration already
            // counts in the move.
            p.dir += (radial + tangential + gravity_) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put the particle opposite to its angle: angle 0 with radius 100 lies
            // at x = -100.
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Kept as the last step, because leaving the parent may release the last reference to this
    // object.
    if (autoRemove_ && !active_ && count_ == 0 && parent_) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (count_ == 0 || !texture_) return;
    bool premultiplied = texture_->hasPremultipliedAlpha();
    // The emitter's own linear part (scale, rotation) always applies; where the emission
    // point sits depends on the position type.
    AffineTransform parentWorld;
    if (positionType_ == PositionType::Relative) {
        AffineTransform inverse;
        // Takes the emitter's own transform back out, which leaves the parent's, the space in
        // which emit() recorded Relative origins.
        if (getNodeToParentTransform().invert(inverse)) parentWorld = transform * inverse;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        // Grouped keeps this transform whole, so its live particles move along with the emitter.
        AffineTransform t = transform;
        if (positionType_ == PositionType::Free) {
            t.tx = p.origin.x;
            t.ty = p.origin.y;
        } else if (positionType_ == PositionType::Relative) {
            Vec2 o = parentWorld.apply(p.origin);
            t.tx = o.x;
            t.ty = o.y;
        }
        float half = p.size / 2;
        // The angle is negated, so a positive rotation turns clockwise with y pointing up.
        float c = std::cos(rad(-p.rotation)), s = std::sin(rad(-p.rotation));
        Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        uint8_t a = toByte(p.color.a);
        // For a premultiplied texture the tint must carry the alpha as well: red 1 at alpha 0.5 is
        // sent as 128. Otherwise a fading particle would keep its full brightness.
        float k = premultiplied ? p.color.a : 1.0f;
        uint8_t r = toByte(p.color.r * k), g = toByte(p.color.g * k), b = toByte(p.color.b * k);
        QuadVertex q[4];
        // The lower corners get v = 1, because the texture's first row is the top of the picture.
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int j = 0; j < 4; ++j) {
            Vec2 local(p.pos.x + corners[j].x * c - corners[j].y * s,
                       p.pos.y + corners[j].x * s + corners[j].y * c);
            Vec2 w = t.apply(local);
            q[j] = {w.x, w.y, r, g, b, a, uv[j][0], uv[j][1]};
        }
        renderer.drawQuad(texture_, q, blend_);
    }
}

}  // namespace engine
