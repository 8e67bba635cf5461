#pragma once
// Draws the scene graph. Nodes call into it from their draw functions.
#include "engine/core/Geometry.h"

namespace engine {

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Clipping for scroll views: drawing between a push and its pop is limited to
    // `worldRect` (world units, y up) intersected with any enclosing scissor.
    virtual void pushScissor(const Rect& worldRect) {}
    virtual void popScissor() {}
};

}  // namespace engine
