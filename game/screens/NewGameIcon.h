#pragma once
// Checks and limits for what the web service sends the title screen's new-game icon: the
// single-game document, the icon picture and the store link it promotes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace newgameicon {

constexpr std::size_t kMaxDocumentBytes = 256u << 10;  // a larger document is a failed response
constexpr std::size_t kMaxImageBytes = 4u << 20;       // a larger picture body is a failed response
constexpr std::size_t kMaxUrlBytes = 2048;             // longer strings in a document are skipped
constexpr int kMaxPictureSide = 2048;                  // wider or higher pictures are refused
constexpr std::size_t kMaxLoggedBytes = 256;           // downloaded text is cut to this in the log

// What a single-game document gives: the icon URL and the store link of its last element
// that holds them as strings (each may be absent).
struct SingleGame {
    bool valid = false;  // parsed as a JSON object with a "singlegame" array
    bool hasIcon = false, hasLink = false;
    std::string icon, link;
    struct Element {
        bool hasIcon = false, hasLink = false;
        std::string icon, link;
    };
    std::vector<Element> elements;  // in document order; invalid members left out
};
// Parses with the length given (embedded NULs are no end) and UTF-8 validation. Elements
// that are not objects, and members that are missing, not strings or over kMaxUrlBytes, are
// skipped.
SingleGame parseSingleGame(const void* data, std::size_t size);

// An image URL the icon may be fetched from: an absolute https URL with a host, no blanks or
// control characters, at most kMaxUrlBytes.
bool isFetchableImageUrl(std::string_view url);
// A link the icon may open: https on the store host of the game's configuration.
bool isStoreLink(std::string_view link);

// Decodes a picture body into a texture (autoreleased), or null with a log line when it is
// too large, does not decode, or is wider or higher than kMaxPictureSide.
engine::Texture* decodeIconTexture(const std::vector<char>& body);

// `text` cut to kMaxLoggedBytes, for "%s" arguments of log lines.
std::string forLog(std::string_view text);

}  // namespace newgameicon
