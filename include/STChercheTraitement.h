// STChercheTraitement: a lookup of a treatment by name, as the libraries
// hand it to the machine (IVM::piChercheTraitement). Its layout crosses
// libraries: the record's size first (32 on 64-bit machines), then the
// name, the element name or prefix (may be null), the scope and one word
// carried unchanged.
#pragma once

#include <cstdint>

namespace vj {

struct STChercheTraitement {
  std::uint32_t nTaille = 20;              // the record's size
  const wchar_t* pszNom = nullptr;
  const wchar_t* pszNomElement = nullptr;  // element name or prefix, may be null
  int nPortee = 1;                         // 1 own context, 2 the parent one, 3 the project
  std::uint32_t nMot = 0;                  // carried unchanged
};

}  // namespace vj
