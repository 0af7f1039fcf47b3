/*
 * Opens a native library, resolves one function in it and releases the handle at the end.
 * bChargeDLL must succeed before nGetAdresse can find anything, because the address is looked up
 * in the handle it stores. Two flags decide the release: whether this object opened the library,
 * and whether the caller asked for the close. Failures are reported through the optional error
 * object, and the return value alone tells success.
 */
#include "vm/objects/CGestionDLL.h"

#include <dlfcn.h>

#include <cerrno>
#include <cwctype>
#include <string>

#include "util/errors/CXError.h"
#include "util/platform/WinEnvironment.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/Windows1252.h"
#include "vm/module/ModuleBase0.h"
#include "vm/objects/CAppelAPI.h"
#include "vm/objects/CObjetAPI.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_OUVERTURE = 2802;
constexpr unsigned int kERR_FONCTION_ABSENTE = 2803;
constexpr unsigned int kERR_ORDINAL = 2809;
// The executable's path as the module functions give it.
constexpr unsigned int kTAILLE_CHEMIN = 260;

void* hOuvre(const wchar_t* psz) {
  const CXYString<char> s = PCWSTR_To_UTF8(psz);
  // A null conversion becomes an empty string, because dlopen takes a null name as a request for
  // the main program and would succeed.
  return dlopen(s.pszGet() != nullptr ? s.pszGet() : "", RTLD_NOW);
}

}  // namespace

CGestionDLL::~CGestionDLL() {
  if (m_bOuverteIci && m_bFermeApres && m_hDLL != nullptr) dlclose(m_hDLL);
}

bool CGestionDLL::s_bBibliothequeSysteme(const wchar_t* pszNom) {
  if (pszNom == nullptr) return false;
  std::wstring s(pszNom);
  const std::size_t nSeparateur = s.find_last_of(L"/\\");
  if (nSeparateur != std::wstring::npos) s.erase(0, nSeparateur + 1);
  const std::size_t nPoint = s.find(L'.');
  // Cutting at the first dot drops every extension: "C:\Windows\USER32.DLL" becomes "USER32", then
  // "user32" once lowered.
  if (nPoint != std::wstring::npos) s.erase(nPoint);
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s == L"user32";
}

void* CGestionDLL::s_hChargeDLL(const wchar_t* pszNom, int nErreur, CXError* pclErreur) {
  if (pszNom == nullptr) pszNom = L"";
  void* h = hOuvre(pszNom);
  // errno is saved at once, since the second attempt below may overwrite it.
  const int nErrno = errno;
  if (h == nullptr && std::wstring(pszNom).find(L'/') == std::wstring::npos) {
    // A bare name: the executable's directory.
    wchar_t szChemin[kTAILLE_CHEMIN] = {};
    const unsigned n = GetModuleFileNameW(nullptr, szChemin, kTAILLE_CHEMIN);
    // The length is capped at the buffer size, so a full buffer without a terminator is not read
    // past its end.
    std::wstring s(szChemin, n < kTAILLE_CHEMIN ? n : kTAILLE_CHEMIN);
    const std::size_t nSeparateur = s.find_last_of(L'/');
    if (nSeparateur != std::wstring::npos) {
      s.erase(nSeparateur + 1);
      s += pszNom;
      if (s.size() <= kTAILLE_CHEMIN) h = hOuvre(s.c_str());
    }
  }
  if (h == nullptr && pclErreur != nullptr) {
    // dlerror describes the latest failed attempt and clears its state when read, so its text is
    // taken once, before the error object is filled.
    const char* pszDlerror = dlerror();
    pclErreur->SetUserError(&gstMyModuleInfo0, static_cast<unsigned int>(nErreur), pszNom);
    pclErreur->SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    if (pszDlerror != nullptr && pszDlerror[0] != 0) {
      const CXYString<wchar_t> s = UTF8_To_CWString(pszDlerror);
      pclErreur->SetSystemErrorMessage(s.pszGet());
    }
  }
  return h;
}

bool CGestionDLL::bChargeDLL(const wchar_t* pszNom, CXError* pclErreur) {
  m_sNom = pszNom != nullptr ? pszNom : L"";
  if (pszNom != nullptr && pszNom[0] == L'*') {
    // The machine library itself: its own handle, never closed.
    m_hDLL = ghInstanceVM != nullptr ? static_cast<void*>(ghInstanceVM) : dlopen(nullptr, RTLD_NOW);
    m_bOuverteIci = ghInstanceVM == nullptr;
    m_bFermeApres = m_bFermeApres && m_bOuverteIci;
    return m_hDLL != nullptr;
  }
  m_hDLL = s_hChargeDLL(m_sNom.pszGet(), static_cast<int>(kERR_OUVERTURE), pclErreur);
  if (m_hDLL == nullptr) return false;
  // A system library is marked as not opened here, which is enough for the destructor to leave it
  // open.
  m_bOuverteIci = !s_bBibliothequeSysteme(m_sNom.pszGet());
  return true;
}

std::uintptr_t CGestionDLL::nGetAdresse(CAppelAPI& clAppel, CXError* pclErreur) {
  const CObjetAPI& clDescription = clAppel.clGetDescription();
  // Only -1 means that the function is given by name; any other number is an ordinal and is
  // refused.
  if (clDescription.nGetNumero() != -1) {
    // No export table by ordinal on this platform.
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ORDINAL, kPLATEFORME);
    return 0;
  }
  const wchar_t* pszFonction = clDescription.pszGetNomFonction();
  char szNom[kTAILLE_NOM_EXPORT + 1] = {};
  int n = 0;
  const wchar_t* p = pszFonction;
  for (; p != nullptr && *p != 0 && n < kTAILLE_NOM_EXPORT; ++p) szNom[n++] = STR_ToCP1252(*p, '?', nullptr);
  // A name longer than the room is missing: its first characters may well
  // name another function, which must not be called in its place.
  const bool bEntier = p == nullptr || *p == 0;
  // A 255-character name ends exactly at its terminator and is looked up; with 256 the loop stops
  // on a remaining character and the lookup is skipped. The handle is tested because a null one
  // would make dlsym search the global scope instead of this library.
  void* pAdresse = m_hDLL != nullptr && bEntier ? dlsym(m_hDLL, szNom) : nullptr;
  if (pAdresse == nullptr) {
    const int nErrno = errno;
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_FONCTION_ABSENTE, pszFonction != nullptr ? pszFonction : L"",
                              m_sNom.pszGet() != nullptr ? m_sNom.pszGet() : L"");
      pclErreur->SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    }
    return 0;
  }
  return reinterpret_cast<std::uintptr_t>(pAdresse);
}

}  // namespace vj
