#pragma once
// The web chain shared by the classes that talk to the maker's web service: the title
// screen (single-game document and new-game icon), the web poster (poster document and
// picture) and the more-games catalogue (catalogue document and icons).
//
// Each class keeps its own file, its selector test, its give-up and its hand-over; these
// functions are the steps they share:
//
//   document:  fetchDocument(layer, chain): send -> check -> write -> read back -> the
//              class's reader (readPosterDocument / readMoreGameDocument /
//              readSingleGameDocument) in one call
//   image:     requestImage(layer, url, completion) -> the picture is decoded on the HTTP
//              worker, and the completion receives its texture, made on the main thread
//              (null when the response failed or the body is not a picture)
//   links:     openStoreLink(link) for links taken from documents
//
// Downloaded data is outside input. The rules kept here:
// - A completion is told whether its layer is still there (not destroyed, still in a
//   parent); one whose layer is gone must not touch the layer.
// - Document bodies over kMaxDocumentBytes and image bodies over kMaxImageBytes count as
//   failed responses; pictures are decoded by game/app/PictureFiles.h (PNG or JPEG only,
//   within its size caps).
// - Documents are parsed with their length and UTF-8 validation; a document that is not
//   an object, a list that is missing or not an array, an element that is not an object
//   and a member that is missing, not a string or too long are skipped (the globals keep
//   their values), and the caller's hand-over runs as usual.
// - The catalogue copies at most kWebSlots elements.
// - A document is written to its file through a temporary file renamed into place; when
//   that fails the previous file stays and the body just received is read instead.
// - Image URLs must be absolute https URLs; links handed to the host must be https links
//   on the store host (storeHost(): the host of the `storeAppLink` setting).
// - File names are fixed or built from a range-checked poster turn, never from downloaded
//   text; downloaded text reaches the log only as a "%s" argument, length-capped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"
#include "game/app/PictureFiles.h"

namespace engine {
class Texture;
}

