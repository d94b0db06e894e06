/*
 * Translates access control lists between the kernel's byte form and a vector of entries, and
 * works out permissions from them. read_acl fetches the raw bytes; the other three public
 * functions take such bytes and decode them through entries_of. Only acl_for_new_file encodes the
 * entries again, through bytes_of. Bytes that do not decode give no entries, so those functions
 * then return an empty list, mode 0 or false instead of an error.
 */
#include "convert/access_list.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeblo {

namespace {

constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kEntrySize = 8;

enum Tag : std::uint16_t {
  kUserObj = 0x01,
  kUser = 0x02,
  kGroupObj = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOther = 0x20,
};

constexpr std::uint16_t kRead = 4;
constexpr std::uint16_t kWrite = 2;
constexpr std::uint16_t kSearch = 1;

struct Entry {
  std::uint16_t tag;
  std::uint16_t perm;
  std::uint32_t id;
};

// Goes from the highest byte down, so 02 00 00 00 gives 2. The caller makes sure that at + size
// stays inside bytes; the unsigned cast keeps bytes from 0x80 up from sign-extending into the
// value.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

void put_little_endian(std::string& bytes, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    bytes += static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

// The entries of a list; none for one that is not in the kernel's form.
std::vector<Entry> entries_of(const std::string& acl) {
  // The length test comes first because the subtraction would wrap on a shorter text. 28 bytes
  // pass as a header and three entries.
  if (acl.size() < kHeaderSize || (acl.size() - kHeaderSize) % kEntrySize != 0 ||
      little_endian(acl, 0, 4) != kAclVersion) {
    return {};
  }
  std::vector<Entry> entries;
  for (std::size_t at = kHeaderSize; at < acl.size(); at += kEntrySize) {
    entries.push_back({static_cast<std::uint16_t>(little_endian(acl, at, 2)),
                       static_cast<std::uint16_t>(little_endian(acl, at + 2, 2)),
                       little_endian(acl, at + 4, 4)});
  }
  return entries;
}

std::string bytes_of(const std::vector<Entry>& entries) {
  std::string acl;
  put_little_endian(acl, kAclVersion, 4);
  for (const Entry& e : entries) {
    put_little_endian(acl, e.tag, 2);
    put_little_endian(acl, e.perm, 2);
    put_little_endian(acl, e.id, 4);
  }
  return acl;
}

// EOPNOTSUPP is ENOTSUP on Linux.
bool has_no_acl(int error) {
  return error == ENODATA || error == EOPNOTSUPP;
}

}  // namespace

int read_acl(const std::string& path, const char* name, std::string& acl) {
  acl.clear();
  for (;;) {
    ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return has_no_acl(errno) ? 0 : errno;
    acl.resize(static_cast<std::size_t>(size));
    size = ::lgetxattr(path.c_str(), name, acl.data(), acl.size());
    if (size >= 0) {
      // The list may have shrunk since its size was asked, so the unused tail is cut off.
      acl.resize(static_cast<std::size_t>(size));
      return 0;
    }
    acl.clear();
    // ERANGE: the list grew between the two calls.
    if (errno != ERANGE) return has_no_acl(errno) ? 0 : errno;
  }
}

std::string acl_for_new_file(const std::string& default_acl, mode_t mode) {
  std::vector<Entry> entries = entries_of(default_acl);
  if (entries.empty()) return {};
  // The owner and the others get no more than mode gives them; the group class (the mask, or
  // the owning group where there is none) no more than mode's group bits.
  Entry* group_class = nullptr;
  for (Entry& e : entries) {
    switch (e.tag) {
      case kUserObj:
        e.perm &= static_cast<std::uint16_t>((mode >> 6) & 7);
        break;
      case kOther:
        e.perm &= static_cast<std::uint16_t>(mode & 7);
        break;
      case kMask:
        group_class = &e;
        break;
      case kGroupObj:
        // A mask wins over the owning group whichever of the two comes first.
        if (group_class == nullptr || group_class->tag != kMask) group_class = &e;
        break;
      default:
        break;
    }
  }
  // Done after the loop, once it is known whether there is a mask. With mode 0640 the owner keeps
  // at most 6, this entry at most 4 and the others nothing; named entries keep their bits.
  if (group_class != nullptr) group_class->perm &= static_cast<std::uint16_t>((mode >> 3) & 7);
  return bytes_of(entries);
}

mode_t mode_of_acl(const std::string& acl) {
  mode_t owner = 0;
  mode_t group = 0;
  mode_t mask = 0;
  mode_t other = 0;
  bool masked = false;
  for (const Entry& e : entries_of(acl)) {
    if (e.tag == kUserObj) owner = e.perm & 7;
    if (e.tag == kGroupObj) group = e.perm & 7;
    if (e.tag == kOther) other = e.perm & 7;
    if (e.tag == kMask) {
      mask = e.perm & 7;
      masked = true;
    }
  }
  // Owner 7, group 5, mask 4 and others 0 give 0740.
  return (owner << 6) | ((masked ? mask : group) << 3) | other;
}

bool acl_lets_write_unread(const std::string& acl) {
  std::vector<Entry> entries = entries_of(acl);
  // With no mask entry all three bits stay set, so nothing is limited.
  std::uint16_t mask = kRead | kWrite | kSearch;
  for (const Entry& e : entries) {
    if (e.tag == kMask) mask = e.perm;
  }
  constexpr std::uint16_t kWriteAndSearch = kWrite | kSearch;
  return std::ranges::any_of(entries, [mask](const Entry& e) {
    // The mask limits the named entries and the owning group, not the owner or the others.
    bool masked = e.tag == kUser || e.tag == kGroupObj || e.tag == kGroup;
    std::uint16_t perm = masked ? static_cast<std::uint16_t>(e.perm & mask) : e.perm;
    // A named user with 7 under a mask of 3 counts as 3, which matches; an owner with 7 can read
    // and does not.
    return e.tag != kMask && (perm & kWriteAndSearch) == kWriteAndSearch && (perm & kRead) == 0;
  });
}

}  // namespace zeblo
