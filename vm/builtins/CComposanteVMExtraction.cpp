// Length, characters and extraction by position, and what every string
// built-in shares: the conversion of a language position, the results of
// bad lengths, the cutting worker, the empty results and the end-of-text
// marker of each kind (ChaineIntegre.h).
#include <cstring>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_LONGUEUR_NEGATIVE = 1100;
constexpr unsigned int kERR_POSITION_INVALIDE = 1101;
constexpr unsigned int kERR_CODE_CARACTERE = 2701;
constexpr int kLONGUEUR_DEFAUT = 0x7FFFFFFF;  // Milieu's short form: the rest of the text

}  // namespace

namespace chaine {

bool bModeTolerant() { return gpclMainVM != nullptr && (gpclMainVM->nGetModeExecution() & 0x1u) != 0; }

void SetTexte(CResultatStub& cl, u16 nType, const void* p, int n) {
  if (n <= 0) {
    SetVide(cl, nType);
    return;
  }
  switch (nType) {
    case kUNICODE:
      cl.SetChaine(CXYString<wchar_t>(static_cast<const wchar_t*>(p), n), kUNICODE);
      return;
    case kANSI:
      cl.SetChaineA(CXYString<char>(static_cast<const char*>(p), n), kANSI);
      return;
    case kBINAIRE:
      cl.SetBinaire(CKLBIN(static_cast<const unsigned char*>(p), n));
      return;
    default:
      SetVide(cl, nType);
  }
}

void SetVide(CResultatStub& cl, u16 nType) {
  switch (nType) {
    case kANSI:
      cl.SetChaineA(CXYString<char>(), kANSI);
      return;
    case kBINAIRE:
      cl.SetBinaire(CKLBIN());
      return;
    default:
      cl.SetChaine(CXYString<wchar_t>(), kUNICODE);
  }
}

void SetMarqueurFin(CResultatStub& cl, u16 nType) {
  if (nType == kUNICODE || nType == kRETOUR_TEXTE_W) {
    cl.SetTexteC(kEOT_W, kRETOUR_TEXTE_W);
  } else if (nType == kANSI || nType == kRETOUR_TEXTE_A) {
    cl.SetTexteC(kEOT_A, kRETOUR_TEXTE_A);
  }
}

std::vector<STManipAUB> tabCopieListe(STManipAUB* const* ppstListe) {
  std::vector<STManipAUB> tab;
  if (ppstListe != nullptr && *ppstListe != nullptr) {
    for (const STManipAUB* e = *ppstListe; e->nType != 0; ++e) tab.push_back(*e);
  }
  tab.push_back(STManipAUB{});
  return tab;
}

}  // namespace chaine

using namespace chaine;

// ---- Positions, lengths and the cutting worker ---------------------------------------------

int CComposanteVM::__nPositionChaineKLVersC(int nPosition, const STManipAUB* pstTexte, CResultatStub& clResultat) {
  if (nPosition >= 1) return nPosition - 1;
  if (nPosition == 0 || bModeTolerant()) return 0;
  RaiseError(&gstMyModuleInfo0, kERR_POSITION_INVALIDE, nPosition);
  SetMarqueurFin(clResultat, nTypeVue(pstTexte));
  return nPosition;
}

void CComposanteVM::__LongueurNegativeNulleGaucheDroite(int nLongueur, u16 nType, CResultatStub& clResultat) {
  if (nLongueur < 0 && !bModeTolerant()) {
    RaiseError(&gstMyModuleInfo0, kERR_LONGUEUR_NEGATIVE, nLongueur);
    SetMarqueurFin(clResultat, nType);
    return;
  }
  SetVide(clResultat, nType);
}

namespace {
template <typename T>
struct STGenre;
template <>
struct STGenre<CXYString<wchar_t>> {
  using Car = wchar_t;
  static constexpr u16 kTYPE = kUNICODE;
};
template <>
struct STGenre<CXYString<char>> {
  using Car = char;
  static constexpr u16 kTYPE = kANSI;
};
template <>
struct STGenre<CKLBIN> {
  using Car = unsigned char;
  static constexpr u16 kTYPE = kBINAIRE;
};
}  // namespace

