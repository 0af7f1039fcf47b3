// The declaration of a frame kept declared (CGestVar::bRepriseDeclaration),
// inline, with the helpers it shares with the manager's other declaration
// roads: the frame's declaration (CCodeExec::bDeclarationVariable) makes
// it without a call of its own, the commonest call's whole declaration.
// Included by the manager itself and by the frame; nothing else needs it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "util/platform/VJTypes.h"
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
inline void GestVarCopie(u8* pby, const void* pSource, std::size_t n) {
  const auto* pbySource = static_cast<const u8*>(pSource);
  auto mot = [&](std::size_t i) { std::memcpy(pby + 8 * i, pbySource + 8 * i, 8); };
  switch (n / 8) {
    case 8: mot(7); [[fallthrough]];
    case 7: mot(6); [[fallthrough]];
    case 6: mot(5); [[fallthrough]];
    case 5: mot(4); [[fallthrough]];
    case 4: mot(3); [[fallthrough]];
    case 3: mot(2); [[fallthrough]];
    case 2: mot(1); [[fallthrough]];
    case 1: mot(0); [[fallthrough]];
    case 0: break;
    default: std::memcpy(pby, pSource, n); break;
  }
}
inline void GestVarZero(u8* pby, std::size_t n) {
  static constexpr u8 s_tabZero[8 * kGESTVAR_MOTS_MAX] = {};
  if (n / 8 > kGESTVAR_MOTS_MAX) {
    std::memset(pby, 0, n);
    return;
  }
  GestVarCopie(pby, s_tabZero, n);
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

// A passed number into its parameter's memory, as the conversion gives it
// (the plan's direct road checked the pair).
[[gnu::always_inline]] inline void CopieParametreDirect(const CPlanDeclaration::STEntree& st, const CSLevel* pclNiveau,
                                                        u8* pMemoire) {
  const u16 w = pclNiveau->wGetType();
  if (w == kTYPE_I4 && st.wDeclare == kTYPE_I8) {
    const i64 v = pclNiveau->Lit<i32>();
    std::memcpy(pMemoire, &v, 8);
  } else if (st.nTaille == 4) {
    std::memcpy(pMemoire, pclNiveau->pbyGetValeur(), 4);
  } else if (st.nTaille == 8) {
    std::memcpy(pMemoire, pclNiveau->pbyGetValeur(), 8);
  } else {
    std::memcpy(pMemoire, pclNiveau->pbyGetValeur(), st.nTaille);
  }
}

// A parameter given a number the conversion takes as it stands (its own
// type, or a 32-bit and a 64-bit integer either way, the 64-bit one
// fitting): what the general road checks of a passed slot, the
// description's part checked once by the plan.
[[gnu::always_inline]] inline bool bParametreDirect(const CPlanDeclaration::STEntree& st, const CSLevel* pclNiveau) {
  const u16 w = pclNiveau->wGetType();
  if (w == st.wDeclare || (w == kTYPE_I4 && st.wDeclare == kTYPE_I8)) return true;
  if (w != kTYPE_I8 || st.wDeclare != kTYPE_I4) return false;
  const i64 v = pclNiveau->Lit<i64>();
  return v >= std::numeric_limits<i32>::min() && v <= std::numeric_limits<i32>::max();
}

// The same of every parameter; the n parameters passed end just below
// pclSommet's slot.
[[gnu::always_inline]] inline bool bParametresDirects(const CPlanDeclaration::STEntree* pstDebut,
                                                      const CPlanDeclaration::STEntree* pstFin, int n,
                                                      const CSLevel* pclSommet) {
  for (const CPlanDeclaration::STEntree* pst = pstDebut; pst != pstFin; ++pst) {
    if (pst->eGenre == CPlanDeclaration::GENRE_PARAMETRE &&
        !bParametreDirect(*pst, pclSommet - (n - pst->nParametre + 1))) {
      return false;
    }
  }
  return true;
}

}  // namespace gestvar

