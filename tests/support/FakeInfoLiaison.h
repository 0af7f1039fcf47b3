// A link record of the analysis as the link cache reads it, until the
// analysis reader gives its own: names of both sides, the four
// cardinalities (16-bit, 0xFFFF many) and the constraint byte (bits 0, 2, 4
// delete cascade, clear, refuse; bits 1, 3, 5 the same for update).
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj::test {

struct CFakeInfoLiaison {
  std::wstring sNom = L"L1";
  std::wstring sFicSource = L"CLIENT";
  std::wstring sRubSource = L"IDCLIENT";
  std::wstring sFicRelie = L"COMMANDE";
  std::wstring sRubRelie = L"IDCLIENT";
  u16 nMinSource = 0, nMaxSource = 0xFFFF, nMinRelie = 1, nMaxRelie = 1;
  u8 nContrainte = 0;

  const wchar_t* pszGetNom() const { return sNom.c_str(); }
  const wchar_t* pszGetFicSource() const { return sFicSource.c_str(); }
  const wchar_t* pszGetRubSource() const { return sRubSource.c_str(); }
  const wchar_t* pszGetFicRelie() const { return sFicRelie.c_str(); }
  const wchar_t* pszGetRubRelie() const { return sRubRelie.c_str(); }
  u16 eGetCardMinSource() const { return nMinSource; }
  u16 eGetCardMaxSource() const { return nMaxSource; }
  u16 eGetCardMinRelie() const { return nMinRelie; }
  u16 eGetCardMaxRelie() const { return nMaxRelie; }
  u8 nGetContrainte() const { return nContrainte; }
};

}  // namespace vj::test
