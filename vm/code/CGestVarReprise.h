// The declaration of a frame kept declared (CGestVar::bRepriseDeclaration)
// and its test (CGestVar::bRepriseDeclarationServie), inline, with the
// helpers they share with the manager's declaration roads: the frame's
// declaration (CCodeExec::bDeclarationVariable) makes both without a call
// of its own.
// Included by the manager itself and by the frame (CCodeExecNouvelle.h
// too, for the frame's kept declaration inline in the call's roads).
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>

#include "util/platform/VJTypes.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CGestVar.h"
#include "vm/code/CPlanDeclaration.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace gestvar {

// The small copies and clearings of a block's head by words: a frame's
// head is a few dozen bytes, which a call of memset or memcpy costs more
// than (the words are written one by one, not in a loop that the compiler
// would turn back into the call). REQUIRES: n a multiple of 8.
constexpr std::size_t kGESTVAR_MOTS_MAX = 8;
static_assert(CPlanDeclaration::kMOTS_ZERO_MAX <= kGESTVAR_MOTS_MAX);
// Mot(i) for each of the nMots first words, the last first; false, nothing
// done, beyond kGESTVAR_MOTS_MAX words.
template <class F>
[[gnu::always_inline]] inline bool bGestVarParMots(std::size_t nMots, F Mot) {
  switch (nMots) {
    case 8: Mot(7); [[fallthrough]];
    case 7: Mot(6); [[fallthrough]];
    case 6: Mot(5); [[fallthrough]];
    case 5: Mot(4); [[fallthrough]];
    case 4: Mot(3); [[fallthrough]];
    case 3: Mot(2); [[fallthrough]];
    case 2: Mot(1); [[fallthrough]];
    case 1: Mot(0); [[fallthrough]];
    case 0: return true;
    default: return false;
  }
}
inline void GestVarCopie(u8* pby, const void* pSource, std::size_t n) {
  const auto* pbySource = static_cast<const u8*>(pSource);
  if (!bGestVarParMots(n / 8, [&](std::size_t i) { std::memcpy(pby + 8 * i, pbySource + 8 * i, 8); })) {
    std::memcpy(pby, pSource, n);
  }
}
// nMots words zeroed. REQUIRES: nMots at most kGESTVAR_MOTS_MAX.
[[gnu::always_inline]] inline void GestVarZeroMots(u8* pby, std::size_t nMots) {
  bGestVarParMots(nMots, [&](std::size_t i) {
    const u64 nZero = 0;
    std::memcpy(pby + 8 * i, &nZero, 8);
  });
}
inline void GestVarZero(u8* pby, std::size_t n) {
  if (n / 8 > kGESTVAR_MOTS_MAX) {
    std::memset(pby, 0, n);
    return;
  }
  GestVarZeroMots(pby, n / 8);
}

constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_I8 = 9;

constexpr u64 nArrondi(u64 n, u64 a) { return (n + a - 1) / a * a; }
// Room for one variable object of either in-place kind.
constexpr u64 kTAILLE_OBJET = nArrondi(std::max(sizeof(CVariableMem), sizeof(CVariableSpecialMem)), CGestVar::kALIGNEMENT);
static_assert(alignof(CVariableMem) <= CGestVar::kALIGNEMENT && alignof(CVariableSpecialMem) <= CGestVar::kALIGNEMENT);
static_assert(alignof(CInfoEx) <= CGestVar::kALIGNEMENT);

constexpr u32 kFLAGS_PARAMETRE_DIRECT =
    CVariable::kFLAGS_TEMPORAIRE | CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE | CVariable::kETAT_PARAMETRE;

// nTaille bytes of a number's value, each size its own copy, without a
// call: the plan's sizes are those of nTailleIdentite (1, 2, 4, 8, and 10
// for currency).
[[gnu::always_inline]] inline void CopieValeurDirecte(u8 nTaille, const u8* pbyValeur, u8* pMemoire) {
  // (The commonest sizes first, tested in turn.)
  if (nTaille == 4) {
    std::memcpy(pMemoire, pbyValeur, 4);
  } else if (nTaille == 8) {
    std::memcpy(pMemoire, pbyValeur, 8);
  } else if (nTaille == 1) {
    std::memcpy(pMemoire, pbyValeur, 1);
  } else if (nTaille == 2) {
    std::memcpy(pMemoire, pbyValeur, 2);
  } else {
    std::memcpy(pMemoire, pbyValeur, 10);
  }
}

