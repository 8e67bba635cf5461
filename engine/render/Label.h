#pragma once
// A line (or lines) of TrueType text, drawn as a sprite of the rendered text. The text is
// UTF-8; the colour tints white glyphs. A font file that cannot be found or opened falls
// back to a bundled free font (DejaVu Sans Bold), with one log line per name.
#include <string>

#include "engine/core/Sprite.h"

namespace engine {

class Label : public Sprite {
  public:
    enum class Alignment { Left, Center, Right };
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Alignment alignment = Alignment::Center, float maxLineWidth = 0);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color);
    void setAlignment(Alignment alignment);
    float getFontSize() const { return fontSize_; }
    // True when the requested font was used (false: the fallback font).
    bool usesRequestedFont() const { return requestedFont_; }

    // The fallback font's path.
    static std::string fallbackFontPath();

    const char* getDescription() const override { return "Label"; }

  private:
    Label() = default;
    void render();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Alignment alignment_ = Alignment::Center;
    float maxLineWidth_ = 0;
    bool requestedFont_ = false;
};

}  // namespace engine
