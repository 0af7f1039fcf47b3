// The light road of a call: a procedure of numbers (CPlanLeger) called by
// the run loop's call of an internal procedure (the running treatment
// itself or one by its number), or a method of numbers called on this by
// name (the direct road of that call: its code may read members of the
// calling frame's instance), runs here with the calls it makes of
// procedures of numbers, each on a light frame of the machine's own stack
// (its plan, its locals as 64-bit integers, its return slot, the operation
// to go on at in its caller) taken and given back in one step: no frame of
// the general road, no declaration, no nested run of the loop.
//
// Nothing runs here that the general road would let another code see: no
// handler, no error, no exception, no wait; the values are the stack's
// slots above the first call's block and the light frames' locals (and
// the members read, of an instance no code can change meanwhile). So at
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
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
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
  const CPlanLeger* pclPlan;        // their plan
  CCodeTraitement* pclTraitement;   // that treatment (its internal procedures)
  // The method's instance (its members read), or null: the first frame's
  // alone, set once a run (another frame's is not read).
  const CManipuleInstance* pclInstance;
  i64 tabLocale[CPlanLeger::kNB_LOCALE_MAX];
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

// The value of an integer slot as a local of type I8 takes it; false for
// any other slot.
[[gnu::always_inline]] inline bool bEntier8(const CSLevel* pcl, i64& n) {
  const u16 w = pcl->wGetType();
  if (w == 8) {
    n = pcl->Lit<i32>();
    return true;
  }
  if (w != 9) return false;
  n = pcl->Lit<i64>();
  return true;
}

// The value of an integer slot as a local of slot type w (8 or 9) takes it.
[[gnu::always_inline]] inline bool bEntierLocale(const CSLevel* pcl, u8 w, i64& n) {
  if (w == 9) return bEntier8(pcl, n);
  i32 n4;
  if (!bEntier4(pcl, n4)) return false;
  n = n4;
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
// wrapping, an I4 when it fits (its upper half zero, as the general
// operation writes it), else an I8.
[[gnu::always_inline]] inline void EcritEntier(CSLevel* pcl, i64 n) {
  pcl->clGetType().__Oublie();
  if (n >= std::numeric_limits<i32>::min() && n <= std::numeric_limits<i32>::max()) {
    pcl->Ecrit<u64>(static_cast<u32>(n));
    pcl->clGetType().SetType(8);
  } else {
    pcl->Ecrit<i64>(n);
    pcl->clGetType().SetType(9);
  }
  pcl->SetProprietaire(false);
}

// The treatment an internal call of pclAppelant runs, as the general road
// finds it (the running treatment itself, or the internal procedure of
// that number, already described: a description to build is the general
// road's, with its errors).
[[gnu::always_inline]] inline CCodeTraitement* pclAppeleDe(CCodeTraitement* pclAppelant, int n) {
  if (n < 0) return pclAppelant;
  const CCodeInfo* const pclInfo = pclAppelant->pclGetProcedureInterneConstruite(static_cast<u32>(n));
  return pclInfo != nullptr ? pclInfo->pclGetTraitement() : nullptr;
}

}  // namespace

