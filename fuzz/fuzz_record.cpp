// Feeds arbitrary bytes to the save-record reader. Whatever it accepts must write back to the very same
// bytes and read again to a record that writes the same; whatever it refuses must come with a reason.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/persist/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const platform::NrbfDecodeResult read = platform::DecodeRecord(input);
    if (!read) {
        if (read.error.empty()) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = platform::EncodeRecord(*read.record);
    if (!std::equal(written.begin(), written.end(), input.begin(), input.end())) std::abort();
    const platform::NrbfDecodeResult again = platform::DecodeRecord(written);
    // Compared as bytes: a NaN member is never equal to itself as a float.
    if (!again || platform::EncodeRecord(*again.record) != written) std::abort();
    return 0;
}
