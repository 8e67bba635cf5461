#pragma once
// Application services: opening a link outside the game and the modal message box.
//
// Desktop mode: a link is opened by running the desktop opener (xdg-open) with the URL as
// its only argument, directly (no shell); the message box is SDL's. Where the opener cannot
// be run or fails (no browser), the link is shown to the person instead: by default in a
// message box on the main thread, and in a log line. Headless mode: both are
// only recorded in the trace and the log, and the message box is dismissed at once.
// Only http and https URLs without blanks or control characters are opened; anything else
// is logged and refused, in both modes. A program whose message boxes are another's to show
// (the phone library hands them to its Java host) installs a message-box handler: the box is
// then traced, logged and given to the handler in every mode, never shown by SDL.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class PlatformMode { Desktop, Headless };

class ApplicationServices {
  public:
    static void setMode(PlatformMode mode);
    static PlatformMode mode();

    // Returns true when the URL was handed to the opener (headless: accepted).
    static bool openURL(std::string_view url);
    // Blocks until dismissed (desktop). Note the order: message first, then title.
    static void showMessageBox(std::string_view message, std::string_view title);
    using MessageBoxHandler = void (*)(std::string_view message, std::string_view title);
    // Null gives the message box back to the mode's own.
    static void setMessageBoxHandler(MessageBoxHandler handler);

    static bool isOpenableUrl(std::string_view url);
    // The opener program run for openURL on the desktop (default "xdg-open", looked up on PATH).
    static void setUrlOpener(std::string program);
    // What shows a link no browser could open (null: the default message box).
    static void setUnopenedLinkHandler(std::function<void(const std::string& url)> handler);
};

}  // namespace engine
