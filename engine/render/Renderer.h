#pragma once
// Draws the scene graph. Nodes call into it from their draw functions.
namespace engine {

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame() {}
    virtual void endFrame() {}
};

}  // namespace engine
