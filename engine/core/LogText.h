#pragma once
// Outside text (file contents, keys read from a file) made safe for a log line: printable
// ASCII stays as it is, a backslash becomes "\\" and every other byte (control characters,
// line breaks, binary, bytes of UTF-8) becomes "\xNN", so a line can neither be split nor
// carry terminal control sequences. At most `maxBytes` bytes of the text are shown, then
// "..." marks the cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

std::string printableForLog(std::string_view text, std::size_t maxBytes = 200);

}  // namespace engine
