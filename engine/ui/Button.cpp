/*
 * Holds up to three sprites as children of the button and keeps at most one of them visible.
 * Changes to the enabled state, highlight, zoom, size or a picture all end in updatePictures,
 * which works out the visible sprite and its scale afresh from the current fields. Loading and
 * resizing pass through layoutPictures first, because the sprites are centred on the content size
 * of that moment.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <climits>

#include "engine/core/Sprite.h"

namespace engine::ui {
namespace {
// Pictures draw under every child the game adds.
constexpr int kPictureZ = INT_MIN / 2;
}  // namespace

Button::Button() = default;

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* button = new (std::nothrow) Button();
    if (!button) return nullptr;
    if (!button->init(normal, pressed, disabled)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadPicture(Sprite*& slot, const std::string& file) {
    if (slot) removeChild(slot, true);
    // Cleared before both early returns, so an empty name or a failed load leaves null and not a
    // pointer to the removed child.
    slot = nullptr;
    if (file.empty()) return;
    slot = Sprite::create(file);
    if (!slot) return;
    // setOpacity reaches only the pictures present when it is called, so a later one has to pick
    // up the current value here.
    slot->setOpacity(opacity_);
    Node::addChild(slot, kPictureZ);
}

void Button::loadTextureNormal(const std::string& file) {
    loadPicture(normal_, file);
    // Calls the Node version because the override would set customSize_, and later normal pictures
    // would then no longer resize the button. With no picture the size falls to zero.
    if (!customSize_) Node::setContentSize(normal_ ? normal_->getContentSize() : Size());
    layoutPictures();
}

void Button::loadTexturePressed(const std::string& file) {
    loadPicture(pressed_, file);
    layoutPictures();
}

void Button::loadTextureDisabled(const std::string& file) {
    loadPicture(disabled_, file);
    layoutPictures();
}

void Button::setContentSize(const Size& size) {
    customSize_ = true;
    Node::setContentSize(size);
    layoutPictures();
}

void Button::setZoomScale(float scale) {
    zoomScale_ = scale;
    updatePictures();
}

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    updatePictures();
}

void Button::setOpacity(uint8_t opacity) {
    Widget::setOpacity(opacity);
    for (Sprite* picture : {normal_, pressed_, disabled_})
        if (picture) picture->setOpacity(opacity);
}

void Button::onHighlightChanged() {
    updatePictures();
}

void Button::layoutPictures() {
    for (Sprite* picture : {normal_, pressed_, disabled_})
        if (picture) {
            picture->setAnchorPoint({0.5f, 0.5f});
            picture->setPosition(contentSize_.width / 2, contentSize_.height / 2);
        }
    updatePictures();
}

void Button::updatePictures() {
    Sprite* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && highlighted_ && pressed_)
        shown = pressed_;
    // A zoom of 0.1 gives scale 1.1 while pressed; a zoom of -1.5 would give -0.5 and is held at
    // 0, so the picture is never mirrored.
    float scale = enabled_ && highlighted_ ? std::max(0.0f, 1 + zoomScale_) : 1.0f;
    for (Sprite* picture : {normal_, pressed_, disabled_})
        if (picture) {
            // When the state has no picture of its own and normal_ is null, shown is null and
            // nothing matches: a button with only a pressed picture stays blank until it is
            // pressed.
            picture->setVisible(picture == shown);
            picture->setScale(picture == shown ? scale : 1.0f);
        }
}

}  // namespace engine::ui
