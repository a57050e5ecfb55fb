/*
 * Escapes text byte by byte into printable ASCII, so a multi-byte UTF-8 character comes out as
 * several escapes.
 */
#include "platform/base/Printable.h"

namespace platform {

std::string Printable(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; unsigned keeps the table index within 0..15. A newline, 0x0a,
        // gives digits 0 and a: \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        }
    }
    return shown;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";  // appended: GCC 12 warns falsely on a chain of temporaries here
    quoted += Printable(text);
    quoted += '"';
    return quoted;
}

}  // namespace platform
