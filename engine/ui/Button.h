#pragma once
// A push button with a normal picture and optional pressed and disabled pictures.
//
// Its content size is the normal picture's size until set explicitly; an explicit size
// sets the touch area and the pictures stay at their own size, centred on it. While
// pressed the button shows its pressed picture (the normal one when it has none), drawn
// larger by the zoom scale: 1 + zoom, at once (0 = no zoom; the default is 0.1). Disabled,
// it shows its disabled picture (the normal one when it has none) and takes no touch.
// Opacity set on the button applies to its pictures, not to other children.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Button : public Widget {
  public:
    Button();
    static Button* create();
    // Empty file names mean no picture.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    Sprite* getRendererNormal() const { return normal_; }
    Sprite* getRendererClicked() const { return pressed_; }
    Sprite* getRendererDisabled() const { return disabled_; }

    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    void setContentSize(const Size& size) override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    const char* getDescription() const override { return "Button"; }

  protected:
    void onHighlightChanged() override;

  private:
    void loadPicture(Sprite*& slot, const std::string& file);
    void layoutPictures();
    void updatePictures();

    Sprite* normal_ = nullptr;  // children of the button
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    float zoomScale_ = 0.1f;
    bool customSize_ = false;
};

}  // namespace engine::ui
