// The embedding entries of vj210vm: a host program drives the main machine
// through its structure (_STVJExtern, include/STVJExtern.h). Each entry hands
// its work to the main machine; without one (bInitLibrary not called) every
// entry answers the refusal 1 and touches nothing.
//
// 8-bit "A" paths are taken byte for byte as the current code page.
#include <cstdint>
#include <string>

#include "include/STVJExtern.h"
#include "util/module/ModuleExports.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

constexpr int kKLE_REFUS = 1;
constexpr std::uint32_t kVERSION_COURTE = 42;

std::wstring sLarge(const char* psz) {
  std::wstring s;
  if (psz == nullptr) return s;
  for (; *psz != 0; ++psz) s += static_cast<wchar_t>(static_cast<unsigned char>(*psz));
  return s;
}

}  // namespace
}  // namespace vj

namespace vj::exports {

using vj::gpclMainVM;

VJ_EXPORT int nKLEInitEx(vj::_STVJExtern* pst, const vj::_STInitLE* pstInit);
VJ_EXPORT int nKLEInit(vj::_STVJExtern* pst, std::uint32_t nVersion, std::uint8_t bAfficheErreur);
VJ_EXPORT void KLETerm(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEInitProjet(vj::_STVJExtern* pst);
VJ_EXPORT int nKLETermProjet(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEOuvreVJL(vj::_STVJExtern* pst, const wchar_t* pszChemin);
VJ_EXPORT int nKLEOuvreVJLA(vj::_STVJExtern* pst, const char* pszChemin);
VJ_EXPORT int nKLEOuvreVJLNum(vj::_STVJExtern* pst, const wchar_t* pszChemin, int* pnIndice);
VJ_EXPORT int nKLEOuvreVJLNumA(vj::_STVJExtern* pst, const char* pszChemin, int* pnIndice);
VJ_EXPORT int nKLEEmpile(vj::_STVJExtern* pst, const void* pValeur, int nType);
VJ_EXPORT int nKLEEmpileEx(vj::_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType);
VJ_EXPORT int nKLEExecuteProcedure(vj::_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, std::uint32_t nOptions);
VJ_EXPORT int nKLEExecuteProcedureA(vj::_STVJExtern* pst, const char* pszNom, int nNbParam, std::uint32_t nOptions);
VJ_EXPORT int nKLEExecute(vj::_STVJExtern* pst, const wchar_t* pszTexte);
VJ_EXPORT int nKLEExecuteA(vj::_STVJExtern* pst, const char* pszTexte);
VJ_EXPORT int nKLELitVariableKL(vj::_STVJExtern* pst, std::intptr_t, std::intptr_t, std::intptr_t);
VJ_EXPORT int nKLEEcritVariableKL(vj::_STVJExtern* pst, std::intptr_t, std::intptr_t, std::intptr_t);
VJ_EXPORT void KLEReprise(vj::_STVJExtern* pst);
VJ_EXPORT void KLEFermeVJLNum(vj::_STVJExtern* pst, int nIndice);

int nKLEInitEx(vj::_STVJExtern* pst, const vj::_STInitLE* pstInit) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEInitEx(pst, pstInit) : vj::kKLE_REFUS;
}

int nKLEInit(vj::_STVJExtern* pst, std::uint32_t nVersion, std::uint8_t bAfficheErreur) {
  vj::_STInitLE st{};
  st.nVersion = nVersion;
  st.nLibre = vj::kVERSION_COURTE;
  st.bAfficheErreur = bAfficheErreur;
  return nKLEInitEx(pst, &st);
}

void KLETerm(vj::_STVJExtern* pst) {
  if (gpclMainVM != nullptr) gpclMainVM->KLETerm(pst);
}

int nKLEInitProjet(vj::_STVJExtern* pst) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEInitProjet(pst) : vj::kKLE_REFUS;
}

int nKLETermProjet(vj::_STVJExtern* pst) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLETermProjet(pst) : vj::kKLE_REFUS;
}

int nKLEOuvreVJLNum(vj::_STVJExtern* pst, const wchar_t* pszChemin, int* pnIndice) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOuvreVJL(pst, pszChemin, pnIndice) : vj::kKLE_REFUS;
}

int nKLEOuvreVJL(vj::_STVJExtern* pst, const wchar_t* pszChemin) { return nKLEOuvreVJLNum(pst, pszChemin, nullptr); }

int nKLEOuvreVJLNumA(vj::_STVJExtern* pst, const char* pszChemin, int* pnIndice) {
  const std::wstring s = vj::sLarge(pszChemin);
  return nKLEOuvreVJLNum(pst, s.c_str(), pnIndice);
}

int nKLEOuvreVJLA(vj::_STVJExtern* pst, const char* pszChemin) { return nKLEOuvreVJLNumA(pst, pszChemin, nullptr); }

int nKLEEmpile(vj::_STVJExtern* pst, const void* pValeur, int nType) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEmpile(pst, pValeur, 0, nType, false) : vj::kKLE_REFUS;
}

int nKLEEmpileEx(vj::_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEmpile(pst, pValeur, nLongueur, nType, true) : vj::kKLE_REFUS;
}

int nKLEExecuteProcedure(vj::_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, std::uint32_t nOptions) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEExecuteProcedure(pst, pszNom, nNbParam, nOptions) : vj::kKLE_REFUS;
}

int nKLEExecuteProcedureA(vj::_STVJExtern* pst, const char* pszNom, int nNbParam, std::uint32_t nOptions) {
  const std::wstring s = vj::sLarge(pszNom);
  return nKLEExecuteProcedure(pst, s.c_str(), nNbParam, nOptions);
}

int nKLEExecute(vj::_STVJExtern* pst, const wchar_t* pszTexte) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEExecute(pst, pszTexte) : vj::kKLE_REFUS;
}

int nKLEExecuteA(vj::_STVJExtern* pst, const char* pszTexte) {
  const std::wstring s = vj::sLarge(pszTexte);
  return nKLEExecute(pst, s.c_str());
}

// The machine's variable access by the host's three words is not held by
// this machine: answered 10 with the error naming the entry.
int nKLELitVariableKL(vj::_STVJExtern* pst, std::intptr_t, std::intptr_t, std::intptr_t) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEIndisponible(pst, L"nKLELitVariableKL", 10) : vj::kKLE_REFUS;
}

int nKLEEcritVariableKL(vj::_STVJExtern* pst, std::intptr_t, std::intptr_t, std::intptr_t) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEIndisponible(pst, L"nKLEEcritVariableKL", 10) : vj::kKLE_REFUS;
}

void KLEReprise(vj::_STVJExtern* pst) {
  if (gpclMainVM != nullptr) gpclMainVM->KLEReprise(pst);
}

void KLEFermeVJLNum(vj::_STVJExtern* pst, int nIndice) {
  if (gpclMainVM != nullptr) gpclMainVM->KLEFermeVJL(pst, nIndice);
}

}  // namespace vj::exports
