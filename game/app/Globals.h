#pragma once
// The game's shared state: plain process-wide variables, touched on the main thread only,
// none persisted. Each starts from its initial value at every process start. The variables
// are listed once, with their initial values, in Globals.def.
#include <string>
#include <vector>

namespace engine {
class Texture;
}

constexpr int kWebSlots = 100;
constexpr int kPieceSlots = 52;  // indexed 1 to 51; slot 0 stays 0

#define GLOBAL(kind, type, name, initial) extern type name;
#define GLOBAL_ARRAY(kind, type, name, slots) extern type name[slots];
#include "game/app/Globals.def"
#undef GLOBAL
#undef GLOBAL_ARRAY

namespace game {
// Puts every variable above back to its initial value (a fresh process, for tests).
void resetGlobals();
// Stores a texture in one of the texture slots, retaining the new and releasing the old.
void holdTexture(engine::Texture*& slot, engine::Texture* texture);
}  // namespace game
