/*
 * Fetches JSON documents and pictures over HTTPS and copies checked values into the game's global
 * strings. fetchDocument sends through sendGet, tests the answer, stores the body and passes the
 * bytes to the chain's read callback, which is meant to call one of the three read functions.
 * Those share findList and stringMember and build an element's strings in locals before they touch
 * a global. requestImage uses the same sendGet, with a worker step that decodes the picture. The
 * link functions compare a downloaded link with the configured store host before it leaves the
 * game.
 */
#include "game/popups/WebChain.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"

namespace webchain {
namespace {

using engine::HttpResponse;

// Space counts as unprintable here, so a URL with a blank in it is refused. An empty string
// passes; the callers catch that through the empty authority.
bool isPrintableAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

// The authority of an absolute "https://" URL (empty when it is not one).
std::string_view httpsAuthority(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return {};
    std::string_view rest = url.substr(scheme.size());
    return rest.substr(0, rest.find_first_of("/?#"));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A member of `element` that is a string without control characters and at most `limit`
// bytes; false (out untouched) otherwise.
bool stringMember(const rapidjson::Value& element, const char* name, std::size_t limit, std::string& out) {
    auto it = element.FindMember(name);
    if (it == element.MemberEnd() || !it->value.IsString()) return false;
    std::string_view value(it->value.GetString(), it->value.GetStringLength());
    if (value.size() > limit) return false;
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return false;
    out.assign(value);
    return true;
}

// Parses the bytes as one JSON object (with their length, UTF-8 validated, without
// recursion) and finds the array `list`. Null when any of that fails.
const rapidjson::Value* findList(rapidjson::Document& doc, const std::uint8_t* data, std::size_t size,
                                 const char* list, const char* what) {
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    doc.Parse<kFlags>(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError()) {
        ENGINE_LOG("%s: not valid JSON (error %d at byte %zu); nothing read", what,
                   static_cast<int>(doc.GetParseError()), doc.GetErrorOffset());
        return nullptr;
    }
    if (!doc.IsObject()) {
        ENGINE_LOG("%s: not a JSON object; nothing read", what);
        return nullptr;
    }
    auto it = doc.FindMember(list);
    if (it == doc.MemberEnd() || !it->value.IsArray()) {
        ENGINE_LOG("%s: no list \"%s\"; nothing read", what, list);
        return nullptr;
    }
    // The pointer leads into doc, so the caller's Document must stay alive and unchanged while the
    // list is read.
    return &it->value;
}

}  // namespace

std::string forLog(std::string_view text) {
    // substr clamps the count, so shorter or empty text is copied whole. The cut is by bytes and
    // can split a UTF-8 character at the end.
    return std::string(text.substr(0, kMaxLoggedBytes));
}

void resumeMainLoop() {
    engine::Director::instance().resume();
}

std::string documentUrl(std::string_view path) {
    return "https://" + engine::GameConfig::getInstance().get("webServiceHost") + std::string(path);
}

bool isLayerThere(const engine::WeakRef<engine::Node>& layer) {
    engine::Node* node = layer.get();
    return node && node->getParent();
}

void sendGet(engine::Node* layer, const std::string& url, const std::string& tag, Completion completion,
             WhenGone whenGone, engine::HttpWorkerStep onWorker) {
    // A service with its own certificate authority (the demo service) names it in the
    // configuration; the peer is still verified.
    std::string caFile = engine::GameConfig::getInstance().get("webServiceCaFile");
    auto& client = engine::HttpClient::getInstance();
    // The options are replaced when the configured file differs from the one in use, so repeated
    // requests skip this. The copy changes one field and keeps the client's other settings.
    if (!caFile.empty() && client.options().caFile != caFile) {
        engine::HttpOptions options = client.options();
        options.caFile = caFile;
        client.setOptions(options);
    }
    // By default the layer is not bound as the client's sender: a completion whose layer is
    // gone still runs, so that its global-only steps happen, but it is told the layer is gone.
    engine::WeakRef<engine::Node> handle(layer);
    engine::WeakRef<engine::Ref> sender;
    if (whenGone == WhenGone::Drop) sender = engine::WeakRef<engine::Ref>(layer);
    client.get(
        url, tag,
        [handle, completion = std::move(completion)](const HttpResponse& response) {
            completion(response, isLayerThere(handle) ? handle.get() : nullptr);
        },
        sender, std::move(onWorker));
}

namespace {

bool isDocumentResponseOk(const HttpResponse& response) {
    return response.succeeded && response.data.size() <= kMaxDocumentBytes;
}

void logDocumentFailure(const HttpResponse& response) {
    std::string error = response.errorBuffer;
    // An oversized body comes from a request that succeeded, so the error buffer would not name
    // the reason; this text supplies it.
    if (response.succeeded)
        error = "response body larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    ENGINE_LOG("onHttpRequestCompleted - Response code: %lu",
               static_cast<unsigned long>(response.responseCode));
    ENGINE_LOG("onHttpRequestCompleted - Response failed");
    ENGINE_LOG("onHttpRequestCompleted - Error buffer: %s", forLog(error).c_str());
}

// Writes the body to the document's file, reads it back (the body itself when the write
// failed) and hands it to the class.
void keepAndRead(const DocumentChain& chain, const HttpResponse& response, engine::Node* layer) {
    auto& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + chain.fileName;
    const bool written = files.writeWritableFile(chain.fileName, response.data.data(), response.data.size());
    if (!written) ENGINE_LOG("cannot write %s; the previous copy stays", chain.fileName);
    if (chain.logPath) ENGINE_LOG("Path= %s", path.c_str());
    std::vector<std::uint8_t> bytes;
    // The stored copy is read back and measured again. Clearing leaves 0 bytes, which the read
    // functions answer with NoDocument because they need at least 3. After a failed write the body
    // is used directly; its size was tested before this call.
    if (written) {
        bytes = files.readWritableFile(chain.fileName);
        if (bytes.size() > kMaxDocumentBytes) {
            ENGINE_LOG("%s is larger than %zu bytes; read as no document", chain.fileName, kMaxDocumentBytes);
            bytes.clear();
        }
    } else {
        bytes.assign(response.data.begin(), response.data.end());
    }
    if (chain.read) chain.read(bytes, layer);
}

}  // namespace

void fetchDocument(engine::Node* layer, DocumentChain chain) {
    // These locals are taken before chain is moved into the completion, so the call does not read
    // a moved-from object, whatever order its arguments are evaluated in. A null tag becomes an
    // empty string, since std::string cannot be built from null.
    const std::string url = documentUrl(chain.path);
    const std::string tag = chain.tag ? chain.tag : "";
    const WhenGone whenGone = chain.whenGone;
    sendGet(
        layer, url, tag,
        [chain = std::move(chain)](const HttpResponse& response, engine::Node* owner) {
            // The order matters: an unwanted answer ends before any log line, and a bad response
            // is handled before the owner test, so failed can receive a null layer and must cope
            // with it.
            if (chain.wanted && !chain.wanted()) return;
            if (!isDocumentResponseOk(response)) {
                logDocumentFailure(response);
                if (chain.failed) chain.failed(owner);
                return;
            }
            if (!owner) return;  // the layer has gone: nothing of it may be touched
            if (chain.receivedLine) ENGINE_LOG("%s", chain.receivedLine);
            ENGINE_LOG("\n");
            keepAndRead(chain, response, owner);
        },
        whenGone);
}

ReadResult readPosterDocument(const std::uint8_t* data, std::size_t size, int turn) {
    // Even "{}" is 2 bytes, so it counts as no document, not as a malformed one.
    if (size < 3) return ReadResult::NoDocument;
    // Clamped before the name is built: 0 or 6 reads "banner1", and the longest name, 7 characters
    // and a NUL, fits the 16 bytes.
    if (!isPosterTurn(turn)) turn = 1;
    char list[16];
    std::snprintf(list, sizeof list, "banner%d", turn);
    rapidjson::Document doc;
    const rapidjson::Value* items = findList(doc, data, size, list, "poster document");
    if (!items) return ReadResult::Malformed;
    bool whole = true;
    const char* urlMember = deviceOrientation == 1 ? "bannerlandscape" : "bannerportrait";
    for (const rapidjson::Value& element : items->GetArray()) {
        // The picture and the link come from one element, or the element is skipped.
        std::string url, link;
        if (!element.IsObject() || !stringMember(element, urlMember, kMaxUrlBytes, url) ||
            !stringMember(element, "ituneslink", kMaxUrlBytes, link)) {
            whole = false;
            continue;
        }
        webPosterURL = std::move(url);
        webPosterGameLink = std::move(link);
    }
    if (!whole) ENGINE_LOG("poster document: some members of \"%s\" were missing or invalid", list);
    // With a valid element followed by an invalid one, the first one's values stay in the globals
    // and the result is still Malformed.
    return whole ? ReadResult::Read : ReadResult::Malformed;
}

ReadResult readMoreGameDocument(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return ReadResult::NoDocument;
    rapidjson::Document doc;
    const rapidjson::Value* items = findList(doc, data, size, "moregame", "catalogue document");
    if (!items) return ReadResult::Malformed;
    bool whole = true;
    rapidjson::SizeType count = items->Size();
    // i indexes the global slots below, so the count is cut before the loop. An over-long list
    // gives Malformed even when the elements read were good; a shorter list leaves the later slots
    // with their old values.
    if (count > rapidjson::SizeType(kWebSlots)) {
        ENGINE_LOG("catalogue document: %u elements, the first %d are read", count, kWebSlots);
        count = kWebSlots;
        whole = false;
    }
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        const rapidjson::Value& element = (*items)[i];
        // A slot takes icon, link and name from one element, or keeps what it held.
        std::string icon, link, name;
        if (element.IsObject() && stringMember(element, "icon", kMaxUrlBytes, icon) &&
            stringMember(element, "ituneslink", kMaxUrlBytes, link) &&
            stringMember(element, "appname", kMaxNameBytes, name)) {
            webStrIconURL[i] = std::move(icon);
            webStrMoregameURL[i] = std::move(link);
            webStrName[i] = std::move(name);
        } else {
            whole = false;
        }
        int index = static_cast<int>(i);
        ENGINE_LOG("URL Value icon is%d: %s", index, forLog(webStrIconURL[i]).c_str());
        ENGINE_LOG("URL Value ituneslink is%d: %s", index, forLog(webStrMoregameURL[i]).c_str());
        ENGINE_LOG("URL Value appname is%d: %s", index, forLog(webStrName[i]).c_str());
    }
    return whole ? ReadResult::Read : ReadResult::Malformed;
}

