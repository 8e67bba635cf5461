/*
 * Writes a scene graph as one JSON line, appending to a single string that is passed down the
 * recursion. dumpSceneJson puts the time and the director's size and transition flag in front,
 * then hands the running scene to dumpNodeJson, which checks for null and leaves the walk to
 * dumpNode. The helpers number and text put a comma before their member, so they work only after a
 * first member has been written.
 */
#include "apps/common/SceneDump.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Trace.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace apps {

namespace {

// JSON has no infinity or NaN, so such a value is written as null and the line stays parseable.
// Finite values keep six significant digits: 1234.5678 becomes 1234.57.
void number(std::string& out, const char* key, double v) {
    char buf[48];
    if (std::isfinite(v))
        std::snprintf(buf, sizeof buf, ",\"%s\":%.6g", key, v);
    else
        std::snprintf(buf, sizeof buf, ",\"%s\":null", key);
    out += buf;
}

void text(std::string& out, const char* key, const std::string& value) {
    out += ",\"";
    out += key;
    out += "\":";
    engine::trace::appendJsonString(out, value);
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Recurses once per level of the tree and does not test node, which must not be null. Hidden nodes
// are written too, with visible false.
void dumpNode(std::string& out, const engine::Node* node) {
    out += "{\"class\":";
    engine::trace::appendJsonString(out, node->getDescription());
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        std::string picture = sprite->getFileName();
        if (picture.empty() && sprite->getTexture()) picture = baseName(sprite->getTexture()->getPath());
        text(out, "picture", picture);
    }
    if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(node))
        if (particles->getTexture()) text(out, "picture", baseName(particles->getTexture()->getPath()));
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) text(out, "text", label->getString());
    out += ",\"tag\":" + std::to_string(node->getTag());
    if (!node->getName().empty()) text(out, "name", node->getName());
    // A position is relative to the parent, so the parent does the conversion; a node without one
    // keeps its position as it is.
    engine::Vec2 world = node->getPosition();
    if (const engine::Node* parent = node->getParent()) world = parent->convertToWorldSpace(world);
    number(out, "x", world.x);
    number(out, "y", world.y);
    number(out, "scaleX", node->getScaleX());
    number(out, "scaleY", node->getScaleY());
    number(out, "rotation", node->getRotation());
    out += ",\"opacity\":" + std::to_string(int(node->getOpacity()));
    out += node->isVisible() ? ",\"visible\":true" : ",\"visible\":false";
    out += ",\"z\":" + std::to_string(node->getLocalZOrder());
    out += ",\"actions\":" + std::to_string(node->getNumberOfRunningActions());
    out += ",\"children\":[";
    bool first = true;
    for (const engine::Node* child : node->getChildren()) {
        if (!first) out += ',';
        first = false;
        dumpNode(out, child);
    }
    out += "]}";
}

}  // namespace

std::string dumpNodeJson(const engine::Node* node) {
    std::string out;
    if (node)
        dumpNode(out, node);
    else
        out = "null";
    return out;
}

std::string dumpSceneJson(double time) {
    engine::Director& director = engine::Director::instance();
    std::string out = "{\"t\":";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", time);
    out += buf;
    engine::Size size = director.getVisibleSize();
    number(out, "width", size.width);
    number(out, "height", size.height);
    out += director.isInTransition() ? ",\"inTransition\":true" : ",\"inTransition\":false";
    out += ",\"scene\":";
    out += dumpNodeJson(director.getRunningScene());
    // The newline ends the record, so successive dumps can be appended to one file as JSON Lines.
    out += "}\n";
    return out;
}

}  // namespace apps
