// The printable form of a dynamic value, for traces and error details.
#include <cwchar>

#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr int kOCTETS_DETAIL_MAX = 500;   // data bytes listed with the detail flag

int __nAjoute(CXYString<wchar_t>* pcl, const wchar_t* psz) {
  return pcl->nConcat(psz, static_cast<int>(std::wcslen(psz)));
}

void __Prefixe(CXYString<wchar_t>* pcl, const wchar_t* pszPrefixe) {
  if (pszPrefixe != nullptr && pszPrefixe[0] != 0) {
    pcl->nAffecteConversion(pszPrefixe, -1);
  } else {
    pcl->Vide();
  }
}

// ", Value(binary)=" and the value's first data bytes in hexadecimal, when
// its kind gives their address and size.
void __AjouteBinaire(CXYString<wchar_t>* pcl, const CAny& value) {
  void* p = nullptr;
  unsigned long n = 0;
  if (value.pclGetKind()->nGetDataAdr(&p) != 0 || value.pclGetKind()->nGetDataSize(&n) != 0) return;
  __nAjoute(pcl, L", Value(binary)=");
  if (n > kOCTETS_DETAIL_MAX) {
    __nAjoute(pcl, L"(first 500 bytes only) ");
    n = kOCTETS_DETAIL_MAX;
  }
  if (p == nullptr || n == 0) return;
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  wchar_t sz[2 * kOCTETS_DETAIL_MAX];
  const unsigned char* pby = static_cast<const unsigned char*>(p);
  for (unsigned long i = 0; i < n; ++i) {
    sz[2 * i] = kHex[pby[i] >> 4];
    sz[2 * i + 1] = kHex[pby[i] & 0xF];
  }
  pcl->nConcat(sz, static_cast<int>(2 * n));
}

}  // namespace

int nGetString(CXYString<wchar_t>* pcl, const CAny& value, const wchar_t* pszPrefixe, signed char bDetail) {
  __Prefixe(pcl, pszPrefixe);
  if (value.nGetTypeCode() == 0) {
    __nAjoute(pcl, L"<Empty>");
    return 0;
  }
  if (bDetail != 0) {
    unsigned long n = 0;
    value.pclGetKind()->nGetDataSize(&n);
    pcl->nAddPrintf(L"Type=%d, Len=%d, Value=", static_cast<int>(value.nGetTypeCode()), static_cast<int>(n));
  }
  if (value.bEstNull()) {
    __nAjoute(pcl, L"<NULL>");
    return 0;
  }
  CAny clCopie(value);
  int nStatut = clCopie.__nCastTo(110, nullptr, 1);
  // The 0x400 flag (a null item handed out plain) does not make the text
  // unreadable: only a null flag or another kind does.
  if (nStatut < 100 && (clCopie.nGetType() & ~CAny::kFLAG_FORME_SIMPLE) != 110) {
    nStatut = clCopie.bEstNull() ? 103 : 105;
  }
  const wchar_t* psz = nullptr;
  if (nStatut < 100) {
    const int n = clCopie.pclGetKind()->nGetPCWSTR(&psz);
    if (n != 0) nStatut = n;
  }
  if (nStatut >= 100) {
    __nAjoute(pcl, L"<ERROR>");
    return nStatut;
  }
  __nAjoute(pcl, psz);
  if (bDetail != 0) __AjouteBinaire(pcl, value);
  return 0;
}

int nGetString(CXYString<wchar_t>* pcl, const CAny* pclValue, const wchar_t* pszPrefixe, signed char bDetail) {
  if (pclValue != nullptr) return nGetString(pcl, *pclValue, pszPrefixe, bDetail);
  __Prefixe(pcl, pszPrefixe);
  __nAjoute(pcl, L"<NULL>");
  return 0;
}

int nGetString(CTString* pcl, const CAny& value, const wchar_t* pszPrefixe, signed char bDetail) {
  CXYString<wchar_t> s;
  const int n = nGetString(&s, value, pszPrefixe, bDetail);
  *pcl = s.pszGet();
  return n;
}

int nGetString(CTString* pcl, const CAny* pclValue, const wchar_t* pszPrefixe, signed char bDetail) {
  CXYString<wchar_t> s;
  const int n = nGetString(&s, pclValue, pszPrefixe, bDetail);
  *pcl = s.pszGet();
  return n;
}

}  // namespace vj
