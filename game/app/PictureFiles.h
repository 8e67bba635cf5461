#pragma once
// Pictures as files and bytes: decoding outside or saved pictures into textures under size
// caps, and saving a node drawn into a picture. Shared by the web chain (downloaded posters
// and icons), the final photo screen and the decoration scene.
//
// Only PNG and JPEG are decoded, and only once their header has given a size within the
// caps: a picture in any other format, or one whose header claims too many pixels, is
// refused before any pixel is decoded.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {
class Node;
class Texture;
}  // namespace engine

namespace pictures {

constexpr std::size_t kMaxPictureBytes = 4u << 20;
constexpr int kMaxPictureSide = 2048;

// Decodes PNG or JPEG bytes into a new image (autoreleased), or null with a log line.
// `maxSide` caps the width and the height.
engine::Image* decodeImage(const void* data, std::size_t size, int maxSide = kMaxPictureSide);
// decodeImage for a worker thread: the same checks, but the image is owned by the caller
// and not autoreleased (the pool belongs to the main thread). Null when refused.
std::unique_ptr<engine::Image> decodeImageOffMainThread(const void* data, std::size_t size,
                                                        int maxSide = kMaxPictureSide);
// decodeImage, then a new texture of it (autoreleased), or null.
engine::Texture* decodePicture(const void* data, std::size_t size, int maxSide = kMaxPictureSide);
// Decodes a file of the writable directory into a new texture (autoreleased; never the
// texture cache, the game rewrites these files), or null when it is missing, larger than
// kMaxPictureBytes or refused by decodePicture.
engine::Texture* loadWritablePicture(const std::string& fileName, int maxSide = kMaxPictureSide);
// Saves `node` drawn into a picture of `width` x `height` pixels in the writable directory
// (PNG with alpha, or JPEG). False, with a log line, when it could not be made or written.
// Traces "picture.save" {name,width,height,ok}.
bool saveNodePicture(engine::Node* node, float width, float height, const std::string& fileName,
                     engine::Image::Format format = engine::Image::Format::PNG);

}  // namespace pictures
