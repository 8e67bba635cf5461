#pragma once
// A picture the renderer can draw. Its size is known as soon as it exists; GPU upload is
// the renderer's business.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Texture : public Ref {
  public:
    // A texture of the given size with no pixels (stands in for a picture not yet loaded).
    static Texture* createEmpty(int width, int height);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }

  protected:
    Texture() = default;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
