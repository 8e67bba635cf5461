/*
 * Checks a link, hands it to a separate opener process and reports the outcome, and shows message
 * boxes through a handler, SDL or the log alone. A call that opens a link returns once the opener
 * has started; a detached thread waits for its exit, and a late failure is sent to the main thread
 * to be shown. Mode, opener and handlers are process-wide variables read at the moment of use, so
 * a new unopened-link handler also applies to a report still waiting to run.
 */
#include "engine/platform/ApplicationServices.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/platform/Trace.h"

extern char** environ;

namespace engine {
namespace {
PlatformMode g_mode = PlatformMode::Desktop;
std::string g_opener = "xdg-open";
ApplicationServices::MessageBoxHandler g_messageBoxHandler = nullptr;
std::function<void(const std::string&)> g_unopened;
bool g_openerFailureLogged = false;

// The person sees the link that could not be opened: a message box (from the main
// thread: the opener's exit is seen on a waiting thread) and a log line.
void showUnopenedLink(const std::string& url) {
    ENGINE_WARN("no browser could be opened for %s", url.c_str());
    // The task holds its own copy of the link, because the thread that queued it may have ended
    // before it runs.
    runOnMainThread([url] {
        if (g_unopened) {
            g_unopened(url);
        } else {
            ApplicationServices::showMessageBox("No web browser could be opened here. The link:\n" + url,
                                                "Open in a browser");
        }
    });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

void ApplicationServices::setMode(PlatformMode mode) {
    g_mode = mode;
}
PlatformMode ApplicationServices::mode() {
    return g_mode;
}
void ApplicationServices::setMessageBoxHandler(MessageBoxHandler handler) {
    g_messageBoxHandler = handler;
}
void ApplicationServices::setUrlOpener(std::string program) {
    g_opener = std::move(program);
}
void ApplicationServices::setUnopenedLinkHandler(std::function<void(const std::string& url)> handler) {
    g_unopened = std::move(handler);
}

bool ApplicationServices::isOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (url.size() > 4096 || rest.empty() || rest.front() == '/') return false;
    // The bytes are compared unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative
    // and refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool ApplicationServices::openURL(std::string_view url) {
    bool opened = false;
    if (!isOpenableUrl(url)) {
        ENGINE_WARN("open URL refused (only http and https links are opened): \"%.*s\"",
                    static_cast<int>(url.size()), url.data());
    } else if (g_mode == PlatformMode::Headless) {
        logMessage(LogLevel::Info, "engine", "open URL %.*s (headless: not opened)",
                   static_cast<int>(url.size()), url.data());
        opened = true;
    } else {
        // The view need not end in a null and argv wants writable strings, hence the copy.
        std::string arg(url);
        char* argv[] = {g_opener.data(), arg.data(), nullptr};
        pid_t pid = 0;
        // posix_spawnp returns the error number itself, so `err` goes to strerror and errno is not
        // read.
        int err = posix_spawnp(&pid, g_opener.c_str(), nullptr, nullptr, argv, environ);
        if (err != 0) {
            if (!g_openerFailureLogged)
                ENGINE_ERROR("cannot run %s: %s", g_opener.c_str(), std::strerror(err));
            g_openerFailureLogged = true;
            showUnopenedLink(arg);
        } else {
            opened = true;
            // The opener says by its exit status whether a browser took the link.
            std::thread([pid, arg] {
                int status = 0;
                // Waiting also reaps the child, which would otherwise stay a zombie; a wait
                // interrupted by a signal is started again.
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) showUnopenedLink(arg);
            }).detach();
        }
    }
    trace::Event("url.open").str("url", url).flag("opened", opened);
    return opened;
}

void ApplicationServices::showMessageBox(std::string_view message, std::string_view title) {
    trace::Event("messageBox").str("title", title).str("message", message);
    logMessage(LogLevel::Info, "engine", "message box \"%.*s\": %.*s", static_cast<int>(title.size()),
               title.data(), static_cast<int>(message.size()), message.data());
    // The handler comes before the mode check, so it gets the box in headless mode too.
    if (g_messageBoxHandler) {
        g_messageBoxHandler(message, title);
        return;
    }
    if (g_mode == PlatformMode::Headless) return;
    std::string t(title), m(message);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) != 0)
        ENGINE_WARN("cannot show the message box: %s", SDL_GetError());
}

}  // namespace engine
