#pragma once
// The game's compiled-in settings, read from the configuration file shipped with the game
// (config/game.conf in the source tree, installed next to the assets). Nothing in code holds
// a host name, a link or a key: they all come from this file.
//
// Format: one "key = value" per line; blank lines and lines starting with '#' are ignored;
// the value runs to the end of the line, surrounding blanks trimmed. Values are checked by
// the key's kind, and a value that fails its check is logged and reads as empty:
//   webServiceHost              a host name, optionally ":port" (letters, digits, '.', '-')
//   mediationAppKey  8 lower-case hexadecimal characters
//   *Link            an http:// or https:// URL without blanks or control characters
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameConfig {
  public:
    static GameConfig& getInstance();

    // Replaces the values with those of the file. Returns false (values emptied) when the
    // file cannot be read, is not a regular file or is larger than kMaxFileBytes.
    static constexpr std::size_t kMaxFileBytes = 64u << 10;
    bool loadFile(const std::string& path);
    // Same, from text (tests, embedded copies).
    void loadText(std::string_view text);

    // The value, or empty when absent or invalid.
    std::string get(std::string_view key) const;
    bool has(std::string_view key) const;

    static bool isValidHost(std::string_view host);
    static bool isValidAppKey(std::string_view key);
    static bool isValidLink(std::string_view link);

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