template <typename T>
void CComposanteVM::__ExtraitMilieu(const void* pValeur, int nDebut, int nNombre, CResultatStub& clResultat) {
  using Car = typename STGenre<T>::Car;
  const STTexte<Car> t = stTexte<Car>(pValeur);
  if (nNombre == -1) nNombre = t.n;
  if (nDebut < 0 || t.n <= nDebut || nNombre < 1) {
    SetVide(clResultat, STGenre<T>::kTYPE);
    return;
  }
  const int n = nNombre < t.n - nDebut ? nNombre : t.n - nDebut;
  SetTexte(clResultat, STGenre<T>::kTYPE, t.p + nDebut, n);
}
template void CComposanteVM::__ExtraitMilieu<CXYString<wchar_t>>(const void*, int, int, CResultatStub&);
template void CComposanteVM::__ExtraitMilieu<CXYString<char>>(const void*, int, int, CResultatStub&);
template void CComposanteVM::__ExtraitMilieu<CKLBIN>(const void*, int, int, CResultatStub&);

namespace {

// The cutting worker of the view's own kind; false for a kind that is not text.
bool bExtrait(const STManipAUB* pst, int nDebut, int nNombre, CResultatStub& cl) {
  switch (nTypeVue(pst)) {
    case kUNICODE:
      CComposanteVM::__ExtraitMilieu<CXYString<wchar_t>>(pst->pValeur, nDebut, nNombre, cl);
      return true;
    case kANSI:
      CComposanteVM::__ExtraitMilieu<CXYString<char>>(pst->pValeur, nDebut, nNombre, cl);
      return true;
    case kBINAIRE:
      CComposanteVM::__ExtraitMilieu<CKLBIN>(pst->pValeur, nDebut, nNombre, cl);
      return true;
    default:
      return false;
  }
}

// The text without its spaces at the end (bFin) or at the start.
template <typename T>
void SansEspaces(const void* pValeur, bool bFin, CResultatStub& cl) {
  const STTexte<T> t = stTexte<T>(pValeur);
  int d = 0;
  int f = t.n;
  if (bFin) {
    while (f > 0 && t.p[f - 1] == static_cast<T>(' ')) --f;
  } else {
    while (d < f && t.p[d] == static_cast<T>(' ')) ++d;
  }
  SetTexte(cl, std::is_same_v<T, wchar_t> ? kUNICODE : kANSI, t.p + d, f - d);
}

void SansEspacesVue(const STManipAUB* pst, bool bFin, CResultatStub& cl) {
  if (nTypeVue(pst) == kUNICODE) SansEspaces<wchar_t>(pst->pValeur, bFin, cl);
  if (nTypeVue(pst) == kANSI) SansEspaces<char>(pst->pValeur, bFin, cl);
}

}  // namespace

// ---- The built-ins ---------------------------------------------------------------------------

i32 CComposanteVM::Taille(const STManipAUB* pstTexte) {
  return bTexte(nTypeVue(pstTexte)) ? pstTexte->nGetLongueur() : 0;
}

i32 CComposanteVM::Asc(const STManipAUB* pstTexte) {
  const u16 nType = nTypeVue(pstTexte);
  if (nType == kUNICODE) {
    const STTexte<wchar_t> t = stTexte<wchar_t>(pstTexte->pValeur);
    return t.n > 0 ? static_cast<i32>(t.p[0]) : 0;
  }
  if (nType == kANSI || nType == kBINAIRE) {
    const STTexte<unsigned char> t = stTexte<unsigned char>(pstTexte->pValeur);
    return t.n > 0 ? t.p[0] : 0;
  }
  return 0;
}

void CComposanteVM::Caract(int nCode, CResultatStub& clResultat) {
  if (static_cast<u32>(nCode) < 256) {
    const char c = static_cast<char>(nCode);
    SetTexte(clResultat, kANSI, &c, 1);
    return;
  }
  RaiseError(&gstMyModuleInfo0, kERR_CODE_CARACTERE, nCode, 255);
  SetVide(clResultat, kANSI);
}

void CComposanteVM::CaractUnicode(int nCode, CResultatStub& clResultat) {
  CVM* pclVM = __pclVMAppel();
  if (nCode < 0 && (pclVM == nullptr || !pclVM->vbCompatibleAlgo16())) {
    RaiseError(&gstMyModuleInfo0, kERR_CODE_CARACTERE, nCode, -1);
    SetVide(clResultat, kUNICODE);
    return;
  }
  const auto c = static_cast<wchar_t>(nCode);
  SetTexte(clResultat, kUNICODE, &c, 1);
}