ReadResult readSingleGameDocument(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return ReadResult::NoDocument;
    rapidjson::Document doc;
    const rapidjson::Value* items = findList(doc, data, size, "singlegame", "single-game document");
    if (!items) return ReadResult::Malformed;
    bool whole = true;
    int index = 0;
    for (const rapidjson::Value& element : items->GetArray()) {
        // The icon and the link come from one element, or the element is skipped.
        std::string icon, link;
        if (element.IsObject() && stringMember(element, "icon", kMaxUrlBytes, icon) &&
            stringMember(element, "ituneslink", kMaxUrlBytes, link)) {
            webStrIconURL1[1] = std::move(icon);
            // link has two destinations, so it is copied first and moved last; in the other order
            // the copy would come from a moved-from string.
            webStrMoregameURL1[1] = link;
            webIconLink_Stable = std::move(link);
        } else {
            whole = false;
        }
        ENGINE_LOG("URL Value icon is splash %d: %s", index, forLog(webStrIconURL1[1]).c_str());
        ENGINE_LOG("URL Value link is splash %d: %s", index, forLog(webStrMoregameURL1[1]).c_str());
        ++index;
    }
    return whole ? ReadResult::Read : ReadResult::Malformed;
}

bool isFetchableImageUrl(std::string_view url) {
    if (url.size() > kMaxUrlBytes || !isPrintableAscii(url)) return false;
    std::string_view authority = httpsAuthority(url);
    // The empty test comes first because front() on an empty view is undefined. An '@' is refused
    // since the host would be what follows it, and a leading ':' means a port without a host, as
    // in ":443".
    return !authority.empty() && authority.find('@') == std::string_view::npos && authority.front() != ':';
}

