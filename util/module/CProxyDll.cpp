/*
 * Opens a run-time library, starts it and looks up its entries by name. bLoad composes the path
 * with s_bCheminLibrairie, __bOuvre converts it and calls dlopen, then bInitLibrary must accept
 * before Link binds the entries. The Execution notifications are not part of bLoad: the owner
 * calls bInitDLLExecution after it and TermDLLExecution before Unload, which clears the handle
 * they need. The free functions at the end look up their entries in ghInstanceVMConversion, not in
 * a handle held by a CProxyDll.
 */
#include "util/module/CProxyDll.h"

#include <dlfcn.h>

#include <cwchar>
#include <string>

#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/files/CDiskFile.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/platform/WinEnvironment.h"
#include "util/platform/WinUtf8.h"

namespace vj {

wchar_t CProxyDll::ms_szCheminLib[kTAILLE_CHEMIN_DLL] = {};
HINSTANCE__* ghInstanceVMConversion = nullptr;

namespace {

// The loader's user error and the debug text naming the library that loads.
constexpr unsigned int kERREUR_CHARGEMENT = 72701;
constexpr wchar_t kDEBUG_CHARGEMENT[] = L"DLL qui provoque le chargement : %s";
constexpr wchar_t kTEXTE_CHEMIN_TROP_LONG[] = L"File name too long";
constexpr wchar_t kTEXTE_CHEMIN_INVALIDE[] = L"Invalid character in file name";
constexpr wchar_t kTEXTE_EXECUTABLE_INCONNU[] = L"The directory of the executable is unknown";

bool bEstSeparateur(wchar_t c) { return c == L'/' || c == L'\\'; }

// Directory + "/" when it lacks one + file name, when it fits the buffers.
bool bJoint(std::wstring& sChemin, const wchar_t* pszRepertoire, const wchar_t* pszFichier) {
  // assign replaces whatever an earlier attempt left in sChemin. "/opt/app" and "x.so" give
  // "/opt/app/x.so"; an empty directory adds no separator.
  sChemin.assign(pszRepertoire);
  if (!sChemin.empty() && !bEstSeparateur(sChemin.back())) sChemin.push_back(L'/');
  sChemin.append(pszFichier);
  // Strictly less, to leave room for the terminator: 259 characters fit, 260 do not. On false
  // sChemin still holds the whole path, which callers use for their report.
  return sChemin.size() < static_cast<std::size_t>(kTAILLE_CHEMIN_DLL);
}

// The path as the system reads it: backslashes become slashes, UTF-8.
bool bCheminSysteme(const wchar_t* pszChemin, std::string& sUTF8) {
  std::wstring s(pszChemin);
  // Works on a copy, so the path reported to callers keeps the separators it was given.
  for (wchar_t& c : s) {
    if (c == L'\\') c = L'/';
  }
  return plateforme::bWideVersUTF8(s.c_str(), sUTF8);
}

// The running executable's directory with its trailing "/"; empty when unknown.
std::wstring sRepertoireExecutable() {
  wchar_t szExecutable[CDiskFile::kTailleChemin] = {};
  const unsigned n = GetModuleFileNameW(nullptr, szExecutable, CDiskFile::kTailleChemin);
  if (n == 0 || n > static_cast<unsigned>(CDiskFile::kTailleChemin)) return {};
  wchar_t szRepertoire[CDiskFile::kTailleChemin] = {};
  CDiskFile::__SplitPath(szExecutable, szRepertoire, static_cast<wchar_t*>(nullptr));
  return szRepertoire;
}

void Copie(wchar_t* pszSortie, const std::wstring& s) {
  // A longer text is cut to 259 characters, so the terminator below stays inside a buffer of
  // kTAILLE_CHEMIN_DLL.
  const std::size_t n = s.size() < static_cast<std::size_t>(kTAILLE_CHEMIN_DLL) ? s.size() : kTAILLE_CHEMIN_DLL - 1;
  s.copy(pszSortie, n);
  pszSortie[n] = L'\0';
}

void Remplit(CXError& clErreur, const wchar_t* pszTexteSysteme, const wchar_t* pszChemin) {
  clErreur.SetUserError(CModuleCourant::pstGetModuleInfo(), kERREUR_CHARGEMENT, pszChemin != nullptr ? pszChemin : L"");
  clErreur.SetSystemErrorMessage(pszTexteSysteme != nullptr ? pszTexteSysteme : L"");
  clErreur.AddDebugMessagePrintf(kDEBUG_CHARGEMENT, CModuleCourant::pszGetNomCourt());
}

// Looks up an entry by name and gives it the type the caller names; nothing checks that the
// library's function has that signature. Null when the handle is null or the symbol is absent.
template <typename PFN>
PFN Entree(HINSTANCE__* h, const char* pszNom) {
  // A null handle would make dlsym search the whole process.
  if (h == nullptr) return nullptr;
  return reinterpret_cast<PFN>(dlsym(static_cast<void*>(h), pszNom));
}

}  // namespace

// &DeclareProxy is the function linked with this code, not one looked up in hDll. The command
// entry stays null until InitCommande or Link binds it.
CProxyDll::CProxyDll(HINSTANCE__* hDll, PFN_pQueryProxy pfnQueryProxy, PFN_pQueryProxyEx pfnQueryProxyEx)
    : m_hDll(hDll), m_pfnQueryProxy(pfnQueryProxy), m_pfnQueryProxyEx(pfnQueryProxyEx), m_pfnDeclareProxy(&DeclareProxy) {}

void CProxyDll::_InitErreurChargement(CXError* pclErreur, const wchar_t* pszTexteSysteme, const wchar_t* pszChemin) {
  if (pclErreur != nullptr) Remplit(*pclErreur, pszTexteSysteme, pszChemin);
}

void CProxyDll::_AddErreurChargement(signed char& bPremier, CXError* pclErreur, const wchar_t* pszTexteSysteme,
                                     const wchar_t* pszChemin) {
  if (pclErreur == nullptr) return;
  // bPremier makes the first failure of a load replace what the caller's error held before; later
  // ones are added beneath it. An error whose level is NONE is filled directly, as there is
  // nothing to attach a sub-error to.
  if (bPremier || pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    bPremier = false;
    Remplit(*pclErreur, pszTexteSysteme, pszChemin);
    return;
  }
  CXError clSous(CModuleCourant::pstGetModuleInfo());
  Remplit(clSous, pszTexteSysteme, pszChemin);
  pclErreur->AddSubError(&clSous);
}

bool CProxyDll::__bOuvre(const wchar_t* pszChemin, signed char& bPremier, CXError* pclErreur) {
  std::string sUTF8;
  if (!bCheminSysteme(pszChemin, sUTF8)) {
    _AddErreurChargement(bPremier, pclErreur, kTEXTE_CHEMIN_INVALIDE, pszChemin);
    return false;
  }
  // RTLD_NOW resolves all undefined symbols during the call, so a missing function dependency is
  // reported here and not at its first use.
  void* h = dlopen(sUTF8.c_str(), RTLD_NOW);
  if (h == nullptr) {
    // dlerror clears its state when read, so it is called once, and its text is converted before
    // another loader call can replace it.
    const char* pszTexte = dlerror();
    const std::wstring sTexte = plateforme::swUTF8VersWide(pszTexte != nullptr ? pszTexte : "");
    _AddErreurChargement(bPremier, pclErreur, sTexte.c_str(), pszChemin);
    return false;
  }
  m_hDll = static_cast<HINSTANCE__*>(h);
  return true;
}

bool CProxyDll::s_bCheminLibrairie(const wchar_t* pszFichier, const wchar_t* pszRepertoire, std::wstring& sChemin) {
  sChemin.clear();
  if (pszFichier == nullptr) pszFichier = L"";
  std::wstring sRepertoire;
  if (pszRepertoire != nullptr && pszRepertoire[0] != L'\0') {
    sRepertoire = pszRepertoire;
  } else {
    sRepertoire = sRepertoireExecutable();
    if (sRepertoire.empty()) return false;
  }
  return bJoint(sChemin, sRepertoire.c_str(), pszFichier);
}

bool CProxyDll::bLoad(const wchar_t* pszFichier, CXError* pclErreur, const wchar_t* pszRepertoire,
                      wchar_t* pszCheminComplet) {
  // Ends the previous library before the new path is even composed: if this load then fails, the
  // old one is gone too.
  Unload();
  signed char bPremier = true;
  if (pszFichier == nullptr) pszFichier = L"";
  std::wstring sChemin;
  if (!s_bCheminLibrairie(pszFichier, pszRepertoire, sChemin)) {
    if (sChemin.empty())
      _AddErreurChargement(bPremier, pclErreur, kTEXTE_EXECUTABLE_INCONNU, pszFichier);
    else
      _AddErreurChargement(bPremier, pclErreur, kTEXTE_CHEMIN_TROP_LONG, sChemin.c_str());
    return false;
  }
  if (!__bOuvre(sChemin.c_str(), bPremier, pclErreur)) return false;
  // Copied before bInitLibrary runs, so the caller has the path even when the library refuses to
  // start. A failed open leaves the buffer untouched.
  if (pszCheminComplet != nullptr) Copie(pszCheminComplet, sChemin);
  const auto pfnInit = Entree<PFN_bInitLibrary>(m_hDll, "bInitLibrary");
  if (pfnInit == nullptr || !pfnInit(m_hDll)) return false;
  // Bound only after the library has accepted its start; after a refusal the handle is held while
  // the entries remain null.
  Link();
  return true;
}

void CProxyDll::Link() {
  m_pfnQueryProxy = Entree<PFN_pQueryProxy>(m_hDll, "pQueryProxy");
  m_pfnQueryProxyEx = Entree<PFN_pQueryProxyEx>(m_hDll, "pQueryProxyEx");
  m_pfnDeclareProxy = Entree<PFN_DeclareProxy>(m_hDll, "DeclareProxy");
  InitCommande();
}

void CProxyDll::InitCommande() {
  m_pfnCommandeComposante = Entree<PFN_CommandeComposante>(m_hDll, "CommandeComposante");
}

void CProxyDll::Unload() {
  if (m_hDll == nullptr) return;
  // TermLibrary runs while the library's code is still mapped.
  if (const auto pfnTerm = Entree<PFN_TermLibrary>(m_hDll, "TermLibrary")) pfnTerm();
  dlclose(static_cast<void*>(m_hDll));
  // The null handle makes a second Unload do nothing, and the entries are cleared because they
  // would point into code that is no longer mapped.
  m_hDll = nullptr;
  m_pfnQueryProxy = nullptr;
  m_pfnQueryProxyEx = nullptr;
  m_pfnDeclareProxy = nullptr;
  m_pfnCommandeComposante = nullptr;
}

bool CProxyDll::bInitDLLExecution() {
  // Needed because Entree returns null both for a null handle and for a missing Execution, and
  // only the second counts as success.
  if (m_hDll == nullptr) return false;
  const auto pfn = Entree<PFN_Execution>(m_hDll, "Execution");
  if (pfn == nullptr) return true;
  STInitDLL st{sizeof(STInitDLL), nullptr, 4, 0, nullptr};
  return pfn(EXEC_INIT, &st) != 0;
}

std::intptr_t CProxyDll::TermDLLExecution() {
  const auto pfn = Entree<PFN_Execution>(m_hDll, "Execution");
  return pfn != nullptr ? pfn(EXEC_TERMINE, nullptr) : 0;
}

void CProxyDll::SetCheminLib(const wchar_t* pszChemin) {
  ms_szCheminLib[0] = L'\0';
  if (pszChemin == nullptr) return;
  while (*pszChemin == L' ' || *pszChemin == L'\t') ++pszChemin;
  std::size_t n = std::wcslen(pszChemin);
  // The cut comes before the line-end test, so on a text of 300 characters the LF is looked for at
  // the 259th, not at the end.
  if (n > kTAILLE_CHEMIN_DLL - 1) n = kTAILLE_CHEMIN_DLL - 1;
  if (n > 0 && pszChemin[n - 1] == L'\n') --n;
  // Also protects the n - 1 index used below.
  if (n == 0) return;
  // Keep room for the "/" and the terminator.
  if (!bEstSeparateur(pszChemin[n - 1]) && n > kTAILLE_CHEMIN_DLL - 2) n = kTAILLE_CHEMIN_DLL - 2;
  std::wmemcpy(ms_szCheminLib, pszChemin, n);
  // "/opt/lib" followed by LF has n = 9, then 8 without the LF, and 9 again with the "/" added.
  // Since n is at most 258 when a separator is missing, the terminator lands at index 259 at the
  // latest.
  if (!bEstSeparateur(ms_szCheminLib[n - 1])) ms_szCheminLib[n++] = L'/';
  ms_szCheminLib[n] = L'\0';
}

// pszRepertoire1 is tried first although it is the last parameter.
bool CProxyDll::s_bConstruitCheminDLL(wchar_t* pszSortie, const wchar_t* pszFichier, const wchar_t* pszRepertoire2,
                                      const wchar_t* pszRepertoire1) {
  if (pszSortie == nullptr) return false;
  if (pszFichier == nullptr) pszFichier = L"";
  std::wstring s;
  if (pszRepertoire1 != nullptr && pszRepertoire1[0] != L'\0' && bJoint(s, pszRepertoire1, pszFichier) &&
      CDiskFile::bIsAFile(s.c_str())) {
    Copie(pszSortie, s);
    return true;
  }
  if (pszRepertoire2 != nullptr && pszRepertoire2[0] != L'\0') {
    const bool bTient = bJoint(s, pszRepertoire2, pszFichier);
    // The candidate is written even when the file is absent or the path is too long, cut in that
    // case; only the result tells whether it can be used.
    Copie(pszSortie, s);
    return bTient && CDiskFile::bIsAFile(s.c_str());
  }
  Copie(pszSortie, pszFichier);
  return false;
}

bool bInitDLLFromVM(HINSTANCE__* hDll) {
  using PFN_InitDLL = bool (*)(void*);
  const auto pfn = Entree<PFN_InitDLL>(ghInstanceVMConversion, "InitDLL");
  return pfn != nullptr && pfn(hDll);
}

bool bInitDLLFromVM(HINSTANCE__* hDll, unsigned int nOptions) {
  using PFN_InitDLLEx = bool (*)(void*, unsigned int, int);
  // When InitDLLEx exists its answer is final: a refusal is not tried again through InitDLL. The
  // fallback below drops nOptions.
  if (const auto pfn = Entree<PFN_InitDLLEx>(ghInstanceVMConversion, "InitDLLEx")) return pfn(hDll, nOptions, 0);
  return bInitDLLFromVM(hDll);
}

void TermDLLFromVM(HINSTANCE__* hDll) {
  using PFN_TermDLL = void (*)(void*);
  // Does nothing while the machine's handle is null, as Entree then finds no entry.
  if (const auto pfn = Entree<PFN_TermDLL>(ghInstanceVMConversion, "TermDLL")) pfn(hDll);
}

}  // namespace vj
