#include "java/jni/DescriptionTable.h"

#include <cstring>

#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "java/jni/UnitesJava.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

constexpr u16 kTYPE_CHAINE_W = 16;

class CEcrivain {
 public:
  void U8(u8 n) { m_tab.push_back(n); }
  void U16(u16 n) {
    U8(static_cast<u8>(n >> 8));
    U8(static_cast<u8>(n));
  }
  void U32(u32 n) {
    U16(static_cast<u16>(n >> 16));
    U16(static_cast<u16>(n));
  }
  void Chaine(const wchar_t* psz) {
    if (psz == nullptr) {
      U32(0);
      return;
    }
    // The names and paths Java gave hold its surrogate pairs as two
    // characters: each pair is written as the one character it is.
    const CXYString<char> s = PCWSTR_To_UTF8(sJoinPairesJava(psz).c_str());
    const u32 n = static_cast<u32>(s.nGetLongueur());
    U32(n + 1);
    m_tab.insert(m_tab.end(), s.pszGet(), s.pszGet() + n);
    U8(0);
  }
  std::vector<u8> m_tab;
};

// The default value as text: its kind and content copied aside, cast to a
// wide string.
void EcritValeurDefaut(CEcrivain& cl, const CAny* pclValeur) {
  if (pclValeur == nullptr) {
    cl.U32(0);
    return;
  }
  CAny clTexte(*pclValeur);
  clTexte.SetNull(false);
  const wchar_t* psz = nullptr;
  if (clTexte.__nCastTo(kTYPE_CHAINE_W, nullptr, 0) > 99 || clTexte.pclGetKind()->nGetPCWSTR(&psz) != 0) {
    cl.U32(0);
    return;
  }
  cl.Chaine(psz != nullptr ? psz : L"");
}

}  // namespace

std::vector<u8> DescriptionTable::s_Ecrit(IQBDataSourceDescription* pi) {
  CEcrivain cl;
  cl.Chaine(pi->pszGetLogicalName());
  cl.Chaine(pi->pszGetPhysicalName());
  cl.Chaine(pi->vpszGetAbbreviation());
  cl.U8(pi->bGetNullSupported() ? 1 : 0);
  const int n = pi->vnGetNumItemsVisible();
  cl.U32(static_cast<u32>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    IQBItemDescription* piItem = pi->piGetItem(i);
    if (piItem == nullptr) {
      // A visible item that cannot be had still takes its place.
      cl.U32(0);
      cl.U32(0);
      cl.U16(0);
      cl.U32(0);
      cl.U32(0);
      cl.U32(0);
      cl.U8(0);
      cl.U32(0);
      continue;
    }
    cl.Chaine(piItem->pszGetName());
    cl.U32(piItem->veGetAnalysisType());
    cl.U16(piItem->wGetKeyType());
    cl.U32(piItem->nGetLogicalSize(0));
    cl.U32(piItem->nGetDimension());
    EcritValeurDefaut(cl, piItem->pclGetDefaultValue(-1));
    cl.U8(piItem->vbNullDefaultValue() ? 1 : 0);
    const int nComposantes = piItem->bIsComposedKey() ? piItem->nGetNumComponents() : 0;
    cl.U32(static_cast<u32>(nComposantes > 0 ? nComposantes : 0));
    for (int j = 0; j < nComposantes; ++j) {
      IQBItemDescription* piComposante = piItem->piComponent(j + 1);
      cl.Chaine(piComposante != nullptr ? piComposante->pszGetName() : nullptr);
      cl.U16(piItem->wGetKeyType(j));
    }
    piItem->nExternalRelease();
  }
  return std::move(cl.m_tab);
}

}  // namespace vj
