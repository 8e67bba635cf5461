// Particle systems from property lists: both emitter modes, finite duration, embedded
// textures, broken descriptions, run-time texture swap, following the parent.
#include <zlib.h>

#include <fstream>
#include <map>
#include <sstream>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "tools/placeholders/Encode.h"

using namespace engine;
using render_test::near;

namespace {

using Entries = std::map<std::string, std::string>;

// Emitter descriptions are built as property list text, loaded into particle systems, and checked
// by stepping frames, reading pixels back and asking for particle counts. Each test takes the
// default map, changes the keys it cares about and passes the result through this writer. The
// writer picks the tag from the text of the value: true and false become empty tags, a leading
// digit or minus gives a real, and the rest, the empty value included, become strings. Nothing is
// escaped, so keys and values must not hold markup characters.
std::string plist(const Entries& entries) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [k, v] : entries) {
        out << "<key>" << k << "</key>";
        if (v == "true" || v == "false")
            out << "<" << v << "/>";
        else if (!v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-'))
            out << "<real>" << v << "</real>";
        else
            out << "<string>" << v << "</string>";
        out << "\n";
    }
    out << "</dict></plist>\n";
    return out.str();
}

// Starts from a short yellow burst and lays the overrides on top. With a duration of 0.5 s and a
// lifespan of 1 s, the last particle is gone about 1.5 s after the start.
Entries burst(const Entries& overrides = {}) {
    Entries e = {{"maxParticles", "40"},
                 {"duration", "0.5"},
                 {"emitterType", "0"},
                 {"angle", "90"},
                 {"angleVariance", "30"},
                 {"speed", "100"},
                 {"gravityx", "0"},
                 {"gravityy", "-50"},
                 {"particleLifespan", "1"},
                 {"startParticleSize", "20"},
                 {"finishParticleSize", "10"},
                 {"startColorRed", "1"},
                 {"startColorGreen", "1"},
                 {"startColorBlue", "0"},
                 {"startColorAlpha", "1"},
                 {"finishColorAlpha", "0.5"},
                 {"blendFuncSource", "770"},
                 {"blendFuncDestination", "1"},
                 {"positionType", "2"},
                 {"textureFileName", "no_such_dot.png"}};
    // Assigning through the index replaces a default or adds a new key. Defaults that are not
    // overridden stay, so a radial emitter still carries the gravity keys.
    for (const auto& [k, v] : overrides) e[k] = v;
    return e;
}

using placeholders::base64;
using placeholders::gzip;

class Particles : public render_test::RenderTest {};

TEST_F(Particles, FiniteBurstStopsByItselfAndStaysInItsParent) {
    auto* ps = ParticleSystem::createWithContents(plist(burst()), "burst");
    ASSERT_TRUE(ps->isLoaded());
    ps->setPosition(384, 300);
    scene->addChild(ps);
    // The 15 frames have to end within the 0.5 s duration, because the emitter must still be
    // active at the checks below.
    frames(15);
    EXPECT_GT(ps->getParticleCount(), 5u);
    EXPECT_TRUE(ps->isActive());
    // Additive yellow over black brightens the area above the emitter.
    auto img = frame();
    // Every fourth pixel both ways gives 40 rows of 50 samples. More than 10 of these 2000 have to
    // be bright in red, which leaves room for random particle positions.
    int bright = 0;
    for (int y = 300; y < 460; y += 4)
        for (int x = 284; x < 484; x += 4) bright += at(img.get(), x, y)[0] > 60;
    EXPECT_GT(bright, 10);
    // Two seconds outlast the 1.5 s that emission and the last lifespan need together.
    seconds(2);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // A finished system stays attached; whoever added it has to remove it.
    EXPECT_EQ(ps->getParent(), scene);
}

TEST_F(Particles, RadialEmitterKeepsParticlesOnTheirRadius) {
    // Equal maximum and minimum radius leave a particle no way to drift inwards or outwards, so it
    // can only circle at 120. Duration -1 keeps the emitter running.
    auto e = burst({{"emitterType", "1"},
                    {"maxRadius", "120"},
                    {"minRadius", "120"},
                    {"rotatePerSecond", "90"},
                    {"duration", "-1"}});
    auto* ps = ParticleSystem::createWithContents(plist(e), "ring");
    ASSERT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::Radius);
    ps->setPosition(384, 512);
    scene->addChild(ps);
    frames(30);
    auto img = frame();
    int onRing = 0, inside = 0;
    // Takes 72 angles, 5 degrees apart, at radius 120 and again at radius 40. Start angles lie
    // around 90 with a variance of 30, so just an arc of the ring is filled and a few hits are
    // enough. Particles are at most 20 across and cannot reach in to radius 40.
    for (int deg = 0; deg < 360; deg += 5) {
        float r = 3.14159f * float(deg) / 180;
        onRing += at(img.get(), int(384 + 120 * std::cos(r)), int(512 + 120 * std::sin(r)))[0] > 60;
        inside += at(img.get(), int(384 + 40 * std::cos(r)), int(512 + 40 * std::sin(r)))[0] > 60;
    }
    EXPECT_GT(onRing, 3);
    EXPECT_EQ(inside, 0);
    EXPECT_TRUE(ps->isActive()) << "an infinite emitter goes on";
}

