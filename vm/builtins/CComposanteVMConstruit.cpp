// Building, preparing and fetching text: ChaineConstruit (a model whose
// numbered markers stand for the call's further values, built by the
// calling machine), ChaineFormate (the preparation of the text
// comparisons) and ChaineRecupere (a zero-terminated text at an address).
#include <algorithm>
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

constexpr int kFORMATE_SANS_PONCTUATION = 0x2;
constexpr int kFORMATE_SANS_CASSE = 0x10;
constexpr int kFORMATE_MINUSCULE = 0x40;
constexpr int kFORMATE_SANS_BLANC = 0x100;

// The text prepared into pDest (room for n + 1 units); the prepared length.
// Bit 16 has no effect; the blanks (bit 0x100) go from 8-bit text only.
// The 8-bit mapping cannot remove them and map to lower case at once: with
// lower case they are removed here, after the mapping.
template <typename T>
int nPrepareFormate(int nOptions, const T* p, int n, T* pDest) {
  int nPreparation = nOptions & ~kFORMATE_SANS_CASSE;
  if constexpr (std::is_same_v<T, wchar_t>) nPreparation &= ~kFORMATE_SANS_BLANC;
  const bool bBlancsApres = (nPreparation & kFORMATE_SANS_BLANC) != 0 &&
                            (nPreparation & kFORMATE_SANS_PONCTUATION) == 0 &&
                            (nPreparation & kFORMATE_MINUSCULE) != 0;
  if (bBlancsApres) nPreparation &= ~kFORMATE_SANS_BLANC;
  int r = STR_PrepareChaine(nPreparation, p, n, pDest, n + 1);
  r = r < 0 ? 0 : r > n ? n : r;
  if (bBlancsApres) {
    // Tab, line feed, carriage return, space and the non-breaking space.
    auto bBlanc = [](T c) {
      const auto u = static_cast<unsigned char>(c);
      return u == 9 || u == 10 || u == 13 || u == 32 || u == 0xA0;
    };
    r = static_cast<int>(std::remove_if(pDest, pDest + r, bBlanc) - pDest);
  }
  return r;
}

}  // namespace

void CComposanteVM::ChaineFormate(const STManipAUB* pstTexte, int nOptions, CResultatStub& clResultat) {
  if (!Selon(
          nTypeVue(pstTexte) == kBINAIRE ? 0 : nTypeVue(pstTexte),
          [&]<typename T>() {
            const STTexte<T> t = stTexte<T>(pstTexte->pValeur);
            // The work area of length + 1 units: on the stack up to 16 KB.
            constexpr std::size_t kPILE = 0x4000 / sizeof(T);
            T tabPile[kPILE];
            std::vector<T> tabTas;
            const std::size_t nTravail = static_cast<std::size_t>(t.n) + 1;
            if (nTravail > kPILE) tabTas.resize(nTravail);
            T* pTravail = nTravail > kPILE ? tabTas.data() : tabPile;
            const int n = t.n == 0 ? 0 : nPrepareFormate<T>(nOptions, t.p, t.n, pTravail);
            SetTexte(clResultat, nTypeDe<T>(), pTravail, n);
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
       cl.clComposante().ChaineRecupere(cl.nSysteme(0), cl.nEntier(1), cl.clResultat());
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesConstruit() { return gtabConstruit; }

}  // namespace vj