[[gnu::always_inline]] inline u8* CGestVar::__pbyRepriseBlocGarde(const STDispositionBloc& st) {
  // (In the members' order: the stores go together.)
  u8* pby = m_pbyBlocGarde;
  m_pbyBloc = pby;
  m_nTailleBloc = static_cast<u32>(st.nTaille);
  m_nCapaciteBloc = m_nCapaciteBlocGarde;
  m_nNbVariable = st.nNbVariable;
  m_nNbParametre = st.nNbParametre;
  m_nTailleZone = st.nTailleZone;
  m_nCurseurZone = m_nCurseurInitial = st.nDebutZone;
  m_dwFlagsVus = 0;
  m_piAllocateur = m_piAllocateurGarde;
  m_pbyBlocGarde = nullptr;
  m_piAllocateurGarde = nullptr;
  m_nSerieObjetsGardes = 0;
  m_nCapaciteBlocGarde = 0;
  m_nOffObjetsGardes = 0;
  m_nNbObjetsGardes = 0;
  m_bDispositionGardee = false;
  return pby;
}

[[gnu::always_inline]] inline bool CGestVar::bRepriseDeclaration(const CPlanDeclaration& clPlan, int n,
                                                                CSLevel* pclSommet) {
  // (A name table made since gave the kept declaration up.)
  if (!m_bDispositionGardee || m_nSerieObjetsGardes != clPlan.nGetSerie() || n != clPlan.nGetNbParametreRepris()) {
    return false;
  }
  const CPlanDeclaration::STEntree* const pstDebut = clPlan.tabGetEntree().data();
  const STDispositionBloc& st = clPlan.stGetDisposition();
  // The slots checked as eDeclarePlanDirect checks them, before anything
  // changes; then the kept block back, its layout the plan's (the table
  // pointers stayed over it).
  // (Its mutex count, copy mark, name table and section cursor are those of
  // its layout: the end kept none other. Its names too: only a declaration
  // names a variable of the block, and the declarations of such a plan's
  // variables name them as the plan does, or by copies, which the end does
  // not keep.) What a run may have written: the values, the table of
  // variables (an exchange lends another object there), the flags and
  // what received each parameter, which the plan gives every one of
  // (CPlanDeclaration::nGetNbParametreRepris). Nothing writes the unpassed
  // table of such a block.
  if (!gestvar::bParametresDirects(pstDebut, pstDebut + st.nNbVariable, n, pclSommet)) return false;
  u8* const pby = __pbyRepriseBlocGarde(st);
  gestvar::GestVarZero(pby, static_cast<std::size_t>(st.nOffVariable));
  const int L = st.nNbVariable;
  u8* pbyObjet = m_pbyObjets;
  for (int i = 0; i < L; ++i, pbyObjet += gestvar::kTAILLE_OBJET) {
    auto* pclVariable = reinterpret_cast<CVariable*>(pbyObjet);
    const CPlanDeclaration::STEntree& stEntree = pstDebut[i];
    if (stEntree.eGenre == CPlanDeclaration::GENRE_LOCALE) {
      m_pnFlags[i] = 0;
      pclVariable->SetFlagsEtat(CVariable::kFLAGS_TEMPORAIRE);
    } else {
      const int p = stEntree.nParametre;
      const CSLevel* pclNiveau = pclSommet - (n - p + 1);
      m_pnFlags[i] = kFLAG_RECU;
      pclVariable->SetFlagsEtat(gestvar::kFLAGS_PARAMETRE_DIRECT);
      gestvar::CopieParametreDirect(stEntree, pclNiveau, pby + stEntree.nOffsetParametre);
      m_ppclRecu[p] = pclVariable;
    }
    m_ppclVariable[i] = pclVariable;
  }
  m_nNbConstruit = static_cast<u32>(L);
  m_nSeriePlan = clPlan.nGetSerie();
  m_nTailleImage = static_cast<u32>(gestvar::kTAILLE_OBJET * static_cast<u64>(L));
  m_nEtat = ETAT_DECLARE;
  return true;
}

}  // namespace vj
