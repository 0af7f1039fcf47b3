// Instruction handlers of the comparisons: the general forms over the
// machine's comparison operations, their integer, real and string fast
// forms, each in value form (a boolean replaces the two operands) and in
// compare-and-branch form (the operands go, the code jumps when the
// relation does not hold).
//
// L is the slot below the top slot, R the top slot. A fast form whose
// operands are outside its class runs the general form in its place before
// reading or moving anything.
#include <cstring>

#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"

namespace vj {

using namespace instruction;

namespace {

constexpr u16 kTYPE_BOOL = 1;

// The relations. For the operation answers: L op R holds when the answer
// equals bVrai.
enum eRELATION : int { EGAL, DIFFERENT, INFERIEUR, SUPERIEUR_EGAL, SUPERIEUR, INFERIEUR_EGAL, COMMENCE, PRESQUE, SOUPLE };

struct STRelation {
  const wchar_t* pszOperateur;
  bool bVrai;
  bool bNullOperation;  // the null flag comes from the operation (else from the operands)
};
constexpr STRelation gtabRelation[] = {
    {L"=", true, true},   {L"<>", false, true}, {L"<", true, true},  {L">=", false, true}, {L">", true, true},
    {L"<=", false, true}, {L"[=", true, false}, {L"~=", true, false}, {L"~~", true, false},
};

void EcritBooleen(CSLevel* pcl, bool b, bool bNull = false) {
  pcl->SetTypeSimple(bNull ? static_cast<u16>(kTYPE_BOOL | CTypeCommun::kFLAG_NULL) : kTYPE_BOOL, false);
  pcl->Ecrit<i32>(b ? 1 : 0);
}

bool bClasseI4(const CSLevel* pcl) {
  const u16 w = pcl->wGetTypeMasque();
  return w == 8 || w == 14;
}
bool bClasseChaine(const CSLevel* pcl) {
  const u16 w = pcl->wGetTypeMasque();
  return w == 16 || w == 19;
}

template <typename T>
bool bRelationOrdre(eRELATION e, T n) {
  switch (e) {
    case EGAL: return n == 0;
    case DIFFERENT: return n != 0;
    case INFERIEUR: return n < 0;
    case SUPERIEUR_EGAL: return n >= 0;
    case SUPERIEUR: return n > 0;
    case INFERIEUR_EGAL: return n <= 0;
    default: return false;
  }
}

bool bRelationI4(eRELATION e, i32 l, i32 r) { return bRelationOrdre(e, l < r ? -1 : (l > r ? 1 : 0)); }

bool bRelationR8(eRELATION e, double l, double r) {
  switch (e) {
    case EGAL: { const double d = l - r; return -0.000001 < d && d < 0.000001; }
    case DIFFERENT: { const double d = l - r; return !(-0.000001 < d && d < 0.000001); }
    case INFERIEUR: return l < r;
    case SUPERIEUR_EGAL: return l >= r;
    case SUPERIEUR: return l > r;
    case INFERIEUR_EGAL: return l <= r;
    default: return false;
  }
}

// Whether the compare-and-branch form of a real relation jumps. It jumps on
// the opposite comparison, so that a real that is not a number never jumps
// for the orderings and "<>" (every comparison with it is false), and
// always jumps for "=".
bool bSautR8(eRELATION e, double l, double r) {
  switch (e) {
    case EGAL: return !bRelationR8(EGAL, l, r);
    case DIFFERENT: { const double d = l - r; return -0.000001 < d && d < 0.000001; }
    case INFERIEUR: return l >= r;
    case SUPERIEUR_EGAL: return l < r;
    case SUPERIEUR: return l <= r;
    case INFERIEUR_EGAL: return l > r;
    default: return false;
  }
}

// The strings of two string slots, compared by the relation.
template <typename T>
const CXYString<T>& clChaine(const CSLevel* pcl) {
  return *reinterpret_cast<const CXYString<T>*>(pcl->pbyGetValeur());
}

int nCompareBinaireA(const CXYString<char>& a, const CXYString<char>& b) {
  const int na = a.nGetLongueur(), nb = b.nGetLongueur();
  const int n = std::memcmp(a.pszGet(), b.pszGet(), static_cast<std::size_t>(na < nb ? na : nb));
  if (n != 0) return n;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}
int nCompareCellulesW(const CXYString<wchar_t>& a, const CXYString<wchar_t>& b) {
  const int na = a.nGetLongueur(), nb = b.nGetLongueur();
  const int n = std::memcmp(a.pszGet(), b.pszGet(), static_cast<std::size_t>(na < nb ? na : nb) * sizeof(wchar_t));
  if (n != 0) return n;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

template <typename T>
bool bRelationChaine(eRELATION e, const CXYString<T>& l, const CXYString<T>& r, bool bOrdreBinaire) {
  const int nl = l.nGetLongueur(), nr = r.nGetLongueur();
  switch (e) {
    case COMMENCE:
      if (nr == 0) return true;
      if (nl < nr) return false;
      return std::memcmp(l.pszGet(), r.pszGet(), static_cast<std::size_t>(nr) * sizeof(T)) == 0;
    case PRESQUE:
      return CXYString<T>::__s_nCompareSouple(l.pszGet(), nl, r.pszGet(), nr, CXYString<T>::COMPARAISON_EGAL) == 0;
    case SOUPLE:
      return CXYString<T>::__s_nCompareTresSouple(l.pszGet(), nl, r.pszGet(), nr, CXYString<T>::COMPARAISON_EGAL) == 0;
    case EGAL:
    case DIFFERENT: {
      bool bEgal;
      if constexpr (std::is_same_v<T, char>) bEgal = nCompareBinaireA(l, r) == 0;
      else bEgal = CXYString<wchar_t>::s_nCompareBinaire(l, r, -1) == 0;
      return e == EGAL ? bEgal : !bEgal;
    }
    default:
      if constexpr (std::is_same_v<T, char>) {
        return bRelationOrdre(e, nCompareBinaireA(l, r));
      } else {
        if (bOrdreBinaire) return bRelationOrdre(e, nCompareCellulesW(l, r));
        return bRelationOrdre(e, STR_nCompareStringLexicoW(l.pszGet(), nl, r.pszGet(), nr, 0x10000000));
      }
  }
}

}  // namespace

// Two wide strings (type 16, no null flag) ordered by a relation of order:
// what the general comparison answers them, the order of their cell's
// method under the run's options (Calcul.h), without the operation's
// table, the operands' preparation and the roads between (its success is
// certain: no conversion, no null). False, nothing done, for anything
// else.
bool bOrdreChainesLarges(CVM* pclVM, eRELATION e, const CSLevel* pclG, const CSLevel* pclD, bool* pbRelation) {
  if ((e != INFERIEUR && e != SUPERIEUR_EGAL && e != SUPERIEUR && e != INFERIEUR_EGAL) || pclG->wGetType() != 16 ||
      pclD->wGetType() != 16) {
    return false;
  }
  const CXYString<wchar_t>& l = clChaine<wchar_t>(pclG);
  const CXYString<wchar_t>& r = clChaine<wchar_t>(pclD);
  *pbRelation = bRelationOrdre(
      e, nOrdreChainesLarges(l.pszGet(), l.nGetLongueur(), r.pszGet(), r.nGetLongueur(), pclVM->__nGetOptionsCalcul()));
  return true;
}

// A wide string slot's value given back as the general forms give it back
// (Purge's road for its type, the slot emptied).
static void RendChaineLarge(CSLevel* pcl) {
  if (pcl->bProprietaire()) {
    strblock::Libere(pcl->pGetPointeur());
    pcl->SetPointeur(nullptr);
  }
  pcl->__Vide();
}

// The general comparison: calls the machine's operation for the relation.
// Answers the operation's success; *pbRelation whether L op R holds.
static bool bOperationComparaison(CVM* pclVM, eRELATION e, CSLevel* pclG, CSLevel* pclD, bool* pbRelation,
                                  signed char* pbNull) {
  if (bOrdreChainesLarges(pclVM, e, pclG, pclD, pbRelation)) {
    *pbNull = 0;
    return true;
  }
  signed char bResultat = 0;
  const wchar_t* psz = gtabRelation[e].pszOperateur;
  CXError* pclErreur = pclVM->pclGetErreur();
  bool b;
  switch (e) {
    case EGAL: case DIFFERENT: b = pclVM->__bEgalite(pclG, pclD, &bResultat, psz, pbNull, pclErreur); break;
    case INFERIEUR: case SUPERIEUR_EGAL: b = pclVM->__bInferieur(pclG, pclD, &bResultat, psz, pbNull, pclErreur); break;
    case SUPERIEUR: case INFERIEUR_EGAL: b = pclVM->__bSuperieur(pclG, pclD, &bResultat, psz, pbNull, pclErreur); break;
    case COMMENCE: b = pclVM->__bCommencePar(pclG, pclD, &bResultat, psz, pclErreur); break;
    case PRESQUE: b = pclVM->__bPresqueEgal(pclG, pclD, &bResultat, psz, pclErreur); break;
    default: b = pclVM->__bSoupleEgal(pclG, pclD, &bResultat, psz, pclErreur); break;
  }
  *pbRelation = (bResultat != 0) == gtabRelation[e].bVrai;
  return b;
}

// ---- The general forms ----------------------------------------------------

void CVM::__CompareValeur(int nRelation) {
  const auto e = static_cast<eRELATION>(nRelation);
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  // Two wide strings ordered (the general comparison's first road, which
  // cannot fail): the boolean in L's slot without the operation's roads nor
  // the purge by type. (No code runs: nothing but the two slots changes.)
  if (bool bOrdre = false; bOrdreChainesLarges(this, e, pclG, pclD, &bOrdre)) {
    --m_pclSommetPile;
    RendChaineLarge(pclD);
    RendChaineLarge(pclG);
    pclG->clGetType().Init();
    EcritBooleen(pclG, bOrdre);
    __ProuveSansEffet();
    return;
  }
  signed char bNull = 0;
  if (!gtabRelation[e].bNullOperation) bNull = (pclG->clGetType().bNull() || pclD->clGetType().bNull()) ? 1 : 0;
  // (Two strings compare by the locale's or the binary order: no code
  // runs, nothing but the two slots changes.)
  const bool bChaines = bClasseChaine(pclG) && bClasseChaine(pclD);
  --m_pclSommetPile;
  bool bRelation = false;
  const bool b = bOperationComparaison(this, e, pclG, pclD, &bRelation, &bNull);
  if (pclD->bProprietaire()) pclD->Purge(this);
  pclD->__Vide();
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  if (pclG->bProprietaire()) pclG->Purge(this);
  pclG->clGetType().Init();
  EcritBooleen(pclG, bRelation, bNull != 0);
  if (b && bChaines) __ProuveSansEffet();
}

void CVM::__CompareSaut(int nRelation) {
  const auto e = static_cast<eRELATION>(nRelation);
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  // The jump's offset is read while the operands are still on the stack:
  // an offset past the code's end is damaged code that leaves them there,
  // to be given up with the stack, rather than above the top.
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  m_pclSommetPile -= 2;
  // Two wide strings ordered: the jump by their order, as below.
  if (bool bOrdre = false; bOrdreChainesLarges(this, e, pclG, pclD, &bOrdre)) {
    RendChaineLarge(pclG);
    RendChaineLarge(pclD);
    if (!bOrdre) m_pclCodeExec->m_pbyCode += nSaut;
    __ProuveSansEffet();
    return;
  }
  if (!gtabRelation[e].bNullOperation && pclG->clGetType().bNull()) {
    if (pclG->bProprietaire()) pclG->Purge(this);
    if (pclD->bProprietaire()) pclD->Purge(this);
    pclG->__Vide();
    pclD->__Vide();
    return;
  }
  signed char bNull = 0;
  bool bRelation = false;
  const bool bChaines = bClasseChaine(pclG) && bClasseChaine(pclD);
  const bool b = bOperationComparaison(this, e, pclG, pclD, &bRelation, &bNull);
  if (pclG->bProprietaire()) pclG->Purge(this);
  if (pclD->bProprietaire()) pclD->Purge(this);
  pclG->__Vide();
  pclD->__Vide();
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  if (!bRelation && bNull == 0) m_pclCodeExec->m_pbyCode += nSaut;
  if (b && bChaines) __ProuveSansEffet();
}

#define VJ_COMPARAISON(Nom, e)                                                      \
  void CVM::Inst_##Nom() { __CompareValeur(e); }                                    \
  void CVM::Inst_##Nom##_If() { __CompareSaut(e); }                                 \
  void CVM::Inst_##Nom##I4() {                                                      \
    CSLevel* pclD = m_pclSommetPile - 1;                                            \
    CSLevel* pclG = pclD - 1;                                                       \
    if (!bClasseI4(pclG) || !bClasseI4(pclD)) return Inst_##Nom();                  \
    EcritBooleen(pclG, bRelationI4(e, pclG->Lit<i32>(), pclD->Lit<i32>()));         \
    --m_pclSommetPile;                                                              \
  }                                                                                 \
  void CVM::Inst_##Nom##I4_If() {                                                   \
    CSLevel* pclD = m_pclSommetPile - 1;                                            \
    CSLevel* pclG = pclD - 1;                                                       \
    if (!bClasseI4(pclG) || !bClasseI4(pclD)) return Inst_##Nom##_If();             \
    const i32 nSaut = nLitSaut(m_pclCodeExec);                                      \
    m_pclSommetPile -= 2;                                                           \
    if (!bRelationI4(e, pclG->Lit<i32>(), pclD->Lit<i32>())) m_pclCodeExec->m_pbyCode += nSaut; \
  }                                                                                 \
  void CVM::Inst_##Nom##R8() {                                                      \
    CSLevel* pclD = m_pclSommetPile - 1;                                            \
    CSLevel* pclG = pclD - 1;                                                       \
    if (pclG->wGetTypeMasque() != 12 || pclD->wGetTypeMasque() != 12) return Inst_##Nom(); \
    EcritBooleen(pclG, bRelationR8(e, pclG->Lit<double>(), pclD->Lit<double>()));   \
    --m_pclSommetPile;                                                              \
  }                                                                                 \
  void CVM::Inst_##Nom##R8_If() {                                                   \
    CSLevel* pclD = m_pclSommetPile - 1;                                            \
    CSLevel* pclG = pclD - 1;                                                       \
    if (pclG->wGetTypeMasque() != 12 || pclD->wGetTypeMasque() != 12) return Inst_##Nom##_If(); \
    const i32 nSaut = nLitSaut(m_pclCodeExec);                                      \
    m_pclSommetPile -= 2;                                                           \
    if (bSautR8(e, pclG->Lit<double>(), pclD->Lit<double>())) m_pclCodeExec->m_pbyCode += nSaut;    \
  }

