#pragma once
// Particle systems described by XML property lists (the widely used keys of gravity and
// radial emitters). A description that cannot be read or parsed logs a line and gives an
// empty system that draws nothing, so the caller never has to test it.
//
// Position types: free (0) leaves particles where they were emitted in the world,
// relative (1) where they were emitted in the parent's space, grouped (2) moves them with
// the emitter. In every type the particles take the emitter's current scale and rotation,
// so a system scales and turns with its parent. Textures come from "textureFileName", or
// from "textureImageData" (base64, optionally gzip- or zlib-compressed) when the file is
// not there, else a soft white dot.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
  public:
    enum class Mode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr int kDurationInfinity = -1;
    static constexpr int kMaxParticlesCap = 10000;

    // From a property-list file looked up like a picture (assets folder first).
    static ParticleSystem* create(const std::string& plistFile);
    // From the text of a property list.
    static ParticleSystem* createWithContents(const std::string& xml, const std::string& name = "");
    ~ParticleSystem() override;

    // Replaces the texture (the sprite's texture of a picture, for example). Null is ignored.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void stopSystem();
    void resetSystem();
    // Still emitting (a finite system stops when its duration has passed).
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return count_; }
    int getTotalParticles() const { return maxParticles_; }
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    Mode getEmitterMode() const { return mode_; }
    // False when the description could not be used (the system is then empty).
    bool isLoaded() const { return loaded_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "ParticleSystem"; }

  private:
    ParticleSystem();
    bool initWithXml(const std::string& xml, const std::string& name);
    void emit();
    float random11();

    struct Particle {
        Vec2 pos;     // from the emission point, in the emitter's local units
        Vec2 origin;  // emission point: world (free) or parent space (relative)
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    std::vector<Particle> particles_;
    std::size_t count_ = 0;
    Texture* texture_ = nullptr;  // retained
    BlendFunc blend_;
    bool loaded_ = false;
    bool active_ = false;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    uint32_t seed_ = 0x2545F491u;

    // Description.
    Mode mode_ = Mode::Gravity;
    PositionType positionType_ = PositionType::Free;
    int maxParticles_ = 0;
    float duration_ = kDurationInfinity;
    float emissionRate_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    Vec2 posVar_;
    // gravity mode
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0, radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0,
          tangentialAccelVar_ = 0;
    // radius mode
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0, rotatePerSecond_ = 0,
          rotatePerSecondVar_ = 0;
};

// Decodes base64 text (whitespace ignored); false on a character outside the alphabet.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
// Inflates gzip or zlib data (up to `limit` bytes out); false when it is neither or broken.
bool inflateBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::size_t limit = 16u << 20);

}  // namespace engine
