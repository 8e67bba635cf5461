#pragma once
// The host bridge: calls from the game to static methods of the host (the Java activity on a
// phone), looked up by class path, method name and JNI signature.
//
// Supported signatures: any number of java.lang.String arguments, returning void or boolean,
// e.g. "()V", "(Ljava/lang/String;)V",
// "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "()Z". A method that cannot be
// found is skipped: callStaticVoid returns false and callStaticBool reads false.
//
// Two backends: JniHostBridge (a real Java VM, engine/host/JniHostBridge.h) and
// TableHostBridge (an in-process table of native handlers: the desktop player and tests).
// Every call goes through host::callStaticVoid / host::callStaticBool, which record a
// "host.call" trace event {class, method, signature, args, found} once the call has
// returned (so events the host's handler writes, such as url.open, come before it), and for
// boolean calls that were found a "host.result" {method, value}.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using HostArgs = std::vector<std::string>;

class HostBridge {
  public:
    virtual ~HostBridge() = default;
    // Returns false when the method cannot be found (nothing was called).
    virtual bool callStaticVoid(std::string_view classPath, std::string_view method,
                                std::string_view signature, const HostArgs& args) = 0;
    // nullopt when the method cannot be found.
    virtual std::optional<bool> callStaticBool(std::string_view classPath, std::string_view method,
                                               std::string_view signature) = 0;
};

// The number of String arguments of a signature made only of String arguments and a V or Z
// return, or -1 for any other signature. `ret` receives 'V' or 'Z'.
int hostSignatureArity(std::string_view signature, char* ret = nullptr);

class TableHostBridge : public HostBridge {
  public:
    using VoidHandler = std::function<void(const HostArgs&)>;
    using BoolHandler = std::function<bool()>;

    void addVoid(std::string classPath, std::string method, std::string signature, VoidHandler handler);
    void addBool(std::string classPath, std::string method, std::string signature, BoolHandler handler);

    bool callStaticVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                        const HostArgs& args) override;
    std::optional<bool> callStaticBool(std::string_view classPath, std::string_view method,
                                       std::string_view signature) override;

  private:
    static std::string key(std::string_view c, std::string_view m, std::string_view s);
    std::map<std::string, VoidHandler, std::less<>> voids_;
    std::map<std::string, BoolHandler, std::less<>> bools_;
};

// The desktop player's host: the activity's methods are logged, "showMoreApps" opens its URL
// with the application service, and the connectivity test answers with `connected`.
struct DesktopHostOptions {
    std::function<bool()> connected = [] { return false; };
    std::string activityClass = "org/emberkit/cpp/AppActivity";
    std::string connectivityClass = "com/quenvoy/tumblewick/Connectivity";
    // What sharing the photograph does on this desktop (null: it is only logged).
    std::function<void()> share;
};
std::unique_ptr<TableHostBridge> makeDesktopHostBridge(DesktopHostOptions options = {});

namespace host {
// Installs the bridge the game's calls go to (null: every call is skipped).
void setBridge(std::unique_ptr<HostBridge> bridge);
HostBridge* bridge();
// Bit i of `secretArgs` marks argument i as secret: it is passed to the host but shown as
// "<hidden>" in the trace.
bool callStaticVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                    const HostArgs& args = {}, unsigned secretArgs = 0);
// False also when the method cannot be found.
bool callStaticBool(std::string_view classPath, std::string_view method, std::string_view signature);
}  // namespace host

}  // namespace engine
