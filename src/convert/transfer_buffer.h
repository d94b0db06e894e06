#pragma once

#include <array>
#include <cstddef>

namespace zeblo {

// The run's one buffer for bytes on their way between a file and memory. The listing is read
// through it, and then each directory file is laid out in it for its one write. The two uses
// never overlap, since the listing is read whole before any file is written, and sharing it
// spares a command-line run another 23 KiB of memory touched.
inline constexpr std::size_t kTransferSize = std::size_t{64} * 1024;
using TransferBuffer = std::array<char, kTransferSize>;
TransferBuffer& transfer_buffer();

}  // namespace zeblo
