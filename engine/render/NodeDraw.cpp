// Drawing of the core's node kinds.
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {

void Sprite::draw(Renderer&, const AffineTransform&) {}
void LayerColor::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
