// CEnumerationElementDirect: the list of element names that an enumeration
// of the project's elements gathers (the menu description of the user
// rights reads it). Without bit 0 of the flags every name is appended; with
// it a name is appended only when no name of the list equals it without
// regard to case and accents.
//
// Filled and read by one thread at a time (the main thread).
#pragma once

#include <string>
#include <vector>

namespace vj {

class CEnumerationElementDirect {
 public:
  static constexpr unsigned int kSANS_DOUBLON = 0x1;

  virtual ~CEnumerationElementDirect() = default;
  // Always 0 (go on with the enumeration).
  virtual int _veEnumereElement(const wchar_t* pszNom, unsigned int nType, unsigned int nFlags);

  const std::vector<std::wstring>& tabGetNoms() const { return m_tabNoms; }
  void Vide() { m_tabNoms.clear(); }

 private:
  std::vector<std::wstring> m_tabNoms;
};

}  // namespace vj
