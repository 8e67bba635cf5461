#pragma once
// Image menus.
//
// A menu is a full-screen container at (0, 0), so its items' positions are positions in
// the layer that holds it. Items draw in the order given (later ones above earlier ones).
//
// Touch handling: a touch that begins on an item claims the touch (no all-at-once
// listener sees it). The item takes it when it is visible and enabled and the menu is
// enabled and visible with all its ancestors; the front-most such item under the finger
// wins. The hit test is the item's content rectangle in the item's own space, so it
// follows rotation and scale, and fails under a scale-0 ancestor. Opacity plays no part:
// an item at opacity 0 still takes taps. The pressed item shows its selected image; the
// finger may slide to another item, which then becomes the pressed one. Lifting the finger
// over the pressed item activates it (its callback runs with the item as sender); lifting
// it elsewhere, a cancelled touch, or the item or menu having been disabled or hidden in
// the meantime activates nothing. A menu follows one finger at a time; other fingers pass
// through it to the listeners.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    MenuItem();

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Pressed state (the selected picture shows).
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // Runs the callback when enabled.
    virtual void activate();
    const char* getDescription() const override { return "MenuItem"; }

  protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item with a normal, a selected and an optional disabled picture (nodes, usually
// sprites, kept as children). Its content size is the normal picture's size. Opacity set on
// the item applies to its pictures.
class MenuItemImage : public MenuItem {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Callback callback);

    // Swaps a picture for another node (null removes the selected or disabled picture).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    void setOpacity(uint8_t opacity) override;
    const char* getDescription() const override { return "MenuItemImage"; }

  private:
    void replaceImage(Node*& slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr;  // children of this item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class Menu : public Node {
  public:
    Menu();
    ~Menu() override;
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return create({first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item being pressed, if any.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "Menu"; }

  private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch, bool cancelled);
    MenuItem* itemForTouch(const Touch* touch) const;
    void releaseSelection();

    RefPtr<EventListenerTouchOneByOne> listener_;
    WeakRef<MenuItem> selectedItem_;
    bool enabled_ = true;
    bool tracking_ = false;
};

}  // namespace engine