// A passed number into its parameter's memory (wDeclare its declared type,
// of nTaille bytes), as the conversion gives it (the plan's direct road
// checked the pair).
[[gnu::always_inline]] inline void CopieParametreDirect(u16 wDeclare, u8 nTaille, const CSLevel* pclNiveau,
                                                        u8* pMemoire) {
  const u8* pbyValeur = pclNiveau->pbyGetValeur();
  if (pclNiveau->wGetType() == kTYPE_I4 && wDeclare == kTYPE_I8) {
    const i64 v = pclNiveau->Lit<i32>();
    std::memcpy(pMemoire, &v, 8);
    return;
  }
  CopieValeurDirecte(nTaille, pbyValeur, pMemoire);
}
[[gnu::always_inline]] inline void CopieParametreDirect(const CPlanDeclaration::STEntree& st, const CSLevel* pclNiveau,
                                                        u8* pMemoire) {
  CopieParametreDirect(st.wDeclare, st.nTaille, pclNiveau, pMemoire);
}

// A parameter of declared type wDeclare given a number the conversion takes
// as it stands (its own type, or a 32-bit and a 64-bit integer either way,
// the 64-bit one fitting): what the general road checks of a passed slot,
// the description's part checked once by the plan.
[[gnu::always_inline]] inline bool bParametreDirect(u16 wDeclare, const CSLevel* pclNiveau) {
  // (The commoner pair, a 64-bit integer for a 32-bit parameter, right
  // after the same type.)
  const u16 w = pclNiveau->wGetType();
  if (w == wDeclare) return true;
  if (w == kTYPE_I8 && wDeclare == kTYPE_I4) {
    const i64 v = pclNiveau->Lit<i64>();
    return v >= std::numeric_limits<i32>::min() && v <= std::numeric_limits<i32>::max();
  }
  return w == kTYPE_I4 && wDeclare == kTYPE_I8;
}

// bParametreDirect and CopieParametreDirect in one: the passed number into
// its parameter's memory when the conversion takes it as it stands; false,
// nothing written, otherwise.
[[gnu::always_inline]] inline bool bPrendParametreDirect(u16 wDeclare, u8 nTaille, const CSLevel* pclNiveau,
                                                         u8* pMemoire) {
  const u16 w = pclNiveau->wGetType();
  if (w == wDeclare) {
    // (A 32-bit integer, the commonest, without the tests of the others.)
    if (__builtin_expect(nTaille == 4, 1)) {
      std::memcpy(pMemoire, pclNiveau->pbyGetValeur(), 4);
    } else {
      CopieValeurDirecte(nTaille, pclNiveau->pbyGetValeur(), pMemoire);
    }
    return true;
  }
  if (w == kTYPE_I8 && wDeclare == kTYPE_I4) {
    const i64 v = pclNiveau->Lit<i64>();
    if (v < std::numeric_limits<i32>::min() || v > std::numeric_limits<i32>::max()) return false;
    const auto v4 = static_cast<i32>(v);
    std::memcpy(pMemoire, &v4, 4);
    return true;
  }
  if (w != kTYPE_I4 || wDeclare != kTYPE_I8) return false;
  const i64 v = pclNiveau->Lit<i32>();
  std::memcpy(pMemoire, &v, 8);
  return true;
}

// A passed string that a dynamic string parameter of declared type
// wDeclare (wide or 8-bit) shares as the assignment would: a slot of that
// type exactly (no null flag, not an object nor a designation of another
// slot), without a fixed capacity.
[[gnu::always_inline]] inline bool bChaineDirecte(u16 wDeclare, const CSLevel* pclNiveau) {
  return pclNiveau->wGetType() == wDeclare && pclNiveau->clGetType().dwGetExtra() == 0;
}
// Its block into the parameter's memory (a declaration that lays the
// parameter's place again), the holders then those the assignment leaves:
// a slot that owns its reference hands it to the parameter and owns
// nothing after (the call's road pops its passed slots after the run, and
// no reader of a passed slot reads its value: what a parameter received is
// its variable), one that lends its block adds a holder.
[[gnu::always_inline]] inline void PrendChaineDirecte(CSLevel* pclNiveau, u8* pMemoire) {
  void* pBloc = pclNiveau->pGetPointeur();
  if (pclNiveau->bProprietaire()) {
    pclNiveau->SetPointeur(nullptr);
    pclNiveau->SetProprietaire(false);
  } else {
    strblock::Partage(pBloc);
  }
  std::memcpy(pMemoire, &pBloc, sizeof pBloc);
}

