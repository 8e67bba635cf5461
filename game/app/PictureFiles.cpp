/*
 * Moves pictures between bytes, files and textures under limits on size. Both image decoders share
 * decodeInto and differ only in who owns the result. Loading runs from the file name check through
 * the byte cap to decodePicture, which decodes an image and makes a texture of it. Saving goes the
 * other way: a node is drawn into a render texture, which is then written to a file.
 */
#include "game/app/PictureFiles.h"

#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Trace.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"

namespace pictures {

namespace {

// The checks and the decoding of decodeImage into `image`; logs and allocates only, so it
// may run on any thread.
bool decodeInto(engine::Image& image, const void* data, std::size_t size, int maxSide) {
    // The checks run from cheap to costly: the header is read first, and pixels are decoded only
    // when its size is acceptable.
    int width = 0, height = 0;
    if (!data || !engine::Image::peekSize(static_cast<const std::uint8_t*>(data), size, width, height)) {
        ENGINE_LOG("picture is not a PNG or JPEG with a readable size: ignored");
        return false;
    }
    if (width <= 0 || height <= 0) {
        ENGINE_LOG("picture of %dx%d has no pixels: ignored", width, height);
        return false;
    }
    // Each side is tested by itself and the cap is inclusive: with the default 2048, a 2048x2048
    // picture passes and a 2049x10 one is refused.
    if (width > maxSide || height > maxSide) {
        ENGINE_LOG("picture of %dx%d is larger than %d pixels a side: refused", width, height, maxSide);
        return false;
    }
    if (!image.initWithImageData(data, size)) {
        ENGINE_LOG("picture does not decode: ignored");
        return false;
    }
    // The size is tested again on the decoded image, so the cap holds for the real pixels and not
    // just for what the header claimed.
    if (image.getWidth() > maxSide || image.getHeight() > maxSide) {
        ENGINE_LOG("picture of %dx%d is larger than %d pixels a side: refused", image.getWidth(),
                   image.getHeight(), maxSide);
        return false;
    }
    return true;
}

}  // namespace

engine::Image* decodeImage(const void* data, std::size_t size, int maxSide) {
    auto* image = new (std::nothrow) engine::Image();
    if (!image) return nullptr;
    // A refused image is deleted directly, which is right only because it has not been
    // autoreleased yet; in the pool it would be released a second time.
    if (!decodeInto(*image, data, size, maxSide)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

std::unique_ptr<engine::Image> decodeImageOffMainThread(const void* data, std::size_t size, int maxSide) {
    auto image = std::unique_ptr<engine::Image>(new (std::nothrow) engine::Image());
    // Null stands for both a failed allocation and a refused picture; callers cannot tell them
    // apart.
    if (image && !decodeInto(*image, data, size, maxSide)) image.reset();
    return image;
}

engine::Texture* decodePicture(const void* data, std::size_t size, int maxSide) {
    engine::Image* image = decodeImage(data, size, maxSide);
    return image ? engine::Texture::createWithImage(image) : nullptr;
}

engine::Texture* loadWritablePicture(const std::string& fileName, int maxSide) {
    if (!engine::FileUtils::isValidFileName(fileName)) return nullptr;
    std::vector<std::uint8_t> bytes = engine::FileUtils::getInstance().readWritableFile(fileName);
    // A missing file and an empty one look the same here, and neither is logged.
    if (bytes.empty()) return nullptr;
    // A file of exactly 4194304 bytes still passes; one byte more is refused before decoding.
    if (bytes.size() > kMaxPictureBytes) {
        ENGINE_LOG("%s is larger than %zu bytes: not read", fileName.c_str(), kMaxPictureBytes);
        return nullptr;
    }
    return decodePicture(bytes.data(), bytes.size(), maxSide);
}

bool saveNodePicture(engine::Node* node, float width, float height, const std::string& fileName,
                     engine::Image::Format format) {
    if (!node || !engine::FileUtils::isValidFileName(fileName)) return false;
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target) {
        ENGINE_LOG("no picture of %dx%d for %s", int(width), int(height), fileName.c_str());
        return false;
    }
    // The node must be visited between begin and end to land in this target, and the file is
    // written only once drawing has ended.
    target->begin();
    target->visitNode(node);
    target->end();
    bool saved = target->saveToFile(fileName, format);
    if (!saved) ENGINE_LOG("cannot save %s", fileName.c_str());
    engine::trace::Event("picture.save")
        .str("name", fileName)
        .integer("width", target->getPixelsWide())
        .integer("height", target->getPixelsHigh())
        .flag("ok", saved);
    return saved;
}

}  // namespace pictures