TEST_F(Particles, EmbeddedGzipBase64TextureAndRunTimeSwap) {
    std::string dir = render_test::scratchDir("particle_tex");
    RefPtr<Image> red(Image::createBlank(8, 8));
    red->fill(255, 0, 0, 255);
    ASSERT_TRUE(red->saveToFile(dir + "red.png", Image::Format::PNG));
    std::ifstream in(dir + "red.png", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The default texture file name is still in the map, so the 8 pixel width below shows that the
    // embedded picture is the one used. Base64 of gzip data starts with the letter H, so the
    // writer emits it as a string and not as a number.
    auto e = burst({{"textureImageData", base64(gzip(png))}});
    auto* ps = ParticleSystem::createWithContents(plist(e), "embedded");
    ASSERT_TRUE(ps->getTexture());
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(ps->getTexture()->getPixels()[0], 255);
    EXPECT_EQ(ps->getTexture()->getPixels()[1], 0);
    // Swapped for a sprite's texture at run time.
    auto* kernel = Sprite::createWithTexture(Texture::createSolid(28, 32, {0, 255, 0, 255}));
    ps->setTexture(kernel->getTexture());
    EXPECT_EQ(ps->getTexture(), kernel->getTexture());
    // Passing null leaves the current texture in place.
    ps->setTexture(nullptr);
    EXPECT_EQ(ps->getTexture(), kernel->getTexture());
    // Broken embedded data: a soft dot stands in.
    e["textureImageData"] = std::string("!!!not base64!!!");
    auto* broken = ParticleSystem::createWithContents(plist(e), "broken-data");
    ASSERT_TRUE(broken->getTexture());
    // Unreadable texture data does not make the whole description count as broken.
    EXPECT_TRUE(broken->isLoaded());
}

TEST_F(Particles, BrokenDescriptionsGiveAnEmptyHarmlessSystem) {
    std::vector<std::string> lines;
    setLogEcho(false);
    setLogSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    std::vector<ParticleSystem*> systems = {
        ParticleSystem::createWithContents("<plist><dict><key>maxParticles", "cut"),
        ParticleSystem::createWithContents("{\"json\": true}", "json"),
        ParticleSystem::createWithContents(plist({{"maxParticles", "0"}}), "none"),
        ParticleSystem::create("missing.plist"),
    };
    // The sink holds a reference to the local vector, so it has to be taken off before the test
    // returns.
    setLogSink(nullptr);
    setLogEcho(true);
    // One log line for each bad description: cut-off text, another format, zero particles and a
    // missing file.
    EXPECT_EQ(lines.size(), systems.size());
    for (auto* ps : systems) {
        ASSERT_TRUE(ps);
        EXPECT_FALSE(ps->isLoaded());
        scene->addChild(ps);
    }
    // The empty systems are stepped inside a live scene, to show that updating and drawing cope
    // with having no particles.
    frames(10);
    for (auto* ps : systems) EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(Particles, FollowsTheParentsScaleAndPosition) {
    // Without speed, gravity or a change of size the particles pile up on the emitter, so its
    // place on screen can be read from single pixels.
    auto e = burst({{"speed", "0"},
                    {"gravityy", "0"},
                    {"angleVariance", "0"},
                    {"finishParticleSize", "20"},
                    {"duration", "-1"}});
    auto* parent = Node::create();
    parent->setPosition(200, 200);
    parent->setScale(4);
    auto* ps = ParticleSystem::createWithContents(plist(e), "still");
    ps->setPosition(10, 10);  // (240, 240) on screen
    parent->addChild(ps);
    scene->addChild(parent);
    frames(20);
    auto img = frame();
    // 20 units scaled 4: the soft dot reaches well past 20 pixels from the centre.
    EXPECT_GT(at(img.get(), 240, 240)[0], 100);
    // A size of 20 scaled by 4 is 80 pixels across, 40 to each side, so a point 25 pixels out
    // still lies inside the dot.
    EXPECT_GT(at(img.get(), 240 + 25, 240)[0], 20);
    parent->setPosition(500, 600);
    img = frame();
    // The emitter is now at 500 + 4 x 10 = 540 and 600 + 4 x 10 = 640. One frame after the move
    // the old place must already be dark.
    EXPECT_GT(at(img.get(), 540, 640)[0], 100) << "grouped particles move with the parent";
    EXPECT_LT(at(img.get(), 240, 240)[0], 10);
}

}  // namespace
