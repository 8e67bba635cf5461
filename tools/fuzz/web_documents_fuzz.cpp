// libFuzzer target for the three web-service document readers: any bytes, any poster turn
// and orientation, must be read without a crash, leak or undefined behaviour, and must
// never fill more than the slots the globals have.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "game/app/Globals.h"
#include "game/popups/WebChain.h"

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
    for (int i = 0; i < kWebSlots; ++i)
        if (webStrIconURL[i].size() > webchain::kMaxUrlBytes ||
            webStrName[i].size() > webchain::kMaxNameBytes)
            __builtin_trap();
    if (webPosterURL.size() > webchain::kMaxUrlBytes || webPosterGameLink.size() > webchain::kMaxUrlBytes)
        __builtin_trap();
    return 0;
}
