// The direct road of a call of one of the machine's own built-ins: a
// syntax whose stub runs a body that the road knows (its binding's recipe,
// result code and declared types checked once per syntax), called by the
// machine's plain road (no hook in the chain) on the machine's own component
// object, with slots of the exact types the body's fast case takes, runs
// that body on the slots at once: without the call record, the library's
// context changes, the parameter loop, the stub and its recipe. What it
// leaves (the slots' views, the result slot, the walk record, the machine's
// flags) is what the general road leaves for the same call.
//
// A call the road does not take, or whose body would raise an error, is
// left untouched (but for what the general road would do again the same
// way: the views in the slots, the text's remembered key) and goes the
// general road, which makes it afresh.
//
// Bodies on this road: ExtraitChaine's walk step at one separator (the
// recipe "&p1, p2, &p3, constant", the texts of one kind, the rank an I4).
// A forward step's field is made at once in a block that goes to the
// result slot, without the step's result object between them.
#include <array>
#include <atomic>
#include <cstring>
#include <typeinfo>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/module/CComposanteVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {

constexpr int kPOSITION_EXTRAIT_CHAINE = 28;
constexpr unsigned int kTYPE_TEXTE_INTEGRE = 77;
constexpr u16 kTYPE_ENTIER4 = 8;
constexpr u16 kTYPE_CHAINE_W = 16;
constexpr u16 kTYPE_CHAINE_A = 19;
// The syntaxes a decision is kept for (a position's further ones go the
// general road).
constexpr int kNB_SYNTAXES_DECIDEES = 8;

enum eDecision : u8 { DECISION_INCONNUE = 0, DECISION_DIRECTE = 1, DECISION_GENERALE = 2, DECISION_SANS_EFFET = 4 };

// The decision of each (function position, syntax): written once by the
// first call that makes it (every thread makes the same one from the
// read-only tables). A direct one carries, in DECISION_SANS_EFFET, whether
// the function does nothing but give its result
// (CTablesComposanteVM::s_bSansEffet, of the same tables).
std::array<std::atomic<u8>, CTablesComposanteVM::kNB_FONCTIONS * kNB_SYNTAXES_DECIDEES> gtabDecisionDirecte{};

// Whether syntax nSyntaxe of position nPosition (its entry stSyntaxe) runs,
// through its stub, ExtraitChaine's body with the recipe "&p1, p2, &p3,
// constant" and the one-separator overload, of three declared parameters
// (a text view, an I4, a text view), handing the body's own result code.
bool bExtraitChaineDirect(int nPosition, const STKLSyntaxe& stSyntaxe) {
  if (nPosition != kPOSITION_EXTRAIT_CHAINE || stSyntaxe.pfnFonction == nullptr) return false;
  if ((stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES) != 3 || (stSyntaxe.nFlags & STKLSyntaxe::kFLAG_METHODE) != 0) {
    return false;
  }
  const auto* tabType = static_cast<const unsigned int*>(stSyntaxe.ptabType);
  if (tabType == nullptr || CVM::s_nTypeParametreExecution(tabType[1]) != kTYPE_TEXTE_INTEGRE ||
      CVM::s_nTypeParametreExecution(tabType[2]) != kTYPE_ENTIER4 ||
      CVM::s_nTypeParametreExecution(tabType[3]) != kTYPE_TEXTE_INTEGRE) {
    return false;
  }
  // The binding that the syntax's stub runs: the stub is its position's
  // stub of one of its syntaxes.
  const CStubsComposanteVM& clStubs = CStubsComposanteVM::s_clGet();
  const CStubsComposanteVM::STLiaison* pstLiaison = nullptr;
  for (int s = 0; s < CTablesComposanteVM::s_nNbSyntaxe(nPosition); ++s) {
    if (clStubs.pfnStub(nPosition, s) == stSyntaxe.pfnFonction) {
      pstLiaison = clStubs.pstGetLiaison(nPosition, s);
      break;
    }
  }
  if (pstLiaison == nullptr || pstLiaison->eFamille != CStubsComposanteVM::FAMILLE_METHODE || !pstLiaison->bRecette ||
      pstLiaison->nCodeResultat != 0 || pstLiaison->nSyntaxe >= 3 || pstLiaison->pstCorps == nullptr ||
      pstLiaison->pstCorps != CTableMethodesIntegrees::s_pstCherche("ExtraitChaine") ||
      pstLiaison->nParametreMax != 3 || pstLiaison->tabRecette.size() != 4) {
    return false;
  }
  const auto& r = pstLiaison->tabRecette;
  return r[0].e == STArgumentStub::ELEMENT && r[0].nParametre == 1 && r[1].e == STArgumentStub::VALEUR &&
         r[1].nParametre == 2 && r[2].e == STArgumentStub::ELEMENT && r[2].nParametre == 3 &&
         r[3].e == STArgumentStub::CONSTANTE;
}

