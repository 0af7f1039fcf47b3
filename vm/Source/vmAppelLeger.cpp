// The light road of a call: a procedure of numbers (CPlanLeger) called by
// the run loop's call of the running treatment itself runs here with the
// calls it makes of itself, each on a light frame of the machine's own
// stack (its locals as 32-bit integers, its return slot, the operation to
// go on at in its caller) taken and given back in one step: no frame of
// the general road, no declaration, no nested run of the loop.
//
// Nothing runs here that the general road would let another code see: no
// handler, no error, no exception, no wait; the values are the stack's
// slots above the first call's block and the light frames' locals. So at
// any point where the road meets what it does not hold (a light frame
// past the runs' nesting limit, the value stack's limit, the run flag
// cleared or the mode changed by a stop, a value a parameter or a local
// would have to convert, an operation on a value of another kind), it
// gives the whole call up and leaves it to the general road, which runs it
// again from its start, with the same result and, at the same place, the
// same error and call stack: the general road's frames are then all there
// is to show.
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "vm/Source/CPlanLeger.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

struct STCadreLeger {
  const CPlanLeger::STOp* pRetour;  // the caller's next operation
  CSLevel* pclBloc;                 // the call block's return slot
  i32 tabLocale[CPlanLeger::kNB_LOCALE_MAX];
};

// As many light frames as runs may nest (and the first).
constexpr int kNB_CADRE_LEGER = CVM::kNB_APPEL_IMBRIQUE_MAX + 2;

// The value of an integer slot as a parameter or local of type I4 takes it
// when it fits (the general road's declaration and assignment convert it);
// false for any other slot.
[[gnu::always_inline]] inline bool bEntier4(const CSLevel* pcl, i32& n) {
  const u16 w = pcl->wGetType();
  if (w == 8) {
    n = pcl->Lit<i32>();
    return true;
  }
  if (w != 9) return false;
  const i64 v = pcl->Lit<i64>();
  if (v < std::numeric_limits<i32>::min() || v > std::numeric_limits<i32>::max()) return false;
  n = static_cast<i32>(v);
  return true;
}

// A 32- or 64-bit integer slot's value (the slots the road writes hold
// nothing else).
[[gnu::always_inline]] inline i64 nEntier(const CSLevel* pcl) {
  return pcl->wGetType() == 9 ? pcl->Lit<i64>() : pcl->Lit<i32>();
}

[[gnu::always_inline]] inline bool bRelation(u8 e, i64 l, i64 r) {
  switch (e) {
    case CPlanLeger::REL_EGAL: return l == r;
    case CPlanLeger::REL_DIFFERENT: return l != r;
    case CPlanLeger::REL_INFERIEUR: return l < r;
    case CPlanLeger::REL_SUPERIEUR_EGAL: return l >= r;
    case CPlanLeger::REL_SUPERIEUR: return l > r;
    default: return l <= r;
  }
}

// The general sum or difference of two integers: the 64-bit result,
// wrapping, an I4 when it fits, else an I8 (in a zeroed value, as the
// general operation writes it).
[[gnu::always_inline]] inline void EcritEntier(CSLevel* pcl, i64 n) {
  pcl->clGetType().__Oublie();
  pcl->Ecrit<u64>(0);
  if (n >= std::numeric_limits<i32>::min() && n <= std::numeric_limits<i32>::max()) {
    pcl->Ecrit<u64>(static_cast<u32>(n));
    pcl->clGetType().SetType(8);
  } else {
    pcl->Ecrit<i64>(n);
    pcl->clGetType().SetType(9);
  }
  pcl->SetProprietaire(false);
}

}  // namespace

