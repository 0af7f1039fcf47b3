// The two UTF-8 conversions that the platform layer needs at its edge with
// the system: a wide path going to a system call, and a system text (an
// strerror message) coming back as wide text. Kept here so that the layer
// builds on nothing above it.
#pragma once

#include <string>

namespace vj::plateforme {

// UTF-32 to UTF-8. False, with `out` unspecified, when a character is not a
// Unicode scalar value (a surrogate, a negative value or one above U+10FFFF):
// such a name would reach the system as a different name.
bool bWideVersUTF8(const wchar_t* s, std::string& out);

// UTF-8 to UTF-32; every byte that does not start a well-formed sequence
// becomes U+FFFD.
std::wstring swUTF8VersWide(const char* s);

}  // namespace vj::plateforme