namespace webchain {

constexpr const char* kPosterDocumentPath = "/webservice/api/banner/21";
constexpr const char* kMoreGameDocumentPath = "/webservice/api/moregames/21";
constexpr const char* kSingleGameDocumentPath = "/webservice/api/singlegame/21";
constexpr const char* kPosterDocumentFile = "bannerFile.json";
constexpr const char* kMoreGameDocumentFile = "moregame.json";
constexpr const char* kSingleGameDocumentFile = "singlegame.json";
constexpr const char* kDocumentTag = "GET test1";

constexpr std::size_t kMaxDocumentBytes = 256u << 10;
constexpr std::size_t kMaxImageBytes = pictures::kMaxPictureBytes;
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxLoggedBytes = 512;

// "https://" + the `webServiceHost` setting + path.
std::string documentUrl(std::string_view path);

// A completion gets the response and the sending layer, or null when the layer is gone
// (destroyed, or removed from its parent).
using Completion = std::function<void(const engine::HttpResponse&, engine::Node* layer)>;
// What happens to a completion whose layer has been destroyed by delivery time.
enum class WhenGone {
    Tell,  // it runs with a null layer, so that its global-only steps still happen
    Drop,  // it does not run (the HTTP client's sender binding: "http.dropped")
};
// Sends a GET for `url` (steps 2 to 4 of sending a request: type GET, the tag, the
// completion bound to the layer, handed to the HTTP client).
// `onWorker` runs on the HTTP worker before the completion is posted (HttpWorkerStep).
void sendGet(engine::Node* layer, const std::string& url, const std::string& tag, Completion completion,
             WhenGone whenGone = WhenGone::Tell, engine::HttpWorkerStep onWorker = {});
// Whether `layer` still counts as there for a completion.
bool isLayerThere(const engine::WeakRef<engine::Node>& layer);

// A document's chain: where it comes from, where it is kept and what the class does at
// each end.
struct DocumentChain {
    const char* path = "";      // on the web service (documentUrl)
    const char* fileName = "";  // the document's file in the writable directory
    const char* tag = "";       // the request's tag
    // A line written before the success line break ("Http Test, dump data: "), or null.
    const char* receivedLine = nullptr;
    bool logPath = false;  // "Path= %s" with the file's full path once it is written
    WhenGone whenGone = WhenGone::Tell;
    // The selector test, first of all when the answer arrives: false ends the chain there
    // without a trace. Empty: always wanted.
    std::function<bool()> wanted;
    // A failed or oversized response, after the three failure lines
    // ("onHttpRequestCompleted - Response code: %lu", "... Response failed", "... Error
    // buffer: %s"), which are written whether or not the layer is still there. `layer` is
    // null when it has gone.
    std::function<void(engine::Node* layer)> failed;
    // A good response whose layer is there: the body has been written to `fileName` (when
    // that failed, the previous file stays and `document` is the body itself) and read
    // back (a file over kMaxDocumentBytes reads as no document). The class parses
    // `document` with its reader and hands over.
    std::function<void(const std::vector<std::uint8_t>& document, engine::Node* layer)> read;
};
// Sends the document GET of `chain` for `layer` and runs the chain on the answer. A good
// response whose layer has gone ends after the check: nothing is written.
void fetchDocument(engine::Node* layer, DocumentChain chain);

enum class ReadResult {
    NoDocument,  // fewer than 3 bytes: the class's give-up
    Read,        // well-formed: the members were copied
    Malformed,   // not the expected shape: what could be read was copied; hand over as usual
};
// The poster list of `turn` ("banner1" to "banner5"): every element in order sets
// `webPosterURL` ("bannerlandscape" when `deviceOrientation` is 1, else
// "bannerportrait") and `webPosterGameLink` ("ituneslink"), so the last one wins.
ReadResult readPosterDocument(const std::uint8_t* data, std::size_t size, int turn);
// "moregame": element i fills slot i of `webStrIconURL`, `webStrMoregameURL` and
// `webStrName` (at most kWebSlots elements), with the three log lines per element.
ReadResult readMoreGameDocument(const std::uint8_t* data, std::size_t size);
// "singlegame": every element sets `webStrIconURL1`[1], `webStrMoregameURL1`[1] and
// `webIconLink_Stable`, with the two log lines per element.
ReadResult readSingleGameDocument(const std::uint8_t* data, std::size_t size);

// Images.
// An absolute https URL with a host, printable ASCII, at most kMaxUrlBytes.
bool isFetchableImageUrl(std::string_view url);
// getProfilePictureFromServer: logs the URL ("%s") and sends the image GET. A URL that is
// not fetchable sends nothing and the completion never runs (the failed-request path).
// The completion gets the decoded texture (null when the response failed, the body is
// over kMaxImageBytes or does not decode to a picture of at most kMaxPictureSide) and the
// layer (null when gone).
using ImageCompletion = std::function<void(engine::Texture* texture, engine::Node* layer)>;
bool requestImage(engine::Node* layer, const std::string& url, ImageCompletion completion,
                  WhenGone whenGone = WhenGone::Tell);

// Links.
// The store host: the host of the `storeAppLink` setting, this app's own store page (empty
// when that setting is not an https link with a host).
std::string storeHost();
// An https link whose host is the store host (storeHost()), printable ASCII,
// at most kMaxUrlBytes.
bool isStoreLink(std::string_view link);
// Hands a link taken from a document to the host (AdmobHelper::showMoreApps) when it is a
// store link; otherwise logs and opens nothing. Returns whether it was handed on.
bool openStoreLink(const std::string& link);

// Poster turns ("getPosterTurnIndex", "lastPosterWas"): 1 to 5.
constexpr int kPosterTurns = 5;
inline bool isPosterTurn(int turn) {
    return turn >= 1 && turn <= kPosterTurns;
}
// "webPoster%d.png" for a turn of 1 to 5 (turn 1 for anything else).
std::string posterFileName(int turn);

// Downloaded text for a log line: at most kMaxLoggedBytes.
std::string forLog(std::string_view text);

// "Resume the main loop": the director's resume (nothing when it is not paused).
void resumeMainLoop();

}  // namespace webchain
