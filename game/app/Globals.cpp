/*
 * Defines the shared variables and resets them from the same list: Globals.def is included twice,
 * with the macros standing first for a definition and then for a call of resetValue. Texture slots
 * take the overload that goes through holdTexture, so a reset also releases what they hold.
 */
#include "game/app/Globals.h"

#include <type_traits>

#include "engine/render/Texture.h"

#define GLOBAL(kind, type, name, initial) type name = initial;
#define GLOBAL_ARRAY(kind, type, name, slots) type name[slots] = {};
#include "game/app/Globals.def"
#undef GLOBAL
#undef GLOBAL_ARRAY

namespace game {

namespace {

// The second parameter takes no part in deduction, so T comes from the variable alone and an
// initial such as {} converts to it.
template <class T>
void resetValue(T& value, const std::type_identity_t<T>& initial) {
    value = initial;
}
// A texture slot lets go of what it holds.
void resetValue(engine::Texture*& slot, engine::Texture* const&) {
    holdTexture(slot, nullptr);
}

}  // namespace

void holdTexture(engine::Texture*& slot, engine::Texture* texture) {
    if (slot == texture) return;
    // Retained before the old one is released, so the new texture is already held whatever that
    // release destroys.
    if (texture) texture->retain();
    if (slot) slot->release();
    slot = texture;
}

void resetGlobals() {
#define GLOBAL(kind, type, name, initial) resetValue(name, initial);
#define GLOBAL_ARRAY(kind, type, name, slots) \
    for (auto& slot : name) resetValue(slot, {});
#include "game/app/Globals.def"
#undef GLOBAL
#undef GLOBAL_ARRAY
}

}  // namespace game