bool requestImage(engine::Node* layer, const std::string& url, ImageCompletion completion,
                  WhenGone whenGone) {
    ENGINE_LOG("%s", forLog(url).c_str());
    if (!isFetchableImageUrl(url)) {
        ENGINE_LOG("image URL refused (not an absolute https URL); nothing requested");
        return false;
    }
    // The picture is decoded on the HTTP worker, so that no download, however slow to
    // decode, holds up a frame; only the texture is made on the main thread.
    struct Decoded {
        std::unique_ptr<engine::Image> image;
    };
    // Shared by the worker step, which fills it, and the completion, which reads it. Completion is
    // a std::function and needs a copyable lambda, which a captured unique_ptr would prevent, so
    // the image sits in a shared holder.
    auto decoded = std::make_shared<Decoded>();
    sendGet(
        layer, url, "",
        [completion = std::move(completion), decoded](const HttpResponse&, engine::Node* owner) {
            // A null image stands for a failed response, an oversized body or bytes that did not
            // decode; the completion still runs and must accept a null texture.
            engine::Texture* texture =
                decoded->image ? engine::Texture::createWithImage(decoded->image.get()) : nullptr;
            decoded->image.reset();
            completion(texture, owner);
        },
        whenGone,
        [decoded](const HttpResponse& response) {
            if (!response.succeeded) return;
            if (response.data.size() > kMaxImageBytes) {
                ENGINE_LOG("image body larger than %zu bytes: ignored", kMaxImageBytes);
                return;
            }
            decoded->image = pictures::decodeImageOffMainThread(response.data.data(), response.data.size());
        });
    return true;
}

