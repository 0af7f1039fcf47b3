// CElementExecution: one loaded element of a library file while its code
// runs. What the enumerations and combinations it declares need of it: the
// type that link number n of its dynamic linker gives (an extended type, the
// type of an alias, the type of an included option). The element's own home
// builds the rest (its type management, resources, identity) on this class.
#pragma once

namespace vj {

class CCombinaisonExec;
class CDynamicLinker;
class CEnumerationExec;

class CElementExecution {
 public:
  explicit CElementExecution(CDynamicLinker* pclLinker = nullptr) : m_pclLinker(pclLinker) {}

  // The enumeration or combination of link n, resolved; null when the link
  // is absent, of the other kind, or does not resolve.
  CEnumerationExec* pclGetEnumeration(int n) const;
  CCombinaisonExec* pclGetCombinaison(int n) const;
  CDynamicLinker* pclGetDynamicLinker() const noexcept { return m_pclLinker; }

 private:
  CDynamicLinker* m_pclLinker;  // not owned
};

}  // namespace vj
