/*
 * Routes calls named by class, method and JNI-style signature to C++ handlers held in tables. The
 * host functions pass each call to the installed bridge and trace the outcome; with no bridge,
 * calls count as not found. The desktop bridge fills its tables once at creation, mostly with
 * handlers that only log, and takes sharing and connectivity from the options.
 */
#include "engine/host/HostBridge.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"

namespace engine {

// Counts the parameters by stripping one String descriptor at a time; any other parameter type
// gives -1, as does a return type other than V or Z. "(Ljava/lang/String;)V" goes round the loop
// once, leaves ")V" and returns 1 with *ret set to 'V'. ret may be null and is left untouched on
// failure.
int hostSignatureArity(std::string_view s, char* ret) {
    constexpr std::string_view kString = "Ljava/lang/String;";
    if (s.size() < 3 || s.front() != '(') return -1;
    s.remove_prefix(1);
    int count = 0;
    while (!s.empty() && s.front() != ')') {
        if (!s.starts_with(kString)) return -1;
        s.remove_prefix(kString.size());
        ++count;
    }
    // Exactly the closing bracket and one return letter must remain, which also rejects a
    // signature that ended before its bracket.
    if (s.size() != 2 || (s[1] != 'V' && s[1] != 'Z')) return -1;
    if (ret) *ret = s[1];
    return count;
}

// The layout "class.method signature" must stay identical to the one lookupKey builds, or
// registered handlers are no longer found.
std::string TableHostBridge::key(std::string_view c, std::string_view m, std::string_view s) {
    std::string k;
    k.reserve(c.size() + m.size() + s.size() + 2);
    k.append(c).append(1, '.').append(m).append(1, ' ').append(s);
    return k;
}

// Registering the same class, method and signature again replaces the earlier handler.
void TableHostBridge::addVoid(std::string c, std::string m, std::string s, VoidHandler handler) {
    voids_[key(c, m, s)] = std::move(handler);
}

void TableHostBridge::addBool(std::string c, std::string m, std::string s, BoolHandler handler) {
    bools_[key(c, m, s)] = std::move(handler);
}

namespace {
// The lookup key of a call, built in a buffer each thread reuses (a call allocates nothing).
std::string_view lookupKey(std::string_view c, std::string_view m, std::string_view s) {
    // The returned view points into this buffer, so it holds only until the next lookup on the
    // same thread.
    thread_local std::string k;
    k.clear();
    k.append(c).append(1, '.').append(m).append(1, ' ').append(s);
    return k;
}
}  // namespace

bool TableHostBridge::callStaticVoid(std::string_view c, std::string_view m, std::string_view s,
                                     const HostArgs& args) {
    auto it = voids_.find(lookupKey(c, m, s));
    if (it == voids_.end()) return false;
    // Handlers index args directly, so the count is checked before they run. A malformed signature
    // yields -1, which matches no argument count.
    if (hostSignatureArity(s) != static_cast<int>(args.size())) return false;
    // A registered but empty handler does nothing, yet the call still counts as found.
    if (it->second) it->second(args);
    return true;
}

std::optional<bool> TableHostBridge::callStaticBool(std::string_view c, std::string_view m,
                                                    std::string_view s) {
    // An unregistered method gives nullopt, while a registered empty handler gives false, so
    // callers can tell the two apart.
    auto it = bools_.find(lookupKey(c, m, s));
    if (it == bools_.end()) return std::nullopt;
    return it->second ? it->second() : false;
}

std::unique_ptr<TableHostBridge> makeDesktopHostBridge(DesktopHostOptions options) {
    auto bridge = std::make_unique<TableHostBridge>();
    const std::string& activity = options.activityClass;
    // The banner calls come on every tick of the in-house banner: each is logged when it
    // changes the banner's state, not again while the state stays.
    auto banner = std::make_shared<int>(-1);  // -1 not asked yet, 0 hidden, 1 shown
    for (const char* name : {"hideAd", "showAd"}) {
        std::string method = name;
        const int state = method == "showAd" ? 1 : 0;
        bridge->addVoid(activity, method, "()V", [method, state, banner](const HostArgs&) {
            // Both handlers share one state through the shared_ptr: hideAd, hideAd, showAd logs
            // the first and third calls only.
            if (*banner == state) return;
            *banner = state;
            logMessage(LogLevel::Info, "host", "%s (desktop: nothing to do)", method.c_str());
        });
    }
    if (options.share)
        bridge->addVoid(activity, "ShareImageJNI", "()V",
                        [share = options.share](const HostArgs&) { share(); });
    for (const char* name : {"isAvailAd", "loadAdmob", "loadChartboost", "ShareImageJNI"}) {
        // Registering the logging version here would overwrite the share handler added above.
        if (options.share && std::string_view(name) == "ShareImageJNI") continue;
        std::string method = name;
        bridge->addVoid(activity, method, "()V", [method](const HostArgs&) {
            logMessage(LogLevel::Info, "host", "%s (desktop: nothing to do)", method.c_str());
        });
    }
    bridge->addVoid(activity, "setValueForCheckScreen", "(Ljava/lang/String;)V", [](const HostArgs& args) {
        logMessage(LogLevel::Info, "host", "setValueForCheckScreen %s", args[0].c_str());
    });
    bridge->addVoid(activity, "showMoreApps", "(Ljava/lang/String;)V",
                    [](const HostArgs& args) { ApplicationServices::openURL(args[0]); });
    bridge->addVoid(
        activity, "loadApp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [](const HostArgs&) { logMessage(LogLevel::Info, "host", "loadApp (desktop: no ad mediation)"); });
    auto connected = std::move(options.connected);
    bridge->addBool(options.connectivityClass, "isConnected", "()Z",
                    [connected] { return connected ? connected() : false; });
    return bridge;
}

namespace host {
namespace {
std::unique_ptr<HostBridge>& slot() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}

void traceCall(std::string_view c, std::string_view m, std::string_view s, const HostArgs& args, bool found,
               unsigned secretArgs) {
    if (!trace::enabled()) return;
    // Masks a copy, so the handler's arguments stay as they were. Bit i hides args[i]: a mask of 2
    // hides only the second argument.
    HostArgs shown = args;
    // The limit of 32 keeps the shift within the width of the mask; later arguments are shown
    // unmasked.
    for (std::size_t i = 0; i < shown.size() && i < 32; ++i)
        if (secretArgs & (1u << i)) shown[i] = "<hidden>";
    trace::Event("host.call")
        .str("class", c)
        .str("method", m)
        .str("signature", s)
        .strings("args", shown)
        .flag("found", found);
}
}  // namespace

void setBridge(std::unique_ptr<HostBridge> bridge) {
    slot() = std::move(bridge);
}
HostBridge* bridge() {
    return slot().get();
}

bool callStaticVoid(std::string_view c, std::string_view m, std::string_view s, const HostArgs& args,
                    unsigned secretArgs) {
    // Traced after the call, because whether it was found is known only then; events traced by the
    // handler itself therefore come first.
    bool found = slot() && slot()->callStaticVoid(c, m, s, args);
    traceCall(c, m, s, args, found, secretArgs);
    return found;
}

bool callStaticBool(std::string_view c, std::string_view m, std::string_view s) {
    std::optional<bool> result = slot() ? slot()->callStaticBool(c, m, s) : std::nullopt;
    traceCall(c, m, s, {}, result.has_value(), 0);
    if (trace::enabled() && result) trace::Event("host.result").str("method", m).flag("value", *result);
    // A missing bridge or method reads as false to the caller; only the trace's found flag
    // separates that from a real false.
    return result.value_or(false);
}
}  // namespace host

}  // namespace engine
