#pragma once
// Text from a file or a command line, made safe to print in a one-line message.
#include <string>
#include <string_view>

namespace platform {

/// `text` with every byte outside printable ASCII, and the backslash, written as `\xNN` (`\\` for the
/// backslash): an escape sequence cannot reach the terminal, a CR or LF cannot split the line.
std::string Printable(std::string_view text);

/// `Printable(text)` in double quotes, as messages name a word or a name.
std::string Quoted(std::string_view text);

}  // namespace platform
