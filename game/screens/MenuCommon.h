#pragma once
// Small pieces the level screen, the maker choice and the final photo screen share.
#include "engine/core/Node.h"

namespace menus {

// The "success.plist" burst at the centre of `parent` (half its content size, in its own
// space), added to it; `globalZ` lifts it over the neighbours when not 0. The burst removes
// itself once its last particle has died. Returns the burst (null before particles exist).
engine::Node* addSuccessParticle(engine::Node* parent, int globalZ);

}  // namespace menus
