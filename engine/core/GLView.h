#pragma once
// The surface the game draws on: a desktop window or a headless offscreen surface. The
// platform supplies a factory; the game asks for a view only when none is installed.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    bool operator==(const GLContextAttrs&) const = default;
};

class GLView : public Ref {
  public:
    using Factory = std::function<GLView*(const std::string& title, const GLContextAttrs& attrs)>;

    // The attributes requested for every view made from now on.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();
    // Installs the platform's way of making views (null removes it).
    static void setFactory(Factory factory);
    // A new view (autoreleased), or null when the platform has none to give.
    static GLView* create(const std::string& title);

    virtual Size getFrameSize() const = 0;
    virtual const std::string& getTitle() const = 0;
    // Shows the frame just drawn.
    virtual void swapBuffers() {}
};

}  // namespace engine