// The same of every parameter; the n parameters passed end just below
// pclSommet's slot.
[[gnu::always_inline]] inline bool bParametresDirects(const CPlanDeclaration::STEntree* pstDebut,
                                                      const CPlanDeclaration::STEntree* pstFin, int n,
                                                      const CSLevel* pclSommet) {
  for (const CPlanDeclaration::STEntree* pst = pstDebut; pst != pstFin; ++pst) {
    if (pst->eGenre == CPlanDeclaration::GENRE_PARAMETRE &&
        !bParametreDirect(pst->wDeclare, pclSommet - (n - pst->nParametre + 1))) {
      return false;
    }
    if (pst->eGenre == CPlanDeclaration::GENRE_CHAINE &&
        !bChaineDirecte(pst->wDeclare, pclSommet - (n - pst->nParametre + 1))) {
      return false;
    }
  }
  return true;
}

// The slot of the parameter of step st, from the top slot.
[[gnu::always_inline]] inline const CSLevel* pclNiveauReprise(const CSLevel* pclSommet,
                                                             const CPlanDeclaration::STReprise& st) {
  return reinterpret_cast<const CSLevel*>(reinterpret_cast<const u8*>(pclSommet) + st.nPlace);
}
[[gnu::always_inline]] inline CSLevel* pclNiveauReprise(CSLevel* pclSommet, const CPlanDeclaration::STReprise& st) {
  return reinterpret_cast<CSLevel*>(reinterpret_cast<u8*>(pclSommet) + st.nPlace);
}

}  // namespace gestvar

[[gnu::always_inline]] inline u8* CGestVar::__pbyRepriseBlocGarde(const STDispositionBloc& st) {
  return __pbyRepriseBlocGarde(st, m_pbyBlocGarde);
}

[[gnu::always_inline]] inline u8* CGestVar::__pbyRepriseBlocGarde(const STDispositionBloc& st, u8* const pbyGarde) {
  // (In the members' order: the stores go together. The block's sizes, the
  // zone's, the rarer flags seen and the allocator stay as the end kept
  // them: only a layout, which gives the kept declaration up, writes the
  // sizes and the allocator (the kept one is that allocator), and the
  // writers of those flags give it up too. The zone's cursor goes back.
  // The kept block's other members (allocator, capacity, objects' place
  // and count, plan's number) are read only with a kept block, and are
  // already what keeping this one again gives: they stay as they are.)
  u8* pby = pbyGarde;
  m_pbyBloc = pby;
  m_nNbVariable = st.nNbVariable;
  m_nNbParametre = st.nNbParametre;
  m_nCurseurZone = st.nDebutZone;
  m_pbyBlocGarde = nullptr;
  m_nSerieDisposition = 0;
  return pby;
}

[[gnu::always_inline]] inline bool CGestVar::bRepriseDeclarationServie(const CPlanDeclaration& clPlan, int n) const {
  // (A name table made since gave the kept declaration up.)
  return m_nSerieDisposition == clPlan.nGetSerie() && n == clPlan.nGetNbParametreRepris();
}
[[gnu::always_inline]] inline bool CGestVar::bRepriseDeclarationChainesServie(const CPlanDeclaration& clPlan,
                                                                              int n) const {
  return m_nSerieDisposition == clPlan.nGetSerie() && n == clPlan.nGetNbParametreReprisChaines();
}

[[gnu::always_inline]] inline bool CGestVar::bRepriseDeclaration(const CPlanDeclaration& clPlan,
                                                                 CSLevel* pclSommet,
                                                                 STLocaleEntier4* pstLocale) {
  return __bRepriseDeclarationPlan<false>(clPlan, pclSommet, pstLocale);
}

[[gnu::always_inline]] inline bool CGestVar::bRepriseDeclarationChainesEnLigne(const CPlanDeclaration& clPlan,
                                                                               CSLevel* pclSommet,
                                                                               STLocaleEntier4* pstLocale) {
  return __bRepriseDeclarationPlan<true>(clPlan, pclSommet, pstLocale);
}

