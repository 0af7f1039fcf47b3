// The cipher key of a local table's files, derived from its password.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/table/CTableQB.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/crypto/EffaceSecret.h"
#include "util/strings/StringCase.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringConvert.h"

namespace vj {

namespace {

constexpr unsigned int kCTABLEQBCLE_CP = 1252;

// The base name of the table is "DEFFIC" (case and accents ignored): the
// password then keeps its case.
bool bCTableQBCleGardeCasse(CContext* pclContexte, const wchar_t* pszTable) {
  if (pclContexte == nullptr || pszTable == nullptr) return false;
  const wchar_t* pszBase = pclContexte->pclGetTableManager()->pszGetOriginalName(pszTable);
  return pszBase != nullptr && STR_nCompareW(pszBase, L"DEFFIC", 3) == 0;
}

void CTableQBCleDerive(u8 (*pabyCle)[CTableQB::kTAILLE_CLE], const void* pOctets, std::size_t n) {
  CCryptHomeMade cl;
  cl.BuildCryptKeyBinary(pabyCle, pOctets, static_cast<unsigned long>(n));
}

}  // namespace

void CTableQB::CalculateCryptKeyModif(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                      wchar_t* pszTexte) {
  if (pszTexte == nullptr || pszTexte[0] == 0) {
    std::memset(*pabyCle, 0, kTAILLE_CLE);
    return;
  }
  if (!bCTableQBCleGardeCasse(pclContexte, pszTable)) STR_ToUpper(pszTexte);
  // Its UTF-16 code units, two bytes each in the machine's order.
  std::vector<u16> tab;
  // Room for every unit at once: a grown vector would free a copy unwiped.
  tab.reserve(2 * std::wcslen(pszTexte));
  for (const wchar_t* p = pszTexte; *p != 0; ++p) {
    const auto c = static_cast<u32>(*p);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      tab.push_back(static_cast<u16>(0xD800 + ((c - 0x10000) >> 10)));
      tab.push_back(static_cast<u16>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      tab.push_back(static_cast<u16>(c));
    }
  }
  CTableQBCleDerive(pabyCle, tab.data(), tab.size() * sizeof(u16));
  EffaceSecret(tab.data(), tab.size() * sizeof(u16));
}

void CTableQB::CalculateCryptKeyModif(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                      char* pszTexte) {
  if (pszTexte == nullptr || pszTexte[0] == 0) {
    std::memset(*pabyCle, 0, kTAILLE_CLE);
    return;
  }
  if (!bCTableQBCleGardeCasse(pclContexte, pszTable)) STR_ToUpper(pszTexte);
  CTableQBCleDerive(pabyCle, pszTexte, std::strlen(pszTexte));
}

void CTableQB::CalculateCryptKeyManip(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                      const STManipAUB& stPassword) {
  if (stPassword.pText == nullptr) {
    CalculateCryptKeyModif(pclContexte, pszTable, pabyCle, static_cast<char*>(nullptr));
    return;
  }
  if (stPassword.nKind == kMANIP_WIDE) {
    std::wstring s = static_cast<const wchar_t*>(stPassword.pText);
    CalculateCryptKeyModif(pclContexte, pszTable, pabyCle, s.data());
    EffaceSecret(s.data(), s.size() * sizeof(wchar_t));
  } else {
    std::string s = static_cast<const char*>(stPassword.pText);
    CalculateCryptKeyModif(pclContexte, pszTable, pabyCle, s.data());
    EffaceSecret(s.data(), s.size());
  }
}

CTableQB::STManipAUB CTableQB::s_stPasswordForm(const wchar_t* pszPassword, std::string* psAnsi) {
  STManipAUB st;
  st.pText = "";
  st.nKind = kMANIP_ANSI;
  if (pszPassword == nullptr) return st;
  if (bAnsiCompatible(pszPassword, kCTABLEQBCLE_CP)) {
    // One byte a character, reserved at once: a grown text would free a
    // copy of the password unwiped.
    psAnsi->reserve(std::wcslen(pszPassword));
    for (const wchar_t* p = pszPassword; *p != 0; ++p) *psAnsi += STR_WCharToAChar(*p, kCTABLEQBCLE_CP, 0);
    st.pText = psAnsi->c_str();
  } else {
    st.pText = pszPassword;
    st.nKind = kMANIP_WIDE;
  }
  return st;
}

void CTableQB::CalculateCryptKey(CContext* pclContexte, const wchar_t* pszTable, u8 (*pabyCle)[kTAILLE_CLE],
                                 const wchar_t* pszPassword) {
  std::string sAnsi;
  CalculateCryptKeyManip(pclContexte, pszTable, pabyCle, s_stPasswordForm(pszPassword, &sAnsi));
  EffaceSecret(sAnsi.data(), sAnsi.size());
}

void CTableQB::__ChangePasswordRetry(CDataAccess* pclAccess, const STManipAUB& stPassword,
                                     u8 (*pabyCle)[kTAILLE_CLE]) {
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  const wchar_t* pszTable = pclAccess != nullptr ? pclAccess->pszGetName() : nullptr;
  if (stPassword.pText == nullptr) {
    CalculateCryptKeyModif(pclContexte, pszTable, pabyCle, static_cast<char*>(nullptr));
  } else if (stPassword.nKind == kMANIP_WIDE) {
    std::wstring s = static_cast<const wchar_t*>(stPassword.pText);
    STR_ToLower(s.data());
    CalculateCryptKeyModif(pclContexte, pszTable, pabyCle, s.data());
    EffaceSecret(s.data(), s.size() * sizeof(wchar_t));
  } else {
    std::string s = static_cast<const char*>(stPassword.pText);
    STR_ToLower(s.data());
    CalculateCryptKeyModif(pclContexte, pszTable, pabyCle, s.data());
    EffaceSecret(s.data(), s.size());
  }
}

bool CTableQB::bGoodCryptKey(const u8* pbyCle) {
  CSectionTable cs(this);
  return m_pclFic != nullptr && m_pclFic->bGoodCryptKey(pbyCle);
}

}  // namespace vj
