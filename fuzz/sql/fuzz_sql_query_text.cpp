// Query text the engine hands the query manager's conversions: the input
// as an 8-bit text (what a server or an older buffer gives) turned wide,
// and as UTF-8 turned into each form the conversion gives, under
// Windows-1252 and under another code page (byte 0, bit 0: Windows-1251).
//
// Invariants: every form answers; the view points to the text the object
// keeps, 8-bit unless the wide form was asked in Unicode mode; the mixed
// 8-bit form (wide asked, Unicode mode off) is stable: read back wide and
// converted again, it gives the same bytes (when no character was lost).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/manager/CRequeteManagerTexte.h"
#include "util/platform/CAUString.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/InfoLocaleDefaut.h"
#include "util/errors/ModuleInfo.h"

namespace {

using vj::fuzz::Verifie;

// The locale information with a settable character set.
class CLocale final : public vj::CInfoLocaleDefaut {
 public:
  int vnGetCurrentCharset() override { return m_nCharset; }
  int m_nCharset = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  vj::fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  static CLocale s_clLocale;
  vj::CInformationDLL::ms_piInfoLocale = &s_clLocale;
  s_clLocale.m_nCharset = (pData[0] & 1) != 0 ? 204 : 0;
  const std::string s8(reinterpret_cast<const char*>(pData + 1), nTaille - 1);
  if (s8.find('\0') != std::string::npos) return 0;

  vj::CXYString<wchar_t> sLarge;
  vj::CRequeteManagerTexte::vQueryStringConversionA16ToWide(s8.c_str(), sLarge);

  const vj::CXYString<wchar_t> sTexte = vj::UTF8_To_CWString(s8.c_str(), static_cast<int>(s8.size()));
  vj::CRequeteManagerTexte cl;
  wchar_t szLarge[1] = {};
  for (int nForme = 0; nForme < 4; ++nForme) {
    const int nMode = (nForme & 1) != 0 ? vj::CRequeteManagerTexte::kMODE_UNICODE : 0;
    wchar_t* pszLarge = (nForme & 2) != 0 ? szLarge : nullptr;
    vj::CAUStringManip clVue(static_cast<const char*>(nullptr));
    cl.vQueryStringConversion(sTexte.pszGet(), nMode, nullptr, pszLarge, &clVue);
    Verifie(clVue.pvGetTexte() != nullptr);
    Verifie(clVue.bUnicode() == (nForme == 3));
    Verifie(szLarge[0] == 0);
  }
  // The mixed form read back and converted again, when no character was
  // lost on the way (a character a code page lacks becomes "?", which may
  // end a name and so change the tokens).
  vj::CAUStringManip clVue(static_cast<const char*>(nullptr));
  cl.vQueryStringConversion(sTexte.pszGet(), 0, nullptr, szLarge, &clVue);
  const std::string sMixte = clVue.pszAnsi();
  const std::wstring sT = sTexte.pszGet();
  if (std::count(sMixte.begin(), sMixte.end(), '?') != std::count(sT.begin(), sT.end(), L'?')) return 0;
  vj::CXYString<wchar_t> sRelu;
  vj::CRequeteManagerTexte::vQueryStringConversionA16ToWide(sMixte.c_str(), sRelu);
  cl.vQueryStringConversion(sRelu.pszGet(), 0, nullptr, szLarge, &clVue);
  Verifie(sMixte == clVue.pszAnsi());
  vj::CInformationDLL::ms_piInfoLocale = nullptr;
  return 0;
}
