// libFuzzer target for what the game takes from the web service: the three document readers
// (any bytes, any poster turn and orientation, read without a crash, leak or undefined
// behaviour, never filling more than the slots the globals have) and the picture decoding
// of downloads (PNG or JPEG only, refused on the header's size).
//
// Undefined behaviour stops the run, so that its input is saved. RapidJSON 1.1 computes
// offsets from the null pointer of its empty internal stack on every parse, whatever the
// document (fixed in later versions); that one library frame is suppressed
// (ubsan.supp), nothing else.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "game/app/Globals.h"
#include "game/app/PictureFiles.h"
#include "game/popups/WebChain.h"

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" POPCORN_FUZZ_DIR "/ubsan.supp";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    engine::setLogEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the turn (including out-of-range ones) and the orientation.
    int turn = int(data[0] % 8) - 1;
    deviceOrientation = (data[0] & 0x80) ? 1 : 2;
    ++data;
    --size;
    webchain::readPosterDocument(data, size, turn);
    webchain::readMoreGameDocument(data, size);
    webchain::readSingleGameDocument(data, size);
    // The same bytes as a downloaded picture, with a small side cap so that the fuzzer's
    // pictures stay quick to decode.
    if (engine::Image* image = pictures::decodeImage(data, size, 256))
        if (image->getWidth() > 256 || image->getHeight() > 256) __builtin_trap();
    engine::AutoreleasePool::instance().drain();
    for (int i = 0; i < kWebSlots; ++i)
        if (webStrIconURL[i].size() > webchain::kMaxUrlBytes ||
            webStrName[i].size() > webchain::kMaxNameBytes)
            __builtin_trap();
    if (webPosterURL.size() > webchain::kMaxUrlBytes || webPosterGameLink.size() > webchain::kMaxUrlBytes)
        __builtin_trap();
    return 0;
}
