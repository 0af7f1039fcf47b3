// A wide text as the narrow text a test's message prints.
#pragma once

#include <cwchar>
#include <string>

namespace vj::test {

// The characters of the text each cut to 8 bits; the empty text for none.
inline std::string sEtroit(const wchar_t* p) {
  return p != nullptr ? std::string(p, p + std::wcslen(p)) : std::string();
}

}  // namespace vj::test
