/*
 * Turns "key = value" text into a map and serves the entries by key. loadFile reads the file up to
 * a size limit and hands its bytes to loadText, which clears the map, splits the text into lines
 * and stores a pair only when validFor accepts it. Lookups do no checking of their own, since
 * loadText is the one place that adds entries. getInstance loads nothing itself, so a load has to
 * come before the first lookup.
 */
#include "engine/storage/GameConfig.h"

#include "engine/core/Log.h"
#include "engine/core/LogText.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// Also drops '\r', so CRLF line endings give the same keys and values. The result is a view into
// the caller's text and lives no longer than it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool validFor(std::string_view key, std::string_view value) {
    if (key == "webServiceHost") return GameConfig::isValidHost(value);
    if (key == "mediationAppKey") return GameConfig::isValidAppKey(value);
    if (key.ends_with("Link")) return GameConfig::isValidLink(value);
    // The unsigned type matters: a UTF-8 byte such as 0xC3 would be negative as a signed char and
    // fail the test. An empty value passes, so has() can be true while get() returns "".
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

GameConfig& GameConfig::getInstance() {
    static GameConfig config;
    return config;
}

bool GameConfig::loadFile(const std::string& path) {
    Bytes bytes;
    std::string error;
    if (!FileUtils::readRegularFile(path, kMaxFileBytes, bytes, error)) {
        values_.clear();
        ENGINE_ERROR("cannot read the game configuration %s: %s", path.c_str(), error.c_str());
        return false;
    }
    loadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void GameConfig::loadText(std::string_view text) {
    values_.clear();
    int lineNo = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // Without a '\n', substr(0, npos) above has taken the whole rest, and the empty view ends
        // the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            ENGINE_WARN("game configuration line %d has no '=': ignored", lineNo);
            continue;
        }
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (!validFor(key, value)) {
            ENGINE_WARN("game configuration line %d: invalid value for \"%s\": ignored", lineNo,
                        printableForLog(key).c_str());
            continue;
        }
        // Both views point into text, so copies are stored. A later valid line with the same key
        // replaces the earlier one.
        values_[std::string(key)] = std::string(value);
    }
}

std::string GameConfig::get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool GameConfig::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool GameConfig::isValidHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t colon = host.find(':');
    std::string_view name = host.substr(0, colon);
    if (name.empty() || name.front() == '-' || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-';
        if (!ok) return false;
    }
    if (colon != std::string_view::npos) {
        // Everything after the first ':' lands here, so a second ':' fails the digit check.
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
    }
    return true;
}

bool GameConfig::isValidAppKey(std::string_view key) {
    if (key.size() != 8) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool GameConfig::isValidLink(std::string_view link) {
    std::string_view rest;
    if (link.starts_with("https://")) {
        rest = link.substr(8);
    } else if (link.starts_with("http://")) {
        rest = link.substr(7);
    } else {
        return false;
    }
    // Something other than '/' must follow the scheme, so a link with an empty host part is
    // refused.
    if (rest.empty() || rest.front() == '/') return false;
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
    return true;
}

}  // namespace engine
