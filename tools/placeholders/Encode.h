/*
 * Turns raw bytes into text that can sit inside an XML string: gzip() packs them first and
 * base64() then spells out the packed bytes.
 */
#pragma once
// Encoders for embedded particle textures (base64 of gzip data), shared by the placeholder
// generator and the particle tests; the engine only decodes.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace placeholders {

inline std::string base64(const std::vector<uint8_t>& in) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes make four characters; a lone last byte 0x4D gives "TQ==", the absent bytes
    // counting as zero bits.
    for (std::size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out.push_back(a[(v >> 18) & 63]);
        out.push_back(a[(v >> 12) & 63]);
        out.push_back(i + 1 < in.size() ? a[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < in.size() ? a[v & 63] : '=');
    }
    return out;
}

inline std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // Adding 16 to MAX_WBITS asks zlib for a gzip header and trailer instead of its own.
    deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(in.size() + 256);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    // One call has to finish the stream, so out needs its full room beforehand.
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace placeholders
