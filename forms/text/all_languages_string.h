// A new HII string with the same text in every language of its package list, for texts that the engine makes up at
// run time (computed strings of expressions, text values of callbacks, box titles).
#pragma once

#include <string>
#include <vector>

#include "engine/hii_services.h"

// The languages of a package list, in its order; empty when it has none or cannot be asked.
std::vector<std::string> HiiPackageLanguages(const HiiServices& hii, HiiHandle handle);

// The new string's id, or 0xFFFF when not even the first language took it. A language that refuses the id gets the
// text as a new string of its own, and that id is then set in the other languages; when even that fails, the first
// id is kept.
StringId HiiNewStringAllLanguages(const HiiServices& hii, HiiHandle handle, StringView text);
