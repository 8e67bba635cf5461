/*
 * Keeps one shared set of surface attributes and one view factory; create() passes the attributes
 * on, so they must be set before a view is made.
 */
#include "engine/core/GLView.h"

namespace engine {
namespace {
GLContextAttrs g_attrs;
GLView::Factory g_factory;
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_attrs = attrs;
}
const GLContextAttrs& GLView::getGLContextAttrs() {
    return g_attrs;
}
void GLView::setFactory(Factory factory) {
    g_factory = std::move(factory);
}

GLView* GLView::create(const std::string& title) {
    if (!g_factory) return nullptr;
    GLView* view = g_factory(title, g_attrs);
    if (view) view->autorelease();
    return view;
}

}  // namespace engine