void CComposanteVM::Gauche(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  SansEspacesVue(pstTexte, true, clResultat);
}

void CComposanteVM::Droite(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  SansEspacesVue(pstTexte, false, clResultat);
}

void CComposanteVM::Gauche(const STManipAUB* pstTexte, int nLongueur, CResultatStub& clResultat) {
  if (nLongueur < 1) {
    __LongueurNegativeNulleGaucheDroite(nLongueur, nTypeVue(pstTexte), clResultat);
    return;
  }
  if (!bExtrait(pstTexte, 0, nLongueur, clResultat)) SetVide(clResultat, kUNICODE);
}

void CComposanteVM::Droite(const STManipAUB* pstTexte, int nLongueur, CResultatStub& clResultat) {
  if (nLongueur < 1) {
    __LongueurNegativeNulleGaucheDroite(nLongueur, nTypeVue(pstTexte), clResultat);
    return;
  }
  const int nDebut = Taille(pstTexte) - nLongueur;
  if (!bExtrait(pstTexte, nDebut > 0 ? nDebut : 0, nLongueur, clResultat)) SetVide(clResultat, kUNICODE);
}

void CComposanteVM::Milieu(const STManipAUB* pstTexte, int nPosition, int nLongueur, CResultatStub& clResultat) {
  if (nLongueur < 0) {
    if (!bModeTolerant()) {
      RaiseError(&gstMyModuleInfo0, kERR_LONGUEUR_NEGATIVE, nLongueur);
      SetMarqueurFin(clResultat, nTypeVue(pstTexte));
      return;
    }
    nLongueur = -1;
  }
  if (nLongueur == kLONGUEUR_DEFAUT) nLongueur = -1;
  const int nDebut = __nPositionChaineKLVersC(nPosition, pstTexte, clResultat);
  if (nDebut < 0) return;
  if (!bExtrait(pstTexte, nDebut, nLongueur, clResultat)) SetVide(clResultat, kUNICODE);
}

void CComposanteVM::Tronque(const STManipAUB* pstTexte, int n, signed char bGauche, CResultatStub& clResultat) {
  // The difference is taken in 64 bits: a count beyond the text is a negative length, never a wrap.
  const i64 nLongueur = bGauche != 0 ? n : static_cast<i64>(Taille(pstTexte)) - n;
  const int nBorne = nLongueur < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(nLongueur);
  Gauche(pstTexte, nBorne, clResultat);
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

const STMethodeIntegree gtabExtraction[] = {
    {"Taille", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().Taille(cl.pstVue(0))); }},
    {"Asc", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().Asc(cl.pstVue(0))); }},
    {"Caract", [](CAppelIntegre& cl) { cl.clComposante().Caract(cl.nEntier(0), cl.clResultat()); }},
    {"CaractUnicode", [](CAppelIntegre& cl) { cl.clComposante().CaractUnicode(cl.nEntier(0), cl.clResultat()); }},
    {"Gauche",
     [](CAppelIntegre& cl) {
       if (cl.nNbArgument() < 2) {
         cl.clComposante().Gauche(cl.pstVue(0), cl.clResultat());
       } else {
         cl.clComposante().Gauche(cl.pstVue(0), cl.nEntier(1), cl.clResultat());
       }
     }},
    {"Droite",
     [](CAppelIntegre& cl) {
       if (cl.nNbArgument() < 2) {
         cl.clComposante().Droite(cl.pstVue(0), cl.clResultat());
       } else {
         cl.clComposante().Droite(cl.pstVue(0), cl.nEntier(1), cl.clResultat());
       }
     }},
    {"Milieu",
     [](CAppelIntegre& cl) {
       cl.clComposante().Milieu(cl.pstVue(0), cl.nEntier(1), cl.nNbArgument() < 3 ? kLONGUEUR_DEFAUT : cl.nEntier(2),
                                cl.clResultat());
     }},
    {"Tronque",
     [](CAppelIntegre& cl) {
       cl.clComposante().Tronque(cl.pstVue(0), cl.nEntier(1),
                                 static_cast<signed char>(cl.nNbArgument() < 3 ? 1 : cl.nEntier(2)), cl.clResultat());
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesExtraction() { return gtabExtraction; }

}  // namespace vj
