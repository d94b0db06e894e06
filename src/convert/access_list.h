#pragma once

#include <sys/types.h>

#include <string>

namespace zeblo {

// Access control lists as the kernel keeps them in extended attributes: a version word, then
// entries of tag, permissions and id, all little-endian. Kept as those bytes, so that a list
// copied whole means on the new file exactly what it meant on the old one.
inline constexpr const char* kAccessAclName = "system.posix_acl_access";
inline constexpr const char* kDefaultAclName = "system.posix_acl_default";

// Reads the list called name of path (not following a link) into acl, which is left empty where
// there is none or the file system holds none. Returns 0 or the system's error number.
int read_acl(const std::string& path, const char* name, std::string& acl);

// The access list a file made with mode gets from a directory's default list, as the kernel
// gives it to a new file; empty for a list it cannot read.
std::string acl_for_new_file(const std::string& default_acl, mode_t mode);

// The permission bits that go with an access list: the owner's, the mask's (or the group's where
// there is no mask) and the others'.
mode_t mode_of_acl(const std::string& acl);

// Whether an entry of the access list lets someone add names to a directory without reading
// it: write and search but no read, once the mask is applied.
bool acl_lets_write_unread(const std::string& acl);

}  // namespace zeblo
