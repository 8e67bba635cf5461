/*
 * Builds one table that pairs each shared global's name with its kind and untyped address, and
 * serves both writing and watching from it. Setting and checking a value share one lookup and
 * parse, differing only in whether the result is stored. The watcher keeps a private copy of the
 * values, index for index with the table, and a single scan both compares and refreshes it.
 * Polling reports the differences found, while construction and rebasing absorb them silently.
 */
#include "apps/common/GlobalsTable.h"

#include <charconv>
#include <climits>
#include <cstdio>

#include "engine/platform/Trace.h"
#include "game/app/Globals.h"

namespace apps {

namespace {

using K = GlobalEntry::Kind;

template <class T>
void* addr(T& v) {
    return static_cast<void*>(&v);
}

}  // namespace

const std::vector<GlobalEntry>& globalEntries() {
    // Built once, on the first call. The address loses its type here, so the kind given in
    // Globals.def must match the variable's real type: every later cast back relies on it.
    static const std::vector<GlobalEntry> kEntries = {
#define GLOBAL(kind, type, name, initial) {#name, K::kind, addr(name), 1},
#define GLOBAL_ARRAY(kind, type, name, slots) {#name, K::kind, static_cast<void*>(name), slots},
#include "game/app/Globals.def"
#undef GLOBAL
#undef GLOBAL_ARRAY
    };
    return kEntries;
}

namespace {
// Leaves `error` untouched on success, so callers must go by the return value.
bool assignGlobal(std::string_view name, std::string_view value, std::string& error, bool apply) {
    for (const GlobalEntry& e : globalEntries()) {
        if (name != e.name) continue;
        if (e.kind == K::Int) {
            long long v = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            // Parsing into a long long lets the range test catch what an int can't hold:
            // 3000000000 parses but exceeds INT_MAX. The pointer test rejects trailing text, so
            // "12x" stops at the x and fails.
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || v < INT_MIN ||
                v > INT_MAX) {
                error = std::string(name) + " is an int: '" + std::string(value) + "' is not one";
                return false;
            }
            // Stored only after every check has passed, so a rejected value leaves the global as
            // it was.
            if (apply) *static_cast<int*>(e.address) = int(v);
            return true;
        }
        if (e.kind == K::Bool) {
            bool on = value == "true" || value == "1";
            // `on` is also false for unknown text, so the two false spellings are tested here.
            // Matching is case-sensitive: "True" is refused.
            if (!on && value != "false" && value != "0") {
                error =
                    std::string(name) + " is a bool: '" + std::string(value) + "' is not true, false, 1 or 0";
                return false;
            }
            if (apply) *static_cast<bool*>(e.address) = on;
            return true;
        }
        error = std::string(name) + " is neither an int nor a bool";
        return false;
    }
    error = "no global named '" + std::string(name) + "'";
    return false;
}
}  // namespace

bool setGlobal(std::string_view name, std::string_view value, std::string& error) {
    return assignGlobal(name, value, error, true);
}

bool checkGlobalValue(std::string_view name, std::string_view value, std::string& error) {
    return assignGlobal(name, value, error, false);
}

std::vector<std::string> settableGlobalNames() {
    std::vector<std::string> names;
    // These kinds must stay in step with the ones assignGlobal handles.
    for (const GlobalEntry& e : globalEntries())
        if (e.kind == K::Int || e.kind == K::Bool) names.emplace_back(e.name);
    return names;
}

GlobalsWatch::GlobalsWatch() {
    // Must come before the scan, which indexes copies_ by table position.
    copies_.resize(globalEntries().size());
    scan(false);
}

void GlobalsWatch::poll() {
    scan(true);
}

void GlobalsWatch::rebase() {
    scan(false);
}

void GlobalsWatch::scan(bool emit) {
    const auto& entries = globalEntries();
    // One buffer serves every slot name, so a returned name holds only until the next nameOf call;
    // longer names are cut to 63 characters.
    char slotName[64];
    auto nameOf = [&](const GlobalEntry& e, std::size_t i) -> const char* {
        // The kind is tested as well as the count, so an array with a single slot is still written
        // as NAME[0].
        if (e.count == 1 && e.kind != K::IntArray && e.kind != K::StringArray && e.kind != K::TextureArray)
            return e.name;
        std::snprintf(slotName, sizeof slotName, "%s[%zu]", e.name, i);
        return slotName;
    };
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const GlobalEntry& e = entries[k];
        Copy& c = copies_[k];
        switch (e.kind) {
            case K::Int:
            case K::Bool:
            case K::IntArray:
            case K::TextureArray:
            case K::Texture: {
                if (c.ints.size() != e.count) c.ints.assign(e.count, 0);
                for (std::size_t i = 0; i < e.count; ++i) {
                    long long v = 0;
                    if (e.kind == K::Int || e.kind == K::IntArray)
                        v = static_cast<const int*>(e.address)[i];
                    else if (e.kind == K::Bool)
                        v = *static_cast<const bool*>(e.address) ? 1 : 0;
                    else
                        v = static_cast<engine::Texture* const*>(e.address)[i] != nullptr ? 1 : 0;
                    // Textures are reduced to 0 or 1, so swapping one texture for another counts
                    // as no change.
                    if (v == c.ints[i]) continue;
                    // Updated even when not emitting; this is what makes a silent scan set the new
                    // baseline.
                    c.ints[i] = v;
                    if (!emit) continue;
                    engine::trace::Event ev("global");
                    ev.str("name", nameOf(e, i));
                    if (e.kind == K::Int || e.kind == K::IntArray)
                        ev.integer("value", v);
                    else
                        ev.flag("value", v != 0);
                }
                break;
            }
            case K::Float: {
                double v = *static_cast<const float*>(e.address);
                // The first scan seeds the copy from the current value, so the comparison below
                // finds no change.
                if (c.floats.empty()) c.floats.assign(1, v);
                if (v != c.floats[0]) {
                    c.floats[0] = v;
                    if (emit) engine::trace::Event("global").str("name", e.name).number("value", v);
                }
                break;
            }
            case K::String:
            case K::StringArray: {
                if (c.strings.size() != e.count) c.strings.assign(e.count, std::string());
                const auto* values = static_cast<const std::string*>(e.address);
                for (std::size_t i = 0; i < e.count; ++i) {
                    if (values[i] == c.strings[i]) continue;
                    c.strings[i] = values[i];
                    if (emit)
                        engine::trace::Event("global").str("name", nameOf(e, i)).str("value", values[i]);
                }
                break;
            }
            case K::StringList: {
                const auto& list = *static_cast<const std::vector<std::string>*>(e.address);
                // The list is compared and reported whole, so one changed element yields one event
                // carrying the full list.
                if (list == c.strings) break;
                c.strings = list;
                if (emit) engine::trace::Event("global").str("name", e.name).strings("value", list);
                break;
            }
        }
    }
}

}  // namespace apps