// The decision made at a syntax's first call.
[[gnu::noinline]] u8 eDecideUneFois(std::atomic<u8>& a, int nPosition, const STKLSyntaxe& stSyntaxe) {
  const u8 e = !bExtraitChaineDirect(nPosition, stSyntaxe)   ? DECISION_GENERALE
               : CTablesComposanteVM::s_bSansEffet(nPosition) ? DECISION_DIRECTE | DECISION_SANS_EFFET
                                                              : DECISION_DIRECTE;
  a.store(e, std::memory_order_relaxed);
  return e;
}

inline u8 eDecideDirect(int nPosition, int nSyntaxe, const STKLSyntaxe& stSyntaxe) {
  std::atomic<u8>& a = gtabDecisionDirecte[static_cast<std::size_t>(nPosition * kNB_SYNTAXES_DECIDEES + nSyntaxe)];
  const u8 e = a.load(std::memory_order_relaxed);
  if (e == DECISION_INCONNUE) [[unlikely]] return eDecideUneFois(a, nPosition, stSyntaxe);
  return e;
}

// The hand-over of the stubs (the body's own result code): a shared
// string of code 16 or 19 goes to the result slot below the n parameters
// with the result's own hold.
void RetourResultatDirect(CVM& clVM, int n, CResultatStub& clResultat) {
  const u32 nCode = clResultat.m_nCode;
  if (clResultat.m_eGenre == CResultatStub::CHAINE && nCode == kTYPE_CHAINE_W) {
    if (clVM.bRetourChaineCedee(n, clResultat.m_strChaine.pszGetBuffer(), kTYPE_CHAINE_W)) {
      clResultat.m_strChaine.__pszCede();
    }
  } else if (clResultat.m_eGenre == CResultatStub::CHAINE_A && nCode == kTYPE_CHAINE_A) {
    if (clVM.bRetourChaineCedee(n, clResultat.m_strChaineA.pszGetBuffer(), kTYPE_CHAINE_A)) {
      clResultat.m_strChaineA.__pszCede();
    }
  } else if (clResultat.m_eGenre != CResultatStub::AUCUN) {
    clVM.RetourFonctionComposante(n, clResultat.pValeurRetour(), nCode);
  }
}

// The n bytes at pSource copied to pCible, a field being most often short:
// up to 64 bytes by two overlapping moves of a fixed width (each reads and
// writes inside the n bytes only), longer ones by the library's copy.
inline void CopieChamp(unsigned char* pCible, const unsigned char* pSource, std::size_t n) {
  auto Deux = [&]<std::size_t L>() {
    unsigned char abyDebut[L];
    unsigned char abyFin[L];
    std::memcpy(abyDebut, pSource, L);
    std::memcpy(abyFin, pSource + n - L, L);
    std::memcpy(pCible, abyDebut, L);
    std::memcpy(pCible + n - L, abyFin, L);
  };
  if (n >= 32 && n <= 64) {
    Deux.template operator()<32>();
  } else if (n >= 16 && n < 32) {
    Deux.template operator()<16>();
  } else if (n >= 8 && n < 16) {
    Deux.template operator()<8>();
  } else if (n >= 4 && n < 8) {
    Deux.template operator()<4>();
  } else {
    std::memcpy(pCible, pSource, n);
  }
}

// A field of nUnites units of T at p given to the result slot below the n
// parameters, in a block of its own (taken from the module's string
// allocator, as a string's copy takes it), as the hand-over above leaves
// the step's field string (of code w): false, nothing given, when the
// block cannot be made.
template <typename T>
bool bRetourChampDirect(CVM& clVM, int n, const void* p, int nUnites, u16 w) {
  if (nUnites <= 0) return false;
  const std::size_t nOctets = static_cast<std::size_t>(nUnites) * sizeof(T);
  unsigned char* pBloc = nullptr;
  if (strblock::nAlloue(&pBloc, nOctets, 0) != STRMEM_OK || pBloc == nullptr) return false;
  CopieChamp(pBloc, static_cast<const unsigned char*>(p), nOctets);
  strblock::Header(pBloc)->nLength = static_cast<u32>(nOctets);
  std::memset(pBloc + nOctets, 0, strblock::kTerminatorSize);
  // (Without the slot the block is released, as the hand-over's string.)
  if (CSLevel* const pcl = clVM.pclGetNiveau(n + 1); pcl != nullptr) {
    pcl->RemplitCede(w, pBloc);
  } else {
    strblock::Libere(pBloc);
  }
  return true;
}

}  // namespace

