// Sprites are declared with the scene graph (engine/core/Sprite.h); their pictures come from
// the render layer's textures, so their code lives here.
#include "engine/core/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
}

// Gives back the one reference that replaceTexture took.
Sprite::~Sprite() {
    if (texture_) texture_->release();
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

// A picture that cannot be loaded still yields a sprite, because initWithFile returns true either
// way; null means that the allocation failed.
Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (!sprite) return nullptr;
    sprite->initWithFile(file);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Rect rect;
    if (texture) rect = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (!sprite) return nullptr;
    sprite->initWithTexture(texture, rect);
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    replaceTexture(texture);
    setTextureRect(rect);
    return true;
}

// Keeps one reference on texture_, which may be null. Setting the same texture again changes
// nothing; otherwise the new one is retained before the old is released, so nothing that only the
// old one kept alive can vanish in between.
void Sprite::replaceTexture(Texture* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// When loading fails, fileName_ still holds the requested name while texture_ is null, and the
// content size becomes a square of kPlaceholderSize.
void Sprite::setTexture(const std::string& file) {
    fileName_ = file;
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        ENGINE_WARN("Sprite: cannot load picture \"%s\"; a stand-in is used", file.c_str());
        replaceTexture(nullptr);
        float s = float(TextureCache::kPlaceholderSize);
        setTextureRect(Rect(0, 0, s, s));
        return;
    }
    replaceTexture(texture);
    setTextureRect(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

// Null is ignored and keeps the current picture. The rectangle is written directly, not through
// setTextureRect, so the content size stays: a 100x100 sprite given a 64x64 texture remains
// 100x100 and its rectangle covers the whole texture.
void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    fileName_.clear();
    replaceTexture(texture);
    textureRect_ = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

}  // namespace engine
