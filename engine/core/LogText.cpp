/*
 * Escapes the text one byte at a time after cutting it, so maxBytes counts input bytes and the
 * result can be about four times as long.
 */
#include "engine/core/LogText.h"

namespace engine {

std::string printableForLog(std::string_view text, std::size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    const bool cut = text.size() > maxBytes;
    if (cut) text = text.substr(0, maxBytes);
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        // Without the cast, a byte from 0x80 up could be negative and c >> 4 would index outside
        // kHex.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace engine