bool CVM::__bAppelLeger(CSLevel* const pclSommet) {
  // 1. What the whole run needs: one thread (no other code may look at
  // the frames meanwhile), no profiler that records the call, the run
  // going on, the code's own table (its kinds decided the plan) and the
  // plan eligible.
  if (vj::bMTEnCours() || m_eModeExecution.load(std::memory_order_relaxed) != MODEEXEC_EXECUTION ||
      !m_bExecution.load(std::memory_order_relaxed)) {
    return false;
  }
  // (The profiler's record as a run's entry asks for it: the bit, a
  // context that may record, and its flags.)
  if ((m_nOptionVM & kOPTIONVM_PROFILER) != 0) {
    const CContexteGlobalClient* const pclGlobal =
        m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient : nullptr;
    if (pclGlobal != nullptr && pclGlobal->bAnalysePossible() &&
        CInfoAnalyseAppel::s_bActif(CInfoAnalyseAppel::s_nFlags(pclGlobal, 1))) {
      return false;
    }
  }
  CCodeExec* const pclCourante = m_pclCodeExec;
  CCodeTraitement* const pclTraitement = pclCourante != nullptr ? pclCourante->m_pclTraitement : nullptr;
  if (pclTraitement == nullptr) return false;
  const u32 nVersion = pclTraitement->nGetVersionCode();
  const EntreeInst* const pTab = gpGetTabInst(nVersion);
  if (m_pTabInst != pTab || m_nVersionCode != nVersion) return false;
  const u32 nGenres = gnGenerationGenres.load(std::memory_order_relaxed);
  const CPlanLeger* pclPlan = pclTraitement->pclGetPlanLeger();
  if (pclPlan == nullptr || pclPlan->nGetGenres() != nGenres) [[unlikely]] {
    pclTraitement->SetPlanLeger(CPlanLeger::s_pclDecide(*pclTraitement, pTab, nGenres));
    pclPlan = pclTraitement->pclGetPlanLeger();
  }
  if (!pclPlan->bEligible()) return false;

  // 2. The first call's block: its count, the treatment's own, and a
  // return slot that holds nothing to release.
  const int P = pclPlan->nGetNbParametre();
  const int L = pclPlan->nGetNbLocale();
  const int D = pclPlan->nGetProfondeurMax();
  CSLevel* const pclLimite = m_pclLimitePile;
  if (pclSommet - m_pclDebutPile < P + 2 || pclSommet[-1].wGetType() != 8 || pclSommet[-1].Lit<i32>() != P) {
    return false;
  }
  CSLevel* const pclBlocPremier = pclSommet - (P + 2);
  if (pclBlocPremier->bProprietaire() || pclBlocPremier->clGetType().pGetExtra() != nullptr) return false;
  // The light frames the nesting limit allows: the run at depth d is the
  // general road's run number m_nNbAppelImbrique + d - 1, refused past the
  // limit.
  const int nProfondeurMax = kNB_APPEL_IMBRIQUE_MAX - m_nNbAppelImbrique + 1;
  if (nProfondeurMax < 1) return false;
  if (!m_pbyCadresLegers) {
    m_pbyCadresLegers = std::make_unique<std::byte[]>(sizeof(STCadreLeger) * kNB_CADRE_LEGER);
  }
  auto* const tabCadre = reinterpret_cast<STCadreLeger*>(m_pbyCadresLegers.get());
  STCadreLeger* const pDernier = tabCadre + (nProfondeurMax - 1);

  const CPlanLeger::STOp* const pOps = pclPlan->pGetOps();
  STCadreLeger* pCadre = tabCadre;
  CSLevel* pSommet = pclSommet;
  // A frame's start: its parameters from the block below pSommet, its
  // other locals 0, room for its values below the limit.
  auto bEntre = [&](STCadreLeger* pc, CSLevel* pclBloc) {
    if (pSommet >= pclLimite || pclLimite - pSommet < D) return false;
    pc->pclBloc = pclBloc;
    for (int i = 0; i < P; ++i) {
      if (!bEntier4(pclBloc + 1 + i, pc->tabLocale[i])) return false;
    }
    for (int i = P; i < L; ++i) pc->tabLocale[i] = 0;
    return true;
  };
  if (!bEntre(pCadre, pclBlocPremier)) return false;
  pCadre->pRetour = nullptr;

  // (The guard below the stack's base: the end of the call's innermost run
  // would look at it unless it was proven empty since it was last found
  // so, and nothing the runs between run writes it nor counts a
  // generation. So it is looked at here, as that end would, and found
  // empty it is recorded as that end records it; found written, the call
  // goes by the general road, whose end reports it.)
  if (m_nGenerationGarde != m_nGenerationGardeVide &&
      m_nGenerationGarde - m_nNbGenerationsProuvees != m_nNonProuveesGardeVide) {
    const CSLevel* const pclGarde = m_pclDebutPile - kNB_NIVEAU_GARDE;
    unsigned int n = 0;
    for (int i = 0; i < kNB_NIVEAU_GARDE; ++i) {
      n |= static_cast<unsigned int>(pclGarde[i].wGetType()) | pclGarde[i].byGetProprietaire();
    }
    if (n != 0) return false;
    m_nGenerationGardeVide = m_nGenerationGarde;
    m_nNonProuveesGardeVide = m_nGenerationGarde - m_nNbGenerationsProuvees;
    m_nGenerationProuvee = m_nGenerationGarde;
  }
  // 3. The operations. Under a step budget each call is a run and each
  // jump taken a jump, one step each, as the loops count them: spent here,
  // given to the machine at the end; the budget spent, the call goes by
  // the general road, from the budget it had, to stop where it stops.
  i64 nPas = m_nBudgetPas;
  if (nPas >= 0) [[unlikely]] {
    if (nPas == 0) return false;
    --nPas;
  }
  const CPlanLeger::STOp* op = pOps;
  // (Threaded: each operation ends with the choice of the next.)
  static_assert(CPlanLeger::OP_APPEL == 12, "a label for each operation");
  static void* const s_tabEtiquette[] = {&&lPushInt, &&lPushVoid, &&lPushLocale, &&lStoLocale, &&lAddI4,
                                         &&lSubI4,   &&lAdd,      &&lSub,        &&lSiI4,       &&lSi,
                                         &&lSaut,    &&lRetour,   &&lAppel};
#define VJ_SUIVANTE() goto* s_tabEtiquette[op->eOp]
#define VJ_PAS()                 \
  do {                           \
    if (nPas >= 0) [[unlikely]] { \
      if (nPas == 0) return false; \
      --nPas;                    \
    }                            \
  } while (false)
  VJ_SUIVANTE();

lPushInt:
  pSommet->SetTypeSimple(8, false);
  pSommet->Ecrit<i32>(op->n);
  ++pSommet;
  ++op;
  VJ_SUIVANTE();
lPushVoid:
  pSommet->clGetType().__Oublie();
  pSommet->SetProprietaire(false);
  ++pSommet;
  ++op;
  VJ_SUIVANTE();
lPushLocale:
  pSommet->SetTypeSimple(8, false);
  pSommet->Ecrit<i32>(pCadre->tabLocale[op->nLocale]);
  ++pSommet;
  ++op;
  VJ_SUIVANTE();
lStoLocale:
  --pSommet;
  if (!bEntier4(pSommet, pCadre->tabLocale[op->nLocale])) return false;
  pSommet->__Vide();
  ++op;
  VJ_SUIVANTE();
lAddI4:
lSubI4 : {
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  if (pclG->wGetType() != 8 || pclD->wGetType() != 8) goto lAdd;
  const i64 l = pclG->Lit<i32>(), r = pclD->Lit<i32>();
  pclG->SetTypeSimple(9, false);
  pclG->Ecrit<i64>(op->eOp == CPlanLeger::OP_ADDI4 ? l + r : l - r);
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lAdd:
lSub : {
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  const u64 a = static_cast<u64>(nEntier(pclG)), b = static_cast<u64>(nEntier(pclD));
  const bool bSomme = op->eOp == CPlanLeger::OP_ADD || op->eOp == CPlanLeger::OP_ADDI4;
  pclD->__Vide();
  EcritEntier(pclG, static_cast<i64>(bSomme ? a + b : a - b));
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lSiI4:
lSi : {
  const CSLevel* const pclD = pSommet - 1;
  const CSLevel* const pclG = pclD - 1;
  const bool b = bRelation(op->eRelation, nEntier(pclG), nEntier(pclD));
  pSommet -= 2;
  if (b) {
    ++op;
    VJ_SUIVANTE();
  }
  VJ_PAS();
  op = pOps + op->nCible;
  VJ_SUIVANTE();
}
lSaut:
  VJ_PAS();
  op = pOps + op->nCible;
  VJ_SUIVANTE();
lRetour : {
  // The value into the return slot, which holds nothing to release, the
  // block popped (its slots hold integers).
  const CSLevel* const pclValeur = pSommet - 1;
  CSLevel* const pclRetour = pCadre->pclBloc;
  pclRetour->SetTypeSimple(pclValeur->wGetType(), false);
  pclRetour->Ecrit<i64>(pclValeur->Lit<i64>());
  pSommet = pclRetour + 1;
  if (pCadre == tabCadre) {
    m_pclSommetPile = pSommet;
    m_nBudgetPas = nPas;
    return true;
  }
  op = pCadre->pRetour;
  --pCadre;
  VJ_SUIVANTE();
}
lAppel : {
  // (The count on top is the treatment's own: the plan proved it.)
  if (pCadre == pDernier || !m_bExecution.load(std::memory_order_relaxed) ||
      m_eModeExecution.load(std::memory_order_relaxed) != MODEEXEC_EXECUTION) {
    return false;
  }
  VJ_PAS();
  STCadreLeger* const pNouveau = pCadre + 1;
  if (!bEntre(pNouveau, pSommet - (P + 2))) return false;
  pNouveau->pRetour = op + 1;
  pCadre = pNouveau;
  op = pOps;
  VJ_SUIVANTE();
}
#undef VJ_PAS
#undef VJ_SUIVANTE
}

}  // namespace vj
