// A procedure of the machine known by name alone: it has code, declares no
// return type and counts the references taken on it.
#pragma once

#include <string>

#include "include/IAppelMethode.h"

namespace vj::test {

class CFakeProcedure final : public IAppelMethode {
 public:
  explicit CFakeProcedure(const wchar_t* psz) : m_sNom(psz) {}
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  bool vbPossedeCode() const override { return true; }
  unsigned short vwGetTypeRetour() const override { return 50; }
  const wchar_t* vpszGetNom() const override { return m_sNom.c_str(); }
  std::wstring m_sNom;
  int m_nRef = 0;
};

}  // namespace vj::test