VJ_COMPARAISON(Equ, EGAL)
VJ_COMPARAISON(Nequ, DIFFERENT)
VJ_COMPARAISON(Below, INFERIEUR)
VJ_COMPARAISON(Aequ, SUPERIEUR_EGAL)
VJ_COMPARAISON(Above, SUPERIEUR)
VJ_COMPARAISON(Bequ, INFERIEUR_EGAL)
#undef VJ_COMPARAISON

void CVM::Inst_Commence() { __CompareValeur(COMMENCE); }
void CVM::Inst_Commence_If() { __CompareSaut(COMMENCE); }
void CVM::Inst_NearlyEqu() { __CompareValeur(PRESQUE); }
void CVM::Inst_NearlyEqu_If() { __CompareSaut(PRESQUE); }
void CVM::Inst_SoupleEqu() { __CompareValeur(SOUPLE); }
void CVM::Inst_SoupleEqu_If() { __CompareSaut(SOUPLE); }

// ---- String fast forms ------------------------------------------------------

bool CVM::__bRelationChaine(int nRelation) {
  const auto e = static_cast<eRELATION>(nRelation);
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  const int nMode = __nModeCompatEnVigueur();
  const bool bOrdreBinaire = nMode == 1 || nMode == 2;
  if (pclG->wGetTypeMasque() == 19 && pclD->wGetTypeMasque() == 19) {
    return bRelationChaine<char>(e, clChaine<char>(pclG), clChaine<char>(pclD), true);
  }
  if (pclG->wGetTypeMasque() == 19) pclG->ConversionUnicode();
  if (pclD->wGetTypeMasque() == 19) pclD->ConversionUnicode();
  return bRelationChaine<wchar_t>(e, clChaine<wchar_t>(pclG), clChaine<wchar_t>(pclD), bOrdreBinaire);
}