std::string storeHost() {
    const std::string link = engine::GameConfig::getInstance().get("storeAppLink");
    if (link.size() > kMaxUrlBytes || !isPrintableAscii(link)) return {};
    std::string_view authority = httpsAuthority(link);
    if (authority.empty() || authority.find('@') != std::string_view::npos || authority.front() == ':')
        return {};
    // authority views the local link, so the host is copied out.
    return std::string(authority);
}

bool isStoreLink(std::string_view link) {
    if (link.size() > kMaxUrlBytes || !isPrintableAscii(link)) return false;
    std::string_view authority = httpsAuthority(link);
    const std::string host = storeHost();
    // An empty host, from an unusable setting, refuses every link. The whole authority is
    // compared, port included: with the setting on "shop", "SHOP" matches while "shop:443" and
    // "shop.x" do not.
    return !authority.empty() && !host.empty() && equalsIgnoringCase(authority, host);
}

bool openStoreLink(const std::string& link) {
    if (!isStoreLink(link)) {
        ENGINE_LOG("link not opened (not an https link on the store host): %s", forLog(link).c_str());
        return false;
    }
    AdmobHelper::showMoreApps(link);
    return true;
}

std::string posterFileName(int turn) {
    if (!isPosterTurn(turn)) turn = 1;
    char name[32];
    // turn is 1 to 5 by now, so the name has 14 characters, such as "webPoster5.png", and fits the
    // 32 bytes. A turn of 7 gives "webPoster1.png".
    std::snprintf(name, sizeof name, "webPoster%d.png", turn);
    return name;
}

}  // namespace webchain
