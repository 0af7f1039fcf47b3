// Building, preparing and fetching text: ChaineConstruit (a model whose
// numbered markers stand for the call's further values, built by the
// calling machine), ChaineFormate (the preparation of the text
// comparisons) and ChaineRecupere (a zero-terminated text at an address).
#include <cwchar>
#include <cstring>
#include <vector>

#include "util/strings/StringCompareOptions.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

using namespace chaine;

void CComposanteVM::ChaineConstruit(const STManipAUB* pstModele, CResultatStub& clResultat) {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nDernier = pstAppel != nullptr ? pstAppel->nNbParametre : 1;
  const u16 nType = nTypeVue(pstModele);
  if (nType == kUNICODE) {
    CXYString<wchar_t> s;
    if (pclVM != nullptr) pclVM->vbParametreConstruitChaineW(clChaine<wchar_t>(pstModele->pValeur), 2, nDernier, s, pclGetError());
    clResultat.SetChaine(s, kUNICODE);
  } else if (nType == kANSI) {
    CXYString<char> s;
    if (pclVM != nullptr) pclVM->vbParametreConstruitChaineA(clChaine<char>(pstModele->pValeur), 2, nDernier, s, pclGetError());
    clResultat.SetChaineA(s, kANSI);
  } else {
    SetVide(clResultat, kUNICODE);
  }
}

namespace {

template <typename T>
int nPrepare(int nOptions, const T* p, int n, T* pDest, int nDest) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    return STR_PrepareChaineW(nOptions, p, n, pDest, nDest);
  } else {
    return STR_PrepareChaineA(nOptions, p, n, pDest, nDest);
  }
}

}  // namespace

void CComposanteVM::ChaineFormate(const STManipAUB* pstTexte, int nOptions, CResultatStub& clResultat) {
  const int nPreparation = nOptions & ~0x10;
  if (!Selon(
          nTypeVue(pstTexte) == kBINAIRE ? 0 : nTypeVue(pstTexte),
          [&]<typename T>() {
            const STTexte<T> t = stTexte<T>(pstTexte->pValeur);
            std::vector<T> tab(static_cast<std::size_t>(t.n) + 1);
            const int n = t.n == 0 ? 0 : nPrepare<T>(nPreparation, t.p, t.n, tab.data(), t.n + 1);
            SetTexte(clResultat, nTypeDe<T>(), tab.data(), n < 0 ? 0 : n > t.n ? t.n : n);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::ChaineRecupere(std::intptr_t nAdresse, int nType, CResultatStub& clResultat) {
  // The address is the caller's: it designates a zero-terminated text of
  // the type given (typically the result of a native call).
  if (nType == 1 || nType == 2) {
    const auto* psz = reinterpret_cast<const wchar_t*>(nAdresse);
    SetTexte(clResultat, kUNICODE, psz, psz != nullptr ? static_cast<int>(std::wcslen(psz)) : 0);
  } else if (nType == 0) {
    const auto* psz = reinterpret_cast<const char*>(nAdresse);
    SetTexte(clResultat, kANSI, psz, psz != nullptr ? static_cast<int>(std::strlen(psz)) : 0);
  } else {
    CVM* pclVM = __pclVMAppel();
    SetMarqueurFin(clResultat, pclVM != nullptr && pclVM->vbCompatibleAnsi16() ? kRETOUR_TEXTE_A : kRETOUR_TEXTE_W);
  }
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

const STMethodeIntegree gtabConstruit[] = {
    {"ChaineConstruit", [](CAppelIntegre& cl) { cl.clComposante().ChaineConstruit(cl.pstVue(0), cl.clResultat()); }},
    {"ChaineFormate",
     [](CAppelIntegre& cl) {
       cl.clComposante().ChaineFormate(cl.pstVue(0), cl.nNbArgument() > 1 ? cl.nEntier(1) : 0, cl.clResultat());
     }},
    {"ChaineRecupere",
     [](CAppelIntegre& cl) {
       // A pointer-sized address: the argument's cell holds it whole.
       const void* p = cl.pElement(0);
       std::intptr_t nAdresse = 0;
       if (p != nullptr) std::memcpy(&nAdresse, p, sizeof nAdresse);
       cl.clComposante().ChaineRecupere(nAdresse, cl.nEntier(1), cl.clResultat());
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesConstruit() { return gtabConstruit; }

}  // namespace vj