bool CVM::__bRelationChainesLarges(int nRelation, const void* pG, const void* pD) {
  // (The memory of a wide string holds its block's address, as a slot's
  // value does: the same view of it.)
  const int nMode = __nModeCompatEnVigueur();
  return bRelationChaine<wchar_t>(static_cast<eRELATION>(nRelation), *static_cast<const CXYString<wchar_t>*>(pG),
                                  *static_cast<const CXYString<wchar_t>*>(pD), nMode == 1 || nMode == 2);
}

namespace {
void LibereChaine(CSLevel* pcl) {
  strblock::Libere(pcl->pGetPointeur());
  pcl->SetPointeur(nullptr);
}
}  // namespace

#define VJ_COMPARAISON_CHAINE(Nom, NomGeneral, e)                              \
  void CVM::Inst_##Nom() {                                                     \
    CSLevel* pclD = m_pclSommetPile - 1;                                       \
    CSLevel* pclG = pclD - 1;                                                  \
    if (!bClasseChaine(pclG) || !bClasseChaine(pclD)) return Inst_##NomGeneral(); \
    const bool b = __bRelationChaine(e);                                       \
    --m_pclSommetPile;                                                         \
    LibereChaine(pclG);                                                        \
    LibereChaine(pclD);                                                        \
    pclD->__Vide();                                                            \
    pclG->clGetType().Init();                                                  \
    EcritBooleen(pclG, b);                                                     \
    __ProuveSansEffet();                                                       \
  }                                                                            \
  void CVM::Inst_##Nom##_If() {                                                \
    CSLevel* pclD = m_pclSommetPile - 1;                                       \
    CSLevel* pclG = pclD - 1;                                                  \
    if (!bClasseChaine(pclG) || !bClasseChaine(pclD)) return Inst_##NomGeneral##_If(); \
    const bool b = __bRelationChaine(e); /* reads the two top slots */         \
    /* The offset read while the operands are still on the stack: past the */ \
    /* code's end, they are given up with the stack, not left above it. */    \
    const i32 nSaut = nLitSaut(m_pclCodeExec);                                 \
    m_pclSommetPile -= 2;                                                      \
    if (!b) m_pclCodeExec->m_pbyCode += nSaut;                                 \
    LibereChaine(pclG);                                                        \
    LibereChaine(pclD);                                                        \
    pclG->__Vide();                                                            \
    pclD->__Vide();                                                            \
    __ProuveSansEffet();                                                       \
  }

VJ_COMPARAISON_CHAINE(EquSTRAW, Equ, EGAL)
VJ_COMPARAISON_CHAINE(NequSTRAW, Nequ, DIFFERENT)
VJ_COMPARAISON_CHAINE(BelowSTRAW, Below, INFERIEUR)
VJ_COMPARAISON_CHAINE(BequSTRAW, Bequ, INFERIEUR_EGAL)
VJ_COMPARAISON_CHAINE(AboveSTRAW, Above, SUPERIEUR)
VJ_COMPARAISON_CHAINE(AequSTRAW, Aequ, SUPERIEUR_EGAL)
VJ_COMPARAISON_CHAINE(CommenceSTRAW, Commence, COMMENCE)
VJ_COMPARAISON_CHAINE(NearlyEquSTRAW, NearlyEqu, PRESQUE)
VJ_COMPARAISON_CHAINE(SoupleEquSTRAW, SoupleEqu, SOUPLE)
#undef VJ_COMPARAISON_CHAINE

}  // namespace vj
