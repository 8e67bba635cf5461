#pragma once
// The game's shared globals (game/app/Globals.def) by name: for `--set NAME=VALUE` and for the trace's
// "global" events.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace apps {

struct GlobalEntry {
    enum class Kind { Int, Bool, Float, String, StringList, IntArray, StringArray, TextureArray, Texture };
    const char* name;
    Kind kind;
    void* address;
    std::size_t count;  // arrays: number of slots
};

// Every global, in the order of Globals.def.
const std::vector<GlobalEntry>& globalEntries();

// Sets an int or bool global from text: ints in decimal, bools as true/false/1/0. False
// with `error` set for an unknown name, a global of another type or a bad value.
bool setGlobal(std::string_view name, std::string_view value, std::string& error);
// The same check without setting anything.
bool checkGlobalValue(std::string_view name, std::string_view value, std::string& error);
// The names `setGlobal` takes.
std::vector<std::string> settableGlobalNames();

// Remembers the globals' values and, on each poll, writes one trace event
//   {"ev":"global","name":NAME,"value":VALUE}
// per value that changed since the last poll (array slots as NAME[i]; a texture slot's
// value is whether it holds a texture).
class GlobalsWatch {
  public:
    GlobalsWatch();
    void poll();
    // Takes the current values as the baseline without writing events.
    void rebase();

  private:
    struct Copy {
        std::vector<long long> ints;       // Int, Bool, IntArray, textures (held or not)
        std::vector<double> floats;        // Float
        std::vector<std::string> strings;  // String, StringArray, StringList
    };
    void scan(bool emit);
    std::vector<Copy> copies_;
};

}  // namespace apps
