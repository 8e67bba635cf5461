#pragma once
// The running scene graph as JSON, for the headless runner's `--dump-scene`:
//
//   {"t":SECONDS,"width":W,"height":H,"inTransition":BOOL,"scene":NODE}
//   NODE = {"class":getDescription(),"picture":NAME (sprites),"text":TEXT (labels),
//           "tag":N,"name":NAME (when set),"x":X,"y":Y (the position in world space),
//           "scaleX":..,"scaleY":..,"rotation":..,"opacity":0-255,"visible":BOOL,
//           "z":LOCAL_Z,"actions":RUNNING_ACTION_COUNT,"children":[NODE...] (draw order)}
//
// A sprite's picture is its file name, or for a sprite made from a texture the file name
// of the texture's picture ("" when it has none).
#include <string>

namespace engine {
class Node;
}

namespace apps {

std::string dumpNodeJson(const engine::Node* node);
// The director's running scene (the "scene" member is null without one).
std::string dumpSceneJson(double time);

}  // namespace apps
