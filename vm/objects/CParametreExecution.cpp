#include "vm/objects/CParametreExecution.h"

#include <sys/stat.h>

#include <cwchar>
#include <string>

#include "util/files/CDiskFileChemins.h"
#include "util/platform/WinProfile.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

constexpr unsigned int kMAPPAGE_APPLICATION = STRMAP_STANDARD | STRMAP_SANS_PONCTUATION;  // mode 7
constexpr const wchar_t* kSECTION_DEFAUT = L"";

// The path with its extension replaced by ".rz", empty when it would not
// fit a buffer of n characters (terminator included).
std::wstring sCheminParametre(const wchar_t* pszExecutable, std::size_t n) {
  std::wstring s = pszExecutable != nullptr ? pszExecutable : L"";
  if (s.empty()) return s;
  const std::size_t nNom = s.find_last_of(L"/\\");
  const std::size_t nPoint = s.find_last_of(L'.');
  const std::size_t nBase =
      (nPoint != std::wstring::npos && (nNom == std::wstring::npos || nPoint > nNom)) ? nPoint : s.size();
  if (nBase + std::wcslen(CParametreExecution::kEXTENSION) + 1 > n) return std::wstring();
  return s;
}

void Copie(wchar_t* pszDest, std::size_t n, const std::wstring& s) {
  const std::size_t nLg = s.size() < n ? s.size() : n - 1;
  s.copy(pszDest, nLg);
  pszDest[nLg] = L'\0';
}

}  // namespace

void CParametreExecution::Initialise(const wchar_t* pszExecutable) {
  m_szChemin[0] = m_szNomStandard[0] = m_szNomApplication[0] = L'\0';
  const std::wstring sChemin = sCheminParametre(pszExecutable, kTAILLE_CHEMIN);
  if (sChemin.empty()) return;  // no parameter file
  Copie(m_szChemin, kTAILLE_CHEMIN, sChemin);
  CDiskFileChemins::ChangeExtension(m_szChemin, kTAILLE_CHEMIN, kEXTENSION);

  // The file name without directory and extension.
  std::wstring sNom = CDiskFileChemins::pszGetPtrToFileName(sChemin.c_str());
  const std::size_t nPoint = sNom.find_last_of(L'.');
  if (nPoint != std::wstring::npos) sNom.resize(nPoint);
  Copie(m_szNomStandard, kTAILLE_CHEMIN, sNom);
  int nLg = STR_nMapStringEx(kMAPPAGE_APPLICATION, m_szNomApplication, kTAILLE_CHEMIN, m_szNomStandard, -1);
  if (nLg < 0) nLg = 0;
  if (nLg >= kTAILLE_CHEMIN) nLg = kTAILLE_CHEMIN - 1;
  m_szNomApplication[nLg] = L'\0';
}

void CParametreExecution::SetCleCryptage(const wchar_t* pszCle) {
  Copie(m_szCleCryptage, kTAILLE_CLE_CRYPTAGE, pszCle != nullptr ? pszCle : L"");
}

bool CParametreExecution::bDisponible() {
  if (__bSansFichier()) return false;
  std::string sChemin;
  if (!plateforme::bWideVersUTF8(m_szChemin, sChemin)) return false;
  struct stat st {};
  return ::stat(sChemin.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int CParametreExecution::nLitChaine(const wchar_t* pszCle, const wchar_t* pszDefaut, wchar_t* pszBuffer, int nTaille) {
  return nLitChaineSection(kSECTION_DEFAUT, pszCle, pszDefaut, pszBuffer, nTaille);
}

int CParametreExecution::nLitChaineSection(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                                           wchar_t* pszBuffer, int nTaille) {
  if (pszBuffer != nullptr && nTaille > 0) pszBuffer[0] = L'\0';
  if (__bSansFichier() || pszBuffer == nullptr || nTaille <= 0) return 0;
  return static_cast<int>(
      GetPrivateProfileString(pszSection, pszCle, pszDefaut, pszBuffer, static_cast<unsigned>(nTaille), m_szChemin));
}

int CParametreExecution::nLitEntier(const wchar_t* pszCle, int nDefaut) {
  return nLitEntierSection(kSECTION_DEFAUT, pszCle, nDefaut);
}

int CParametreExecution::nLitEntierSection(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut) {
  if (__bSansFichier()) return 0;
  return GetPrivateProfileInt(pszSection, pszCle, nDefaut, m_szChemin);
}

int CParametreExecution::nLitChaineML(const wchar_t* pszCle1, const wchar_t* pszCle2, const wchar_t* pszDefaut,
                                      wchar_t* pszBuffer, int nTaille) {
  return nLitChaineSectionML(kSECTION_DEFAUT, pszCle1, kSECTION_DEFAUT, pszCle2, pszDefaut, pszBuffer, nTaille);
}

int CParametreExecution::nLitChaineSectionML(const wchar_t* pszSection1, const wchar_t* pszCle1,
                                             const wchar_t* pszSection2, const wchar_t* pszCle2,
                                             const wchar_t* pszDefaut, wchar_t* pszBuffer, int nTaille) {
  if (__bSansFichier()) return 0;
  const int n = nLitChaineSection(pszSection1, pszCle1, nullptr, pszBuffer, nTaille);
  if (n > 0) return n;
  return nLitChaineSection(pszSection2, pszCle2, pszDefaut, pszBuffer, nTaille);
}

int CParametreExecution::nLitEntierML(const wchar_t* pszCle1, const wchar_t* pszCle2, int nDefaut) {
  return nLitEntierSectionML(kSECTION_DEFAUT, pszCle1, kSECTION_DEFAUT, pszCle2, nDefaut);
}

int CParametreExecution::nLitEntierSectionML(const wchar_t* pszSection1, const wchar_t* pszCle1,
                                             const wchar_t* pszSection2, const wchar_t* pszCle2, int nDefaut) {
  if (__bSansFichier()) return 0;
  const int n = nLitEntierSection(pszSection1, pszCle1, kENTIER_ABSENT);
  if (n != kENTIER_ABSENT) return n;
  return nLitEntierSection(pszSection2, pszCle2, nDefaut);
}

bool CParametreExecution::bEcritChaine(const wchar_t* pszCle, const wchar_t* pszValeur) {
  return bEcritChaineSection(kSECTION_DEFAUT, pszCle, pszValeur);
}

bool CParametreExecution::bEcritChaineSection(const wchar_t* pszSection, const wchar_t* pszCle,
                                              const wchar_t* pszValeur) {
  if (__bSansFichier()) return false;
  return WritePrivateProfileString(pszSection, pszCle, pszValeur, m_szChemin);
}

bool CParametreExecution::bEcritEntier(const wchar_t* pszCle, int n) {
  return bEcritEntierSection(kSECTION_DEFAUT, pszCle, n);
}

bool CParametreExecution::bEcritEntierSection(const wchar_t* pszSection, const wchar_t* pszCle, int n) {
  wchar_t sz[16];
  std::swprintf(sz, 16, L"%d", n);
  return bEcritChaineSection(pszSection, pszCle, sz);
}

}  // namespace vj
