#pragma once

#include <string>

namespace zeblo {

// Whether dir is append-only or immutable: there a name can be neither replaced nor taken back,
// so a file made there could only stay as debris. Asked without opening dir, which a run may
// not be allowed to read; a directory that cannot be asked is taken as it comes.
bool names_stay_fixed(const std::string& dir);

}  // namespace zeblo
