#include "util/platform/CVJGUID.h"

#include <cstdio>

#include "util/platform/WinPrintf.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

constexpr wchar_t kFormatLarge[] = L"%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X";
constexpr char kFormat8[] = "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X";
constexpr wchar_t kFormatCOM[] = L"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X";
constexpr int kTailleTexte = 33;     // 32 digits and the terminator
constexpr int kTailleTexteCOM = 37;  // 36 characters and the terminator

template <class T>
int __nChiffre(T c) {
  if (c >= T('0') && c <= T('9')) return static_cast<int>(c - T('0'));
  if (c >= T('A') && c <= T('F')) return static_cast<int>(c - T('A')) + 10;
  if (c >= T('a') && c <= T('f')) return static_cast<int>(c - T('a')) + 10;
  return -1;
}

// Up to nMax hexadecimal digits at *pp, into a temporary of its own width;
// false when none is there.
template <class T>
bool __bLitChamp(const T*& p, int nMax, u32& nValeur) {
  nValeur = 0;
  int n = 0;
  for (int d; n < nMax && (d = __nChiffre(*p)) >= 0; n++, p++) nValeur = (nValeur << 4) | static_cast<u32>(d);
  return n > 0;
}

template <class T>
void __Parse(_GUID& st, const T* psz) {
  if (psz == nullptr || *psz == 0) {
    st = _GUID{};
    return;
  }
  // Every field goes to a temporary first: the stored fields are never
  // written beyond their own width.
  const T* p = psz;
  u32 n1, n2 = 0, n3 = 0;
  u8 aby4[8] = {};
  if (__bLitChamp(p, 8, n1)) {
    if (__bLitChamp(p, 4, n2) && __bLitChamp(p, 4, n3)) {
      for (u8& b : aby4) {
        u32 n;
        if (!__bLitChamp(p, 2, n)) break;
        b = static_cast<u8>(n);
      }
    }
    st.Data1 = n1;
    st.Data2 = static_cast<u16>(n2);
    st.Data3 = static_cast<u16>(n3);
  }
  for (int i = 0; i < 8; i++) st.Data4[i] = aby4[i];
}

void __Formate(const _GUID& st, wchar_t* psz, unsigned long nTaille, const wchar_t* pszFormat) {
  snwprintfWin(psz, nTaille, pszFormat, st.Data1, st.Data2, st.Data3, st.Data4[0], st.Data4[1], st.Data4[2],
               st.Data4[3], st.Data4[4], st.Data4[5], st.Data4[6], st.Data4[7]);
}

}  // namespace

bool CVJGUID::bGenere() {
  const int n = UuidCreate(&m_stGUID);
  return n == 0 || n == kRpcUuidLocalSeulement;
}

void CVJGUID::GUIDVersChaine(wchar_t* pszSortie) const {
  if (pszSortie != nullptr) __Formate(m_stGUID, pszSortie, kTailleTexte, kFormatLarge);
}

void CVJGUID::GUIDVersChaine(char* pszSortie) const {
  if (pszSortie == nullptr) return;
  const _GUID& st = m_stGUID;
  std::snprintf(pszSortie, kTailleTexte, kFormat8, st.Data1, st.Data2, st.Data3, st.Data4[0], st.Data4[1],
                st.Data4[2], st.Data4[3], st.Data4[4], st.Data4[5], st.Data4[6], st.Data4[7]);
}

void CVJGUID::GUIDVersChaine(CTString* pclSortie) const {
  if (pclSortie != nullptr) *pclSortie = csGUIDVersChaine();
}

void CVJGUID::GUIDVersChaine(CXYString<wchar_t>* pclSortie) const {
  if (pclSortie == nullptr) return;
  wchar_t sz[kTailleTexte];
  GUIDVersChaine(sz);
  pclSortie->nAffecteConversion(sz, -1);
}

void CVJGUID::GUIDVersChaineCOM(CTString* pclSortie) const {
  if (pclSortie != nullptr) *pclSortie = csGUIDVersChaineCOM();
}

CTString CVJGUID::csGUIDVersChaine() const { return s_csGUIDVersChaine(m_stGUID); }
CTString CVJGUID::csGUIDVersChaineCOM() const { return s_csGUIDVersChaineCOM(m_stGUID); }

CTString CVJGUID::s_csGUIDVersChaine(_GUID stGUID) {
  wchar_t sz[kTailleTexte];
  __Formate(stGUID, sz, kTailleTexte, kFormatLarge);
  return CTString(sz);
}

CTString CVJGUID::s_csGUIDVersChaineCOM(_GUID stGUID) {
  wchar_t sz[kTailleTexteCOM];
  __Formate(stGUID, sz, kTailleTexteCOM, kFormatCOM);
  return CTString(sz);
}

void CVJGUID::ChaineVersGUID(const wchar_t* pszTexte) { __Parse(m_stGUID, pszTexte); }
void CVJGUID::ChaineVersGUID(const char* pszTexte) { __Parse(m_stGUID, pszTexte); }

bool CVJGUID::s_bIsValideGUID(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return false;
  for (int i = 0; i < 32; i++) {
    if (__nChiffre(pszTexte[i]) < 0) return false;  // the terminator is no digit
  }
  return true;
}

}  // namespace vj
