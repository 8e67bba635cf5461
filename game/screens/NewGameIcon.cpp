/*
 * Filters what the web service sends before the title screen uses it. parseSingleGame checks only
 * the type and length of the strings; whether an address may be fetched or a link opened is
 * decided by isFetchableImageUrl and isStoreLink, which both rest on httpsAuthority. Size limits
 * are tested before parsing or decoding, and a refusal comes back as an empty, false or null
 * result.
 */
#include "game/screens/NewGameIcon.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/storage/GameConfig.h"

namespace newgameicon {

namespace {

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count as
// control characters. As unsigned values they pass.
bool cleanText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// The authority of an https URL ("host" or "host:port"), or empty.
std::string_view httpsAuthority(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // The length must exceed the scheme's, which also keeps url[i] in range in the loop below.
    if (url.size() <= scheme.size() || url.size() > kMaxUrlBytes) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return {};
    if (!cleanText(url)) return {};
    std::string_view rest = url.substr(scheme.size());
    // Cuts at the first path, query or fragment sign: "host:8443/a?b" gives "host:8443". Without
    // such a sign the whole rest is taken. The result is a view into the caller's text and lives
    // no longer than that text.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return {};  // no user info
    std::string_view host = authority.substr(0, authority.find(':'));
    if (host.empty()) return {};
    return authority;
}

// Comparing the sizes first keeps std::equal from reading past the end of b.
bool sameHost(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The member as a string of at most kMaxUrlBytes, or false.
bool readString(const rapidjson::Value& object, const char* name, std::string& out) {
    // The output is written only on success, and the explicit length keeps embedded NULs.
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return false;
    if (it->value.GetStringLength() > kMaxUrlBytes) return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

}  // namespace

SingleGame parseSingleGame(const void* data, std::size_t size) {
    SingleGame result;
    if (!data || size == 0 || size > kMaxDocumentBytes) return result;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(static_cast<const char*>(data), size);
    if (doc.HasParseError()) {
        ENGINE_LOG("singlegame.json: not a JSON document (%s at %u)",
                   rapidjson::GetParseError_En(doc.GetParseError()),
                   static_cast<unsigned>(doc.GetErrorOffset()));
        return result;
    }
    // FindMember may be called only on an object, so this test has to come first.
    if (!doc.IsObject()) {
        ENGINE_LOG("singlegame.json: the document is not an object");
        return result;
    }
    auto list = doc.FindMember("singlegame");
    if (list == doc.MemberEnd() || !list->value.IsArray()) {
        ENGINE_LOG("singlegame.json: no \"singlegame\" array");
        return result;
    }
    // Set before the loop, so an empty array still counts as a valid document, just without an
    // icon or link.
    result.valid = true;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        if (!element.IsObject()) continue;
        SingleGame::Element e;
        e.hasIcon = readString(element, "icon", e.icon);
        e.hasLink = readString(element, "ituneslink", e.link);
        // Icon and link are overwritten separately. With a first element holding icon A and link X
        // and a second holding only icon B, the result is icon B with link X.
        if (e.hasIcon) {
            result.icon = e.icon;
            result.hasIcon = true;
        }
        if (e.hasLink) {
            result.link = e.link;
            result.hasLink = true;
        }
        // The move comes last because the copies above still need the strings.
        result.elements.push_back(std::move(e));
    }
    return result;
}

bool isFetchableImageUrl(std::string_view url) {
    return !httpsAuthority(url).empty();
}

// The port is part of the comparison, so a link with a port matches only a configured host that
// names the same port. Without a configured host no link passes.
bool isStoreLink(std::string_view link) {
    std::string_view authority = httpsAuthority(link);
    if (authority.empty()) return false;
    std::string storeHost = engine::GameConfig::getInstance().get("storeHost");
    return !storeHost.empty() && sameHost(authority, storeHost);
}

engine::Texture* decodeIconTexture(const std::vector<char>& body) {
    if (body.empty() || body.size() > kMaxImageBytes) {
        ENGINE_LOG("new-game icon: picture body of %zu bytes refused", body.size());
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
    int width = 0, height = 0;
    // Looks at the dimensions before decoding, so an oversized picture is refused without being
    // unpacked. If peekSize gives no answer, the same test after decoding decides.
    if (engine::Image::peekSize(bytes, body.size(), width, height) &&
        (width > kMaxPictureSide || height > kMaxPictureSide)) {
        ENGINE_LOG("new-game icon: picture of %dx%d refused", width, height);
        return nullptr;
    }
    engine::Image* image = engine::Image::createFromMemory(body.data(), body.size());
    if (!image) {
        ENGINE_LOG("new-game icon: the picture does not decode");
        return nullptr;
    }
    if (image->getWidth() > kMaxPictureSide || image->getHeight() > kMaxPictureSide) {
        ENGINE_LOG("new-game icon: picture of %dx%d refused", image->getWidth(), image->getHeight());
        return nullptr;
    }
    return engine::Texture::createWithImage(image);
}

// Makes a terminated copy, which "%s" needs and a string_view does not promise. Shorter text comes
// back whole, as substr limits the count itself.
std::string forLog(std::string_view text) {
    return std::string(text.substr(0, kMaxLoggedBytes));
}

}  // namespace newgameicon