bool CVM::__bAppelLegerDe(CSLevel* const pclSommet, CCodeTraitement* const pclPremier,
                          const CManipuleInstance* const pclInstance) {
  // (Entered again from here, once, when a frame lacked room below the
  // stack's low bounds in force, which a run reaching them moves to the
  // whole stack's: nothing the first entry did is kept.)
lDebut:
  // 1. What the whole run needs: one thread (no other code may look at
  // the frames meanwhile), no profiler that records the call, the run
  // going on, the code's own table (its kinds decided the plan) and the
  // plan eligible.
  // (A callee whose kept plan says no never comes here: the loop's call
  // tests its word first, __bRefusLegerConnu.)
  CCodeExec* const pclCourante = m_pclCodeExec;
  CCodeTraitement* const pclTraitement = pclCourante != nullptr ? pclCourante->m_pclTraitement : nullptr;
  if (pclTraitement == nullptr) return false;
  const u32 nGenres = gnGenerationGenres.load(std::memory_order_relaxed);
  if (const CPlanLeger* pcl = pclPremier->pclGetPlanLeger();
      pcl != nullptr && pcl->nGetGenres() == nGenres &&
      (!pcl->bEligible() || (pcl->bLitMembres() && pclInstance == nullptr))) {
    return false;
  }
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
  const u32 nVersion = pclTraitement->nGetVersionCode();
  const EntreeInst* const pTab = gpGetTabInst(nVersion);
  if (m_pTabInst != pTab || m_nVersionCode != nVersion) return false;
  // The eligible plan of a treatment the road may run: one of the same
  // code version (the same table, read for the plan), its plan decided
  // again after a change of the tables' entries. Null otherwise.
  const auto pclPlanDe = [&](CCodeTraitement* pcl) -> const CPlanLeger* {
    if (pcl->nGetVersionCode() != nVersion) return nullptr;
    const CPlanLeger* pclPlanTrouve = pcl->pclGetPlanLeger();
    if (pclPlanTrouve == nullptr || pclPlanTrouve->nGetGenres() != nGenres) [[unlikely]] {
      pcl->SetPlanLeger(CPlanLeger::s_pclDecide(*pcl, pTab, nGenres));
      pclPlanTrouve = pcl->pclGetPlanLeger();
    }
    return pclPlanTrouve->bEligible() ? pclPlanTrouve : nullptr;
  };
  const CPlanLeger* const pclPlan = pclPlanDe(pclPremier);
  if (pclPlan == nullptr || (pclPlan->bLitMembres() && pclInstance == nullptr)) return false;

  // 2. The first call's block: its count, the treatment's own, and a
  // return slot that holds nothing to release.
  const int P = pclPlan->nGetNbParametre();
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

  STCadreLeger* pCadre = tabCadre;
  CSLevel* pSommet = pclSommet;
  // A frame's start for the plan pclP of treatment pclT: its parameters
  // from the block below pSommet, its other locals 0, room for its values
  // below the limit in force.
  auto bEntre = [&](STCadreLeger* pc, const CPlanLeger* pclP, CCodeTraitement* pclT, CSLevel* pclBloc) {
    if (pSommet >= pclLimite || pclLimite - pSommet < pclP->nGetProfondeurMax()) return false;
    pc->pclBloc = pclBloc;
    pc->pclPlan = pclP;
    pc->pclTraitement = pclT;
    const int nP = pclP->nGetNbParametre();
    const int nL = pclP->nGetNbLocale();
    const u32 nMasque = pclP->nGetMasqueI8();
    if (nMasque == 0) [[likely]] {
      for (int i = 0; i < nP; ++i) {
        i32 n;
        if (!bEntier4(pclBloc + 1 + i, n)) return false;
        pc->tabLocale[i] = n;
      }
    } else {
      for (int i = 0; i < nP; ++i) {
        if (!bEntierLocale(pclBloc + 1 + i, (nMasque >> i & 1u) != 0 ? 9 : 8, pc->tabLocale[i])) return false;
      }
    }
    for (int i = nP; i < nL; ++i) pc->tabLocale[i] = 0;
    return true;
  };
  // (Whether the frame for plan pclP lacked room below the limit in force.)
#define VJ_SANS_PLACE(pclP) (pSommet >= pclLimite || pclLimite - pSommet < (pclP)->nGetProfondeurMax())
  if (!bEntre(pCadre, pclPlan, pclPremier, pclBlocPremier)) {
    if (VJ_SANS_PLACE(pclPlan) && __bElevePile()) goto lDebut;
    return false;
  }
  pCadre->pRetour = nullptr;
  pCadre->pclInstance = pclInstance;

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
  // (The jumps go by their distance in operations: no base of the
  // operations is held.)
  const CPlanLeger::STOp* op = pclPlan->pGetOps();
  // (Threaded: each operation ends with the choice of the next.)
  static_assert(CPlanLeger::OP_PUSHMEMBRE == 24, "a label for each operation");
  static void* const s_tabEtiquette[] = {&&lPushInt, &&lPushVoid,  &&lPushLocale, &&lStoLocale, &&lAddI4,   &&lSubI4,
                                         &&lAdd,     &&lSub,       &&lSiI4,       &&lSi,        &&lSaut,    &&lRetour,
                                         &&lAppel,   &&lMulI4,     &&lMul,        &&lModuloI4,  &&lCompare, &&lEtBool,
                                         &&lOuBool,  &&lNonBool,   &&lSiBool,     &&lSiNonBool, &&lPushLocale8,
                                         &&lStoLocale8, &&lPushMembre};
#define VJ_SUIVANTE() goto* s_tabEtiquette[op->eOp]
#define VJ_PAS()                 \
  do {                           \
    if (nPas >= 0) [[unlikely]] { \
      if (nPas == 0) return false; \
      --nPas;                    \
    }                            \
  } while (false)
// A jump taken: a step of the budget; a jump back (a loop's turn) looks at
// the run flag and mode too, as a call does, so that a stop ends a loop.
#define VJ_SAUTE()                                                                  \
  do {                                                                              \
    VJ_PAS();                                                                       \
    const CPlanLeger::STOp* const pCible = op + op->n;                              \
    if (pCible <= op && (!m_bExecution.load(std::memory_order_relaxed) ||           \
                         m_eModeExecution.load(std::memory_order_relaxed) != MODEEXEC_EXECUTION)) { \
      return false;                                                                 \
    }                                                                               \
    op = pCible;                                                                    \
    VJ_SUIVANTE();                                                                  \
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
  pSommet->Ecrit<i32>(static_cast<i32>(pCadre->tabLocale[op->nLocale]));
  ++pSommet;
  ++op;
  VJ_SUIVANTE();
lPushLocale8:
  pSommet->SetTypeSimple(9, false);
  pSommet->Ecrit<i64>(pCadre->tabLocale[op->nLocale]);
  ++pSommet;
  ++op;
  VJ_SUIVANTE();
lPushMembre : {
  // (A member not kept for its site is the general road's: it searches it
  // and keeps it for the next call. One of another type would be so at
  // every call: the plan then refuses its code.)
  // (Only the first frame, the method's own, has an instance: the code
  // of a callee, which calls no procedure, is refused at its call.)
  if (pCadre != tabCadre || pCadre->pclInstance == nullptr) return false;
  const eLECTURE_LEGERE e = __eLitMembreLeger(pSommet, *pCadre->pclInstance, *pCadre->pclTraitement,
                                              pCadre->pclTraitement->pbyGetCode() + op->n);
  if (e != LECTURE_FAITE) [[unlikely]] {
    if (e == LECTURE_AUTRE_GENRE) pCadre->pclPlan->RefuseMembres();
    return false;
  }
  ++pSommet;
  ++op;
  VJ_SUIVANTE();
}
lStoLocale : {
  --pSommet;
  i32 n;
  if (!bEntier4(pSommet, n)) return false;
  pCadre->tabLocale[op->nLocale] = n;
  pSommet->__Vide();
  ++op;
  VJ_SUIVANTE();
}
lStoLocale8:
  --pSommet;
  if (!bEntier8(pSommet, pCadre->tabLocale[op->nLocale])) return false;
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
  VJ_SAUTE();
}
lSaut:
  VJ_SAUTE();
lMulI4 : {
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  if (pclG->wGetType() != 8 || pclD->wGetType() != 8) goto lMul;
  const i64 l = pclG->Lit<i32>(), r = pclD->Lit<i32>();
  pclG->SetTypeSimple(9, false);
  pclG->Ecrit<i64>(l * r);
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lMul : {
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  const u64 a = static_cast<u64>(nEntier(pclG)), b = static_cast<u64>(nEntier(pclD));
  pclD->__Vide();
  EcritEntier(pclG, static_cast<i64>(a * b));
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lModuloI4 : {
  // (A right operand of 0 is the general road's error; operands of
  // another kind its general remainder: the call is given up to it.)
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  if (pclG->wGetType() != 8 || pclD->wGetType() != 8) return false;
  const i32 r = pclD->Lit<i32>();
  if (r == 0) return false;
  // (-2147483648 % -1 overflows the division: its remainder is 0.)
  pclG->Ecrit<i32>(r == -1 ? 0 : pclG->Lit<i32>() % r);
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lCompare : {
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  const bool b = bRelation(op->eRelation, nEntier(pclG), nEntier(pclD));
  pclD->__Vide();
  pclG->SetTypeSimple(1, false);
  pclG->Ecrit<i32>(b ? 1 : 0);
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lEtBool:
lOuBool : {
  CSLevel* const pclD = pSommet - 1;
  CSLevel* const pclG = pclD - 1;
  const bool l = pclG->Lit<i32>() != 0, r = pclD->Lit<i32>() != 0;
  pclG->Ecrit<i32>((op->eOp == CPlanLeger::OP_ETBOOL ? l && r : l || r) ? 1 : 0);
  pSommet = pclD;
  ++op;
  VJ_SUIVANTE();
}
lNonBool:
  pSommet[-1].Ecrit<i32>(pSommet[-1].Lit<i32>() == 0 ? 1 : 0);
  ++op;
  VJ_SUIVANTE();
lSiBool:
lSiNonBool : {
  --pSommet;
  const bool b = pSommet->Lit<i32>() != 0;
  if (b == (op->eOp == CPlanLeger::OP_SIBOOL)) {
    ++op;
    VJ_SUIVANTE();
  }
  VJ_SAUTE();
}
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
  // (The count on top is the one the plan read before the call: the
  // running treatment's own for itself, the callee's plan's checked here
  // for another.)
  if (pCadre == pDernier || !m_bExecution.load(std::memory_order_relaxed) ||
      m_eModeExecution.load(std::memory_order_relaxed) != MODEEXEC_EXECUTION) {
    return false;
  }
  VJ_PAS();
  const CPlanLeger* pclPlanAppele = pCadre->pclPlan;
  CCodeTraitement* pclAppele = pCadre->pclTraitement;
  if (op->n >= 0) {
    pclAppele = pclAppeleDe(pclAppele, op->n);
    pclPlanAppele = pclAppele != nullptr ? pclPlanDe(pclAppele) : nullptr;
    if (pclPlanAppele == nullptr || pclPlanAppele->nGetNbParametre() != op->nLocale ||
        pclPlanAppele->bLitMembres()) {
      return false;
    }
  }
  STCadreLeger* const pNouveau = pCadre + 1;
  if (!bEntre(pNouveau, pclPlanAppele, pclAppele, pSommet - (op->nLocale + 2))) {
    if (VJ_SANS_PLACE(pclPlanAppele) && __bElevePile()) goto lDebut;
    return false;
  }
  pNouveau->pRetour = op + 1;
  pCadre = pNouveau;
  op = pclPlanAppele->pGetOps();
  VJ_SUIVANTE();
}
#undef VJ_SAUTE
#undef VJ_PAS
#undef VJ_SUIVANTE
#undef VJ_SANS_PLACE
}

bool CVM::__bAppelLeger(CSLevel* const pclSommet, const int nIndice) {
  CCodeExec* const pclCourante = m_pclCodeExec;
  CCodeTraitement* const pclTraitement = pclCourante != nullptr ? pclCourante->m_pclTraitement : nullptr;
  if (pclTraitement == nullptr) return false;
  CCodeTraitement* const pclPremier = pclAppeleDe(pclTraitement, nIndice);
  if (pclPremier == nullptr) return false;
  // (The callee's plan kept, when it says no, here: the common answer for
  // a call of a treatment of another kind, at a few loads and no call.)
  if (const CPlanLeger* pcl = pclPremier->pclGetPlanLeger();
      pcl != nullptr && pcl->nGetGenres() == gnGenerationGenres.load(std::memory_order_relaxed) &&
      (!pcl->bEligible() || pcl->bLitMembres())) {
    return false;
  }
  return __bAppelLegerDe(pclSommet, pclPremier);
}

}  // namespace vj