template <bool bChaines>
[[gnu::always_inline]] inline bool CGestVar::__bRepriseDeclarationPlan(const CPlanDeclaration& clPlan,
                                                                       CSLevel* pclSommet,
                                                                       STLocaleEntier4* pstLocale) {
  const STDispositionBloc& st = clPlan.stGetDisposition();
  // The plan's steps: its parameters first, then the locals.
  const CPlanDeclaration::STReprise* const pstDebut = clPlan.pstGetReprise();
  const CPlanDeclaration::STReprise* const pstParametreFin =
      pstDebut + (bChaines ? clPlan.nGetNbParametreReprisChaines() : clPlan.nGetNbParametreRepris());
  const CPlanDeclaration::STReprise* const pstFin = pstDebut + st.nNbVariable;
  // The kept block back, its layout the plan's (the table pointers stayed
  // over it).
  // (Its mutex count, copy mark, name table and section cursor are those of
  // its layout: the end kept none other. Its names too: only a declaration
  // names a variable of the block, and the declarations of such a plan's
  // variables name them as the plan does, or by copies, which the end does
  // not keep. The image's size too: only a layout, which gives the kept
  // declaration up, or a declaration by the plan sets it, and each to the
  // plan's.) What a run may have written: the values, the table of
  // variables (an exchange lends another object there), the flags and
  // what received each parameter, which the plan gives every one of
  // (CPlanDeclaration::nGetNbParametreRepris). Nothing writes the unpassed
  // table of such a block.
  // Each slot checked as eDeclarePlanDirect checks it, its value copied
  // into the kept block's zone: a slot that does not serve leaves the
  // manager as it was but for those values, which no reader of a kept
  // block reads (every declaration that takes it lays them again).
  // (A string parameter's slot is only checked here: its block is taken
  // below, once every slot served, so that a slot that does not serve
  // finds the slots before it as they were.)
  u8* const pby = m_pbyBlocGarde;
  const auto bPrend = [&](const CPlanDeclaration::STReprise* pst) {
    const CSLevel* const pclNiveau = gestvar::pclNiveauReprise(pclSommet, *pst);
    if constexpr (bChaines) {
      if (pst->bChaine) return gestvar::bChaineDirecte(pst->wDeclare, pclNiveau);
    }
    return gestvar::bPrendParametreDirect(pst->wDeclare, pst->nTaille, pclNiveau, pby + pst->nOffset);
  };
  // (One parameter, the commonest, without the loops' counts.)
  const bool bUnParametre = pstParametreFin == pstDebut + 1;
  if (bUnParametre) {
    if (!bPrend(pstDebut)) return false;
  } else {
    for (const CPlanDeclaration::STReprise* pst = pstDebut; pst != pstParametreFin; ++pst) {
      if (!bPrend(pst)) return false;
    }
  }
  __pbyRepriseBlocGarde(st, pby);
  // (The parameter's object is the plain variable of its declared type
  // that the plan's first declaration made over its value's place in the
  // kept block, where the copy above wrote; the end kept it only as made,
  // its flags aside: CGestVar::__bGardeObjets. Its number is below the
  // variable count laid here, and the table entry is written below.)
  if (pstLocale != nullptr) {
    pstLocale->nLocale = clPlan.nGetLocaleEntier4Reprise();
    pstLocale->pbyMemoire = pby + clPlan.nGetOffsetEntier4Reprise();
  }
  m_nNbConstruit = static_cast<u32>(st.nNbVariable);
  m_nSeriePlan = clPlan.nGetSerie();
  // (The manager's flag of strings is the plan's, as the direct road's
  // declarations set it: the kept end gives their blocks back. A plan
  // without strings finds it already clear, from the declaration that made
  // the objects kept.)
  if constexpr (bChaines) m_bChaines = true;
  m_nEtat = ETAT_DECLARE;
  u8* const pbyObjets = m_pbyObjets;
  const auto Recoit = [&](const CPlanDeclaration::STReprise* pst) {
    const u32 i = pst->nVariable;
    auto* pclVariable = reinterpret_cast<CVariable*>(pbyObjets + gestvar::kTAILLE_OBJET * i);
    // (A string parameter's place takes its passed block, as the direct
    // road's declaration gives it: the end that kept the block left the
    // place null.)
    if constexpr (bChaines) {
      if (pst->bChaine) gestvar::PrendChaineDirecte(gestvar::pclNiveauReprise(pclSommet, *pst), pby + pst->nOffset);
    }
    m_pnFlags[i] = kFLAG_RECU;
    pclVariable->SetFlagsEtat(gestvar::kFLAGS_PARAMETRE_DIRECT);
    m_ppclRecu[pst->nParametre] = pclVariable;
    m_ppclVariable[i] = pclVariable;
  };
  if (bUnParametre) {
    Recoit(pstDebut);
  } else {
    for (const CPlanDeclaration::STReprise* pst = pstDebut; pst != pstParametreFin; ++pst) Recoit(pst);
  }
  // (The words to zero are the locals' values: a plan without locals has
  // none, and its declaration ends here.)
  if (pstParametreFin == pstFin) return true;
  // The locals' values zeroed (the zone's other bytes are the parameters',
  // copied above, or bytes of no variable, which stay as the layout zeroed
  // them: a variable writes only its value).
  for (const CPlanDeclaration::STZeroReprise& stZero : clPlan.tabGetZeroReprise()) {
    gestvar::GestVarZeroMots(pby + stZero.nOffset, stZero.nMots);
  }
  for (const CPlanDeclaration::STReprise* pst = pstParametreFin; pst != pstFin; ++pst) {
    const u32 i = pst->nVariable;
    auto* pclVariable = reinterpret_cast<CVariable*>(pbyObjets + gestvar::kTAILLE_OBJET * i);
    m_pnFlags[i] = 0;
    pclVariable->SetFlagsEtat(CVariable::kFLAGS_TEMPORAIRE);
    m_ppclVariable[i] = pclVariable;
  }
  return true;
}