bool CVM::__bAppelIntegreDirect(int nFonction, int nSyntaxe, int& n) {
  // 1. The machine's plain road, on the thread's table of components as it
  // stands (an entry not there yet is the general road's to make).
  if (n != 3 || m_piExtension != nullptr || m_pclThread == nullptr || m_pclListeAny != nullptr) return false;
  if (CStubsComposanteVM::ms_pfnRetour != &CStubsComposanteVM::s_RetourMachine) return false;
  const STInfoComposante* pstInfo = m_pclThread->pstGetInfo(0);
  if (pstInfo == nullptr || pstInfo->pTabFonction == nullptr || nFonction < 0 || nFonction >= pstInfo->nNbFonction ||
      nFonction >= CTablesComposanteVM::kNB_FONCTIONS) {
    return false;
  }
  const STKLFonction* const ptabMachine = CTablesComposanteVM::s_clGet().ptabFonction();
  if (pstInfo->pTabFonction != ptabMachine) return false;
  const STKLFonction& stFonction = ptabMachine[nFonction];
  if (stFonction.ptabSyntaxe == nullptr || nSyntaxe < 0 || nSyntaxe >= stFonction.nNbSyntaxe ||
      nSyntaxe >= kNB_SYNTAXES_DECIDEES) {
    return false;
  }
  const STKLSyntaxe& stSyntaxe = stFonction.ptabSyntaxe[nSyntaxe];
  const u8 eDecision = eDecideDirect(nFonction, nSyntaxe, stSyntaxe);
  if ((eDecision & DECISION_DIRECTE) == 0) return false;
  IKLLibrary* const piLib = pstInfo->piLibrairie;
  // (The type's own record compared: one of another module's would only
  // send the call the general road.)
  if (piLib == nullptr || &typeid(*piLib) != &typeid(CComposanteVM)) return false;
  // 2. A function run in the language's section, while threads run, and
  // a library's error already there go the general road.
  if ((stFonction.nFlags & STKLFonction::kFLAG_SANS_SECTION) == 0 && bMTEnCours()) return false;
  const CXError* pclErreurLib = piLib->pclGetError();
  if (pclErreurLib != nullptr && pclErreurLib->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) return false;
  // 3. The slots: two texts of one kind about an I4 rank.
  CSLevel* const pclPremier = m_pclSommetPile - n;
  const u16 wTexte = pclPremier[0].wGetTypeMasque();
  if ((wTexte != kTYPE_CHAINE_W && wTexte != kTYPE_CHAINE_A) || pclPremier[2].wGetTypeMasque() != wTexte ||
      pclPremier[1].wGetTypeMasque() != kTYPE_ENTIER4) {
    return false;
  }
  // 4. The body, on the views that the parameters' preparation makes in
  // place.
  s_eMarqueAUB(&pclPremier[0], 0);
  s_eMarqueAUB(&pclPremier[2], 0);
  const auto* pstTexte = reinterpret_cast<const STManipAUB*>(pclPremier[0].pbyGetValeur());
  const auto* pstSeparateur = reinterpret_cast<const STManipAUB*>(pclPremier[2].pbyGetValeur());
  i32 nRang;
  std::memcpy(&nRang, pclPremier[1].pbyGetValeur(), sizeof nRang);
  auto* const pclComposante = static_cast<CComposanteVM*>(piLib);
  CComposanteVM::STChampVue stChamp;
  if (pclComposante->bPasAvantSansErreur(pstTexte, nRang, pstSeparateur, stChamp)) {
    if (eGetModeExecution() != MODEEXEC_AUCUN) m_bErreurNonFatale = 0;
    // 5. A field made at once in a block of its own, which goes to the
    // result slot with the string's hold (as the stubs' hand-over gives a
    // shared string of code 16 or 19); the empty field (or a field that
    // cannot be made) and the end marker as the step's result gives them.
    const bool bChamp = stChamp.e == CComposanteVM::STChampVue::CHAMP &&
                        (wTexte == kTYPE_CHAINE_W ? bRetourChampDirect<wchar_t>(*this, n, stChamp.p, stChamp.n, wTexte)
                                                  : bRetourChampDirect<char>(*this, n, stChamp.p, stChamp.n, wTexte));
    if (!bChamp) {
      CResultatStub clResultat;
      if (stChamp.e == CComposanteVM::STChampVue::MARQUEUR) {
        chaine::SetTexte(clResultat, wTexte, wTexte == kTYPE_CHAINE_W ? static_cast<const void*>(chaine::kEOT_W)
                                                                      : chaine::kEOT_A, 1);
      } else {
        chaine::SetVide(clResultat, wTexte);
      }
      RetourResultatDirect(*this, n, clResultat);
    }
  } else {
    // The other walk steps (backward), through the step's result.
    CResultatStub clResultat;
    if (!pclComposante->bPasParcoursSansErreur(pstTexte, nRang, pstSeparateur, clResultat)) return false;
    if (eGetModeExecution() != MODEEXEC_AUCUN) m_bErreurNonFatale = 0;
    // 5.
    RetourResultatDirect(*this, n, clResultat);
  }
  // 6. The parameters popped, top first, as the call's pops pop them: a
  // text's share released at once (its release runs no code), the rank's
  // slot emptied. (A rank's slot that owns something is the call's pops'
  // to purge.)
  if (!pclPremier[1].bProprietaire()) {
    for (int i = 2; i >= 0; --i) {
      CSLevel& cl = pclPremier[i];
      if (cl.bProprietaire()) {
        strblock::Libere(cl.pGetPointeur());
        cl.SetPointeur(nullptr);
      }
      cl.__Vide();
    }
    m_pclSommetPile = pclPremier;
    n = 0;
  }
  m_bAppelSansEffet = (eDecision & DECISION_SANS_EFFET) != 0;
  ++m_nAppelsIntegresDirects;
  return true;
}

}  // namespace vj
