/*
 * Turns the touch of one finger into the selection and activation of a menu item. The listener's
 * callbacks lead to touchBegan, touchMoved and touchEnded, which share tracking_ and the weak
 * selectedItem_: the first claims the touch, the second moves the selection as the finger slides,
 * and the last clears the selection before it may run the item's callback. Items hold their own
 * flags and callback, and MenuItemImage works out again which child picture is visible after each
 * change of flag or picture.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace engine {

// ---- MenuItem ------------------------------------------------------------------------------

MenuItem::MenuItem() {
    anchor_ = {0.5f, 0.5f};
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may replace itself or remove this item.
    RefPtr<MenuItem> keep(this);
    // Calling a copy means that setCallback during the call destroys only the function in the
    // field, not the running one with its captures.
    Callback callback = callback_;
    callback(this);
}

// ---- MenuItemImage -------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new (std::nothrow) MenuItemImage();
    if (!item) return nullptr;
    item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Callback callback) {
    callback_ = std::move(callback);
    setNormalImage(Sprite::create(normalFile));
    if (!selectedFile.empty()) setSelectedImage(Sprite::create(selectedFile));
    if (!disabledFile.empty()) setDisabledImage(Sprite::create(disabledFile));
    return true;
}

void MenuItemImage::replaceImage(Node*& slot, Node* image) {
    // Without this return, setting the current picture again would remove it from the item, and
    // perhaps free it, just before it is added back.
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = nullptr;
    if (image) {
        if (image->getParent()) {
            ENGINE_WARN("MenuItemImage: picture already has a parent; ignored");
            return;
        }
        // With anchor and position both zero, the picture starts at the same corner as the item's
        // content rectangle, which is what touches are tested against.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        image->setOpacity(opacity_);
        addChild(image);
        slot = image;
    }
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The new size is also the new touch area. A null picture leaves the last size in place.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemImage::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImages();
}

void MenuItemImage::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImages();
}

void MenuItemImage::updateImages() {
    // Being disabled outranks being selected: an item disabled while pressed shows its disabled
    // picture, or the normal one, even though selected_ is still true.
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setOpacity(opacity);
}

// ---- Menu ----------------------------------------------------------------------------------

Menu::Menu() {
    // The position then places the menu's lower left corner and not its centre, so at (0, 0) item
    // positions match those of the parent.
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
}

Menu::~Menu() {
    // The listener's callbacks point at this menu; the node's destructor removes it too,
    // but only after this object is half gone.
    if (listener_ && Director::exists())
        Director::instance().getEventDispatcher().removeEventListener(listener_.get());
}

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new (std::nothrow) Menu();
    if (!menu) return nullptr;
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    setContentSize(Director::instance().getVisibleSize());
    setPosition(0, 0);
    for (MenuItem* item : items) addChild(item);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t, false); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchEnded(t, true); };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

void Menu::onEnter() {
    // A menu removed with clean-up and added again gets its listener back.
    if (listener_ && !listener_->isRegistered())
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                         this);
    Node::onEnter();
}

void Menu::onExit() {
    // If the menu leaves the scene in mid-press and the end of that touch never arrives, tracking_
    // would stay true and touchBegan would refuse every later touch.
    releaseSelection();
    Node::onExit();
}

void Menu::releaseSelection() {
    tracking_ = false;
    // The reference is weak, so an item destroyed while pressed reads as null here and only the
    // menu's own state is reset.
    if (MenuItem* item = selectedItem_.get()) item->unselected();
    selectedItem_.reset();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Vec2 world = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Walks the children backwards, so where two items overlap the one drawn later is tested
    // first. Children that are not menu items are passed over and do not block those behind them.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The conversion undoes the item's scale and rotation: for an item 100 wide at scale 2
        // under unscaled parents, a finger 150 right of its lower left corner becomes x = 75, a
        // hit.
        Vec2 local = item->convertToNodeSpace(world);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // Refusing a second finger keeps it from overwriting selectedItem_, which would leave the
    // first item selected with nothing to unselect it.
    if (tracking_ || !enabled_ || !isVisibleOnScreen()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* now = itemForTouch(touch);
    MenuItem* before = selectedItem_.get();
    if (now == before) return;
    if (before) before->unselected();
    // This may store null when the finger is over no item. tracking_ stays true, so sliding back
    // onto an item selects it again.
    selectedItem_ = now;
    if (now) now->selected();
}

void Menu::touchEnded(Touch* touch, bool cancelled) {
    if (!tracking_) return;
    // Taken before releaseSelection clears the weak reference; the strong one also keeps the item
    // alive through unselected() and the callback.
    RefPtr<MenuItem> item(selectedItem_.get());
    releaseSelection();
    if (cancelled || !item || !enabled_ || !isVisibleOnScreen()) return;
    // The item may have been removed during the press, and the finger may lift at a point no move
    // reported, so both are checked again. Activation comes last because the callback may destroy
    // this menu.
    if (item->getParent() == this && itemForTouch(touch) == item.get()) item->activate();
}

}  // namespace engine
