#pragma once

#include <cstddef>

namespace zeblo {

// Asks the kernel for the whole pages of [data, data + bytes), ready to be written, in one
// call: a table a run is about to fill would otherwise cost a page fault per page. Pages only
// partly inside the range are left alone, so nothing outside it is touched. Where the kernel
// cannot do it, the pages still come one at a time as they are written.
void prefault_for_writing(void* data, std::size_t bytes);

}  // namespace zeblo