[[gnu::always_inline]] inline bool CGestVar::__bGardeObjets(bool bObjetsFaits) {
  // (The mark m_nSeriePlan says the rest: the block is one the manager
  // keeps, of a size it keeps, with no kept block beside it, every object
  // made, no entry of the table holding a reference; see __PerdGarde.)
  // Each object as its construction left it but for its flags: the
  // manager's reference its only one, its name, type, memory, attributes,
  // element and links unchanged. Its end would do nothing (the plan's types
  // end without effect) and its destruction nothing more.
  // (By aligned loads: the only declaration that makes an image,
  // __eDeclarePlanNeuf, names no allocator, so the block is one of the
  // recycling allocator, aligned for any object (16 bytes at least), and
  // the objects and their image lie at multiples of 16 in it, kTAILLE_OBJET
  // apart; the declarations that take the block back keep it as it is.)
  using gestvar::kTAILLE_OBJET;
  static_assert(alignof(std::max_align_t) >= 16 && CGestVar::kALIGNEMENT % 16 == 0 && kTAILLE_OBJET % 16 == 0);
  // (One offset into both, the objects' and the image's.)
  u8* const pbyBloc = m_pbyBloc;
  const auto bCommeFaits = [this, pbyBloc] {
    const u8* const pbyImage = pbyBloc + m_nOffImage;
    const u8* const pbyObjets = m_pbyObjets;
    for (u64 n = 0, nFin = kTAILLE_OBJET * m_nNbConstruit; n != nFin; n += kTAILLE_OBJET) {
      if (!reinterpret_cast<const CVariable*>(pbyObjets + n)->bCommeImage(pbyImage + n, kTAILLE_OBJET)) return false;
    }
    return true;
  };
  // (Builds with assertions check the caller's proof.)
  if (bObjetsFaits) {
    assert(bCommeFaits());
  } else if (!bCommeFaits()) {
    return false;
  }
  // Termine's and Libere's steps for such a manager: nothing to end, the
  // block kept with its objects. The manager holds nothing afterwards (no
  // block, no variable, no parameter); its table pointers stay in place for
  // the plan's next declaration, read by nothing before it (every reader
  // bounds them by those counts), laid afresh by any other. So do the
  // block's sizes and the zone's (the plan's layout, which its next
  // declaration takes back as they are): every reader of those reads them
  // only with a block, or answers 0 without one (nGetTailleBloc, the dump).
  // The kept block's other members already describe it: the declaration
  // that set the mark gave them (see m_pbyBlocGarde).
  // (In the members' order: the stores go together. The mark is the
  // number of the plan whose objects the kept block now holds,
  // m_nSerieObjetsGardes: the declaration that set the mark gave both, or
  // found them equal, and only a layout or the kept objects' going changes
  // the latter, each clearing the mark.)
  // (The strings' blocks given back: their ends' only effect. The next
  // declaration lays the places again.)
  if (m_bChaines) [[unlikely]] __RendChaines();
  const u64 nSerie = m_nSeriePlan;
  m_pbyBlocGarde = pbyBloc;
  m_nSerieDisposition = nSerie;
  m_pbyBloc = nullptr;
  m_nSeriePlan = 0;
  m_nNbVariable = 0;
  m_nNbParametre = 0;
  m_nNbConstruit = 0;
  m_nEtat = ETAT_TERMINE;
  return true;
}

[[gnu::always_inline]] inline bool CGestVar::bTermineEnGardantEnLigne(bool bObjetsFaits) {
  // (The mark stands for __bTerminable's tests: every writer of what they
  // test gives it up. The state's too: only the declarations set it, each
  // leaving state 2 or 4, and every other state given clears it (an end,
  // a dynamic block's declaration, SetEtat).)
  return m_nSeriePlan != 0 && __bGardeObjets(bObjetsFaits);
}

}  // namespace vj
