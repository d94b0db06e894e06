#include "convert/transfer_buffer.h"

namespace zeblo {

TransferBuffer& transfer_buffer() {
  // Static, so that the command-line path allocates nothing for it.
  static TransferBuffer buffer;
  return buffer;
}

}  // namespace zeblo
