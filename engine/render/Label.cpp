/*
 * Rasterises text with SDL_ttf into a white RGBA picture that becomes the sprite's texture.
 * Creation and the setters for text and alignment all end in render(), which finds the font, draws
 * the glyphs and swaps the texture; colour and opacity only tint the result. Fonts live in one
 * cache shared by all labels, so per-label font settings are applied just before each
 * rasterisation. When render() returns early on an error, the label keeps the texture it had.
 */
#include "engine/render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LogText.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

bool ttfReady() {
    // Runs once per process: a failed start is remembered as well, and is not tried again.
    static bool ready = TTF_WasInit() || TTF_Init() == 0;
    return ready;
}

// Opened fonts by (path, size), kept for the process's life.
TTF_Font* openFont(const std::string& path, int size) {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    // A failed open is stored as null too, so a missing font costs one attempt per path and size,
    // not one per label.
    fonts[key] = font;
    return font;
}

}  // namespace

std::string Label::fallbackFontPath() {
    std::string bundled = resolveAssetPath("fonts/DejaVuSans-Bold.ttf");
    if (!bundled.empty()) return bundled;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Alignment alignment, float maxLineWidth) {
    Label* label = new (std::nothrow) Label();
    if (!label) return nullptr;
    label->text_ = text;
    label->fontFile_ = fontFile;
    // Zero and negative sizes become 12.
    label->fontSize_ = fontSize > 0 ? fontSize : 12;
    label->alignment_ = alignment;
    label->maxLineWidth_ = maxLineWidth;
    // The result is not checked: a label whose text cannot be drawn is still returned, only blank.
    label->render();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setTextColor(const Color4B& color) {
    // Glyphs are rasterised white, so a new colour needs no render().
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

void Label::setAlignment(Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    render();
}

void Label::render() {
    if (!ttfReady()) {
        ENGINE_WARN("Label: SDL_ttf does not start: %s", TTF_GetError());
        return;
    }
    // SDL_ttf takes whole point sizes: 12.5 gives 13, and 0.3 rounds to 0 and is raised to 1.
    int size = std::max(1, int(std::lround(fontSize_)));
    const std::string path = resolveAssetPath(fontFile_);
    TTF_Font* font = openFont(path, size);
    // Set before the fallback is tried, so it stays false even when the bundled font draws the
    // text.
    requestedFont_ = font != nullptr;
    if (!font) {
        // Once per font name, saying whether the file is missing or is not a font.
        static std::set<std::string> warned;
        if (warned.insert(fontFile_).second) {
            if (path.empty())
                ENGINE_WARN("Label: font \"%s\" is not among the assets; the bundled font is used",
                            printableForLog(fontFile_).c_str());
            else
                ENGINE_WARN("Label: font \"%s\" cannot be opened (%s); the bundled font is used",
                            printableForLog(fontFile_).c_str(), printableForLog(TTF_GetError()).c_str());
        }
        font = openFont(fallbackFontPath(), size);
    }
    if (!font) {
        static bool told = false;
        if (!told)
            ENGINE_WARN("Label: the bundled font %s cannot be opened either; labels stay blank",
                        fallbackFontPath().c_str());
        told = true;
        return;
    }
    // SDL_ttf renders no surface for zero-width text, so an empty label drops its texture and
    // keeps the height of one line at width 0.
    if (text_.empty()) {
        replaceTexture(nullptr);
        textureRect_ = Rect();
        setContentSize(Size(0, float(TTF_FontHeight(font))));
        return;
    }
    int align = alignment_ == Alignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : alignment_ == Alignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER;
    // The font may be shared with labels aligned differently, so the alignment is set for every
    // rendering.
    TTF_SetFontWrappedAlign(font, align);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, Uint32(std::max(0.0f, maxLineWidth_)));
    if (!surface) {
        ENGINE_WARN("Label: cannot render \"%s\": %s", text_.c_str(), TTF_GetError());
        return;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return;
    std::vector<uint8_t> px(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because the surface's pitch may be larger than width times 4,
    // while the texture takes tightly packed rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px[std::size_t(y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    Texture* texture = Texture::createWithPixels(px.data(), rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    if (!texture) return;
    replaceTexture(texture);
    setTextureRect(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

}  // namespace engine
