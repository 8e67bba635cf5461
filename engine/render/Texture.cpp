#include "engine/render/Texture.h"

#include <GLES2/gl2.h>
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexturePage.h"

namespace engine {
namespace {
// 0 means no context. The counter is not reset when a context goes, so generations run 1, 0, 2,
// and a texture made in context 1 does not take its name for one of context 2.
unsigned g_generation = 0;
unsigned g_counter = 0;

Texture* autoreleased(Texture* t) {
    if (t) t->autorelease();
    return t;
}

bool allOpaque(const std::vector<uint8_t>& rgba) {
    if (rgba.empty()) return false;
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// c · a / 255, rounded to nearest: the same as (c · a + 127) / 255 for every c and a, in
// shifts the compiler can vectorise.
inline uint8_t timesAlpha(unsigned c, unsigned a) {
    unsigned t = c * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// The premultiplied copy of straight RGBA `in`; false, with `out` left empty, when every
// pixel is opaque, so the pixels need no copy: premultiplying would change nothing.
bool premultiply(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    bool opaque = true;
    for (std::size_t i = 3; i < in.size() && opaque; i += 4) opaque = in[i] == 255;
    if (opaque) {
        std::vector<uint8_t>().swap(out);
        return false;
    }
    out.resize(in.size());
    const uint8_t* src = in.data();
    uint8_t* dst = out.data();
    for (std::size_t i = 0; i < in.size(); i += 4) {
        unsigned a = src[i + 3];
        dst[i] = timesAlpha(src[i], a);
        dst[i + 1] = timesAlpha(src[i + 1], a);
        dst[i + 2] = timesAlpha(src[i + 2], a);
        dst[i + 3] = uint8_t(a);
    }
    return true;
}

// A few threads that decode pictures, in the order asked. At exit the pictures being
// decoded are finished and the ones still waiting are dropped: nothing will draw them, and
// a short run (a test, a benchmark of start-up) would otherwise decode every picture its
// scenes asked for before it could end.
class DecodeWorkers {
  public:
    static DecodeWorkers& instance() {
        static DecodeWorkers workers;
        return workers;
    }
    void submit(std::packaged_task<Texture::Decoded()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    ~DecodeWorkers() {
        std::deque<std::packaged_task<Texture::Decoded()>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            dropped.swap(queue_);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

  private:
    DecodeWorkers() {
        // The decoders' libraries are opened here, once, before any worker uses them.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        // hardware_concurrency may return 0 when the count is unknown; that gives 2 threads, and
        // 16 cores give 4.
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
    }
    // The mutex is held except while a job runs, so workers decode in parallel but take jobs one
    // at a time. When stopping, a worker leaves only once the queue is empty.
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            std::packaged_task<Texture::Decoded()> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            // A packaged_task stores an exception in its future, so a throwing job does not end
            // the thread; the exception surfaces in settle().
            job();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Texture::Decoded()>> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

// Pictures of createDecoding whose decoding waits to be asked for, oldest first, and the
// frames drawn so far. Textures are made and drawn on the main thread; the lock is for a
// texture released elsewhere.
std::mutex g_waitingLock;
std::vector<Texture*> g_waiting;
uint64_t g_framesDrawn = 0;

void forgetWaiting(Texture* texture) {
    std::lock_guard<std::mutex> lock(g_waitingLock);
    auto it = std::find(g_waiting.begin(), g_waiting.end(), texture);
    if (it != g_waiting.end()) g_waiting.erase(it);
}

// Reads a big-endian number, the byte order of PNG: 00 00 03 00 is 768.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // Refuses empty files and those over 64 MiB before memory is allocated for them.
    ok = size > 0 && size <= (64l << 20) && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(std::size_t(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}
}  // namespace

unsigned glContextGeneration() {
    return g_generation;
}
unsigned noteGLContextCreated() {
    g_generation = ++g_counter;
    return g_generation;
}
void noteGLContextCurrent(unsigned generation) {
    g_generation = generation;
}
void noteGLContextDestroyed() {
    g_generation = 0;
}

Texture::~Texture() {
    if (waiting_.valid()) forgetWaiting(this);
    releaseGLTexture();
    if (page_) page_->remove(this);
}

// A zero size is allowed, but upload() skips such a texture and its name stays 0.
Texture* Texture::createEmpty(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    return autoreleased(texture);
}

Texture* Texture::createWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_.assign(rgba, rgba + std::size_t(width) * height * 4);
    texture->opaque_ = allOpaque(texture->pixels_);
    return autoreleased(texture);
}

Texture* Texture::createWithImage(const Image* image) {
    if (!image || image->getDataLen() == 0) return nullptr;
    return createWithPixels(image->getData(), image->getWidth(), image->getHeight());
}

Texture* Texture::createSolid(int width, int height, const Color4B& color) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> px(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    return createWithPixels(px.data(), width, height);
}

Texture* Texture::createDecoding(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return nullptr;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t* d = bytes.data();
    std::size_t n = bytes.size();
    // Signature, header chunk first, end chunk last: a whole file, as far as can be told
    // without decoding it.
    if (n < 8 + 25 + 12 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0 ||
        std::memcmp(d + n - 8, "IEND", 4) != 0)
        return nullptr;
    uint32_t w = be32(d + 16), h = be32(d + 20);
    if (w == 0 || h == 0 || w > uint32_t(Image::kMaxSide) || h > uint32_t(Image::kMaxSide)) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = int(w);
    texture->height_ = int(h);
    texture->setPath(path);
    std::packaged_task<Decoded()> job([bytes = std::move(bytes), w, h]() {
        Decoded result;
        Image image;
        if (!image.initWithImageData(bytes.data(), bytes.size()) || image.getWidth() != int(w) ||
            image.getHeight() != int(h))
            return result;
        result.pixels = image.takeData();
        result.opaque = !premultiply(result.pixels, result.premultiplied);
        result.ok = true;
        return result;
    });
    texture->decoding_ = job.get_future();
    texture->waiting_ = std::move(job);
    texture->waitingSince_ = g_framesDrawn;
    {
        std::lock_guard<std::mutex> lock(g_waitingLock);
        g_waiting.push_back(texture);
    }
    return autoreleased(texture);
}

void Texture::requestDecoding() {
    if (!waiting_.valid()) return;
    forgetWaiting(this);
    DecodeWorkers::instance().submit(std::move(waiting_));
}

void Texture::startWaitingDecodings(std::size_t atMost) {
    std::lock_guard<std::mutex> lock(g_waitingLock);
    // Oldest first, so the scan stops at the first picture made since the last frame.
    std::size_t n = 0;
    while (n < g_waiting.size() && n < atMost && g_waiting[n]->waitingSince_ < g_framesDrawn) ++n;
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) DecodeWorkers::instance().submit(std::move(g_waiting[i]->waiting_));
    g_waiting.erase(g_waiting.begin(), g_waiting.begin() + std::ptrdiff_t(n));
}

std::size_t Texture::waitingDecodings() {
    std::lock_guard<std::mutex> lock(g_waitingLock);
    return g_waiting.size();
}

void Texture::noteFrameDrawn() {
    ++g_framesDrawn;
}

void Texture::settle() const {
    if (!decoding_.valid()) return;
    if (waiting_.valid()) {
        // Wanted before it was asked for: decoded here, at once, rather than queued.
        forgetWaiting(const_cast<Texture*>(this));
        std::packaged_task<Decoded()> job = std::move(waiting_);  // a run task stays valid
        job();
    }
    Decoded result = decoding_.get();
    if (result.ok) {
        pixels_ = std::move(result.pixels);
        premultiplied_ = std::move(result.premultiplied);
        opaque_ = result.opaque;
        return;
    }
    failed_ = true;
    ENGINE_WARN("Texture: picture \"%s\" cannot be decoded; a magenta stand-in is drawn", path_.c_str());
    pixels_.resize(std::size_t(width_) * height_ * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = 255;
        pixels_[i + 1] = 0;
        pixels_[i + 2] = 255;
        pixels_[i + 3] = 255;
    }
    opaque_ = true;
}

// Does not wait: while the picture is still being decoded the answer is false, which means no
// failure so far.
bool Texture::decodingFailed() {
    if (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        settle();
    return failed_;
}

Texture* Texture::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    // Makes upload() start from transparent pixels. What was drawn into the target is not kept in
    // memory, so it is lost with the context.
    texture->renderTarget_ = true;
    return autoreleased(texture);
}

unsigned Texture::getName() {
    unsigned generation = glContextGeneration();
    if (generation == 0) return 0;
    if (page_) return page_->nameFor(this);
    if (name_ != 0 && generation_ == generation) return name_;
    name_ = 0;
    upload();
    return name_;
}

void Texture::upload() {
    if (width_ <= 0 || height_ <= 0) return;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<uint8_t>& pixels = uploadCopy();
    if (pixels.empty()) {
        // Render targets start transparent, and so do empty textures.
        std::vector<uint8_t> zero(std::size_t(width_) * height_ * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        dropUploadCopy();  // made again if the texture must be
    }
    name_ = name;
    generation_ = glContextGeneration();
}

const std::array<float, 4>& Texture::visibleBox() const {
    if (visibleBoxKnown_) return visibleBox_;
    settle();
    visibleBoxKnown_ = true;
    visibleBox_ = {0, 0, 1, 1};
    if (renderTarget_ || opaque_ || width_ <= 0 || height_ <= 0 ||
        pixels_.size() != std::size_t(width_) * height_ * 4)
        return visibleBox_;
    int left = width_, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* alpha = &pixels_[std::size_t(y) * width_ * 4 + 3];
        int x0 = 0;
        while (x0 < width_ && alpha[4 * x0] == 0) ++x0;
        if (x0 == width_) continue;
        int x1 = width_ - 1;
        while (alpha[4 * x1] == 0) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
        if (top < 0) top = y;
        bottom = y;
    }
    if (right < 0) {
        visibleBox_ = {0, 0, 0, 0};
        return visibleBox_;
    }
    // Bilinear sampling reads the two texels nearest a point, so past one transparent texel
    // beyond the last visible one only transparent texels are read.
    const float w = float(width_), h = float(height_);
    visibleBox_ = {float(std::max(left - 1, 0)) / w, float(std::max(top - 1, 0)) / h,
                   float(std::min(right + 2, width_)) / w, float(std::min(bottom + 2, height_)) / h};
    return visibleBox_;
}

const std::vector<uint8_t>& Texture::uploadCopy() {
    settle();
    if (renderTarget_ || pixels_.empty()) {
        dropUploadCopy();
        return premultiplied_;
    }
    // Premultiplied by the decoding worker, or here; an opaque picture is its own copy.
    if (!opaque_ && premultiplied_.size() != pixels_.size()) opaque_ = !premultiply(pixels_, premultiplied_);
    return opaque_ ? pixels_ : premultiplied_;
}

void Texture::releaseGLTexture() {
    if (name_ != 0 && generation_ != 0 && generation_ == glContextGeneration()) {
        GLuint name = name_;
        Renderer::flushUsesOf(name);  // quads queued with it are drawn first
        glDeleteTextures(1, &name);
    }
    name_ = 0;
    generation_ = 0;
}

}  // namespace engine
