// Instruction handlers of arithmetic and logic (general forms over the
// machine's operations, integer, real, string and boolean fast forms), of
// the bitwise operators, of the null tests, IN, power and the chained
// comparison.
#include <cmath>
#include <cstring>

#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CSubInt.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {

constexpr u16 kTYPE_BOOL = 1;
constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_I8 = 9;
constexpr u16 kTYPE_R8 = 12;
constexpr int kLIEU_BINOP = 24;

bool bClasseI4(const CSLevel* pcl) {
  const u16 w = pcl->wGetTypeMasque();
  return w == 8 || w == 14;
}
bool bClasseChaine(const CSLevel* pcl) {
  const u16 w = pcl->wGetTypeMasque();
  return w == 16 || w == 19;
}
void EcritBooleen(CSLevel* pcl, bool b, bool bNull = false) {
  pcl->SetTypeSimple(bNull ? static_cast<u16>(kTYPE_BOOL | CTypeCommun::kFLAG_NULL) : kTYPE_BOOL, false);
  pcl->Ecrit<i32>(b ? 1 : 0);
}
// The default quiet not-a-number with the sign bit: what a division of
// zero by zero gives.
bool bNanNegatifDefaut(double r) {
  u64 q;
  std::memcpy(&q, &r, sizeof q);
  return q == 0xFFF8000000000000ull;
}
void PurgeSiProprietaire(CSLevel* pcl, CVM* pclVM) {
  if (pcl->bProprietaire()) pcl->Purge(pclVM);
  pcl->__Vide();
}

}  // namespace

// ---- General forms -----------------------------------------------------------

void CVM::__OperationBinaire(bool (CVM::*pfnOperation)(CSLevel*, CSLevel*, CSLevel*, CXError*)) {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  const bool bNull = pclG->clGetType().bNull() || pclD->clGetType().bNull();
  --m_pclSommetPile;
  CSLevel* pclResultat = pclD + 1;
  pclResultat->SetTypeSimple(0, false);
  const bool b = (this->*pfnOperation)(pclG, pclD, pclResultat, &m_clErreur);
  PurgeSiProprietaire(pclD, this);
  if (!b && !__bErreurExecution(&m_clErreur)) {
    PurgeSiProprietaire(pclResultat, this);
    return;
  }
  PurgeSiProprietaire(pclG, this);
  pclG->Take(pclResultat);
  if (bNull) pclG->clGetType().SetType(static_cast<u16>(pclG->wGetType() | CTypeCommun::kFLAG_NULL));
}

void CVM::Inst_Add() {
  // Two wide strings that their slots own, neither null: the sum is their
  // concatenation, as the string addition makes it (in place when it can).
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  // (A concatenation runs no code and changes nothing but the slots and,
  // when it appends in place, the string of the local the next store
  // writes, as that store would.)
  if (pclG->wGetType() == 16 && pclD->wGetType() == 16 && pclG->bProprietaire() && pclD->bProprietaire() &&
      __bConcateneChaines()) {
    __ProuveSansEffet();
    return;
  }
  __OperationBinaire(&CVM::__bAddition);
}
void CVM::Inst_Sub() { __OperationBinaire(&CVM::__bSoustraction); }
void CVM::Inst_Mul() { __OperationBinaire(&CVM::__bMultiplication); }
void CVM::Inst_Div() { __OperationBinaire(&CVM::__bDivision); }
void CVM::Inst_Modulo() { __OperationBinaire(&CVM::__bModulo); }

void CVM::Inst_Neg() {
  CSLevel* pcl = m_pclSommetPile - 1;
  CSLevel clTemporaire;
  if (!__bNegation(pcl, &clTemporaire, &m_clErreur) && !__bErreurExecution(&m_clErreur)) {
    PurgeSiProprietaire(&clTemporaire, this);
    return;
  }
  PurgeSiProprietaire(pcl, this);
  pcl->Take(&clTemporaire);
}

void CVM::Inst_Not() {
  CSLevel* pcl = m_pclSommetPile - 1;
  signed char bResultat = 0;
  if (!__bNONLogique(pcl, &bResultat, &m_clErreur) && !__bErreurExecution(&m_clErreur)) return;
  const bool bNull = pcl->clGetType().bNull();
  PurgeSiProprietaire(pcl, this);
  pcl->clGetType().Init();
  EcritBooleen(pcl, bResultat != 0, bNull);
}

void CVM::__OperationLogique(bool bOU, bool bSaut) {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  signed char bResultat = 0;
  const bool b = bOU ? __bOULogique(pclG, pclD, &bResultat, &m_clErreur) : __bETLogique(pclG, pclD, &bResultat, &m_clErreur);
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  PurgeSiProprietaire(pclD, this);
  PurgeSiProprietaire(pclG, this);
  if (bSaut) {
    m_pclSommetPile -= 2;
    const i32 nSaut = nLitSaut(m_pclCodeExec);
    if (bResultat == 0) m_pclCodeExec->m_pbyCode += nSaut;
  } else {
    --m_pclSommetPile;
    pclG->clGetType().Init();
    EcritBooleen(pclG, bResultat != 0);
  }
}

void CVM::Inst_Or() { __OperationLogique(true, false); }
void CVM::Inst_And() { __OperationLogique(false, false); }
void CVM::Inst_Or_If() { __OperationLogique(true, true); }
void CVM::Inst_And_If() { __OperationLogique(false, true); }

void CVM::Inst_Not_If() {
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->clGetType().bNull()) {
    --m_pclSommetPile;
    PurgeSiProprietaire(pcl, this);
    PasseSaut(m_pclCodeExec);
    return;
  }
  signed char bResultat = 0;
  if (!__bNONLogique(pcl, &bResultat, &m_clErreur) && !__bErreurExecution(&m_clErreur)) return;
  --m_pclSommetPile;
  PurgeSiProprietaire(pcl, this);
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  if (bResultat == 0) m_pclCodeExec->m_pbyCode += nSaut;
}

// ---- Integer and real fast forms --------------------------------------------

#define VJ_FAST_I4(Nom, NomGeneral, expr)                                 \
  void CVM::Inst_##Nom() {                                                \
    CSLevel* pclD = m_pclSommetPile - 1;                                  \
    CSLevel* pclG = pclD - 1;                                             \
    if (!bClasseI4(pclG) || !bClasseI4(pclD)) return Inst_##NomGeneral(); \
    const i64 l = pclG->Lit<i32>();                                       \
    const i64 r = pclD->Lit<i32>();                                       \
    pclG->SetTypeSimple(kTYPE_I8, false);                                 \
    pclG->Ecrit<i64>(expr);                                               \
    --m_pclSommetPile;                                                    \
  }
VJ_FAST_I4(AddI4, Add, l + r)
VJ_FAST_I4(SubI4, Sub, l - r)
VJ_FAST_I4(MulI4, Mul, l * r)
#undef VJ_FAST_I4

void CVM::Inst_DivI4() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (!bClasseI4(pclG) || !bClasseI4(pclD)) return Inst_Div();
  const i32 r = pclD->Lit<i32>();
  if (r == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
    if (!__bErreurExecution(&m_clErreur)) return;
  }
  const double q = static_cast<double>(pclG->Lit<i32>()) / static_cast<double>(r);
  if (std::isinf(q) || bNanNegatifDefaut(q)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
    if (!__bErreurExecution(&m_clErreur)) return;
  }
  pclG->SetTypeSimple(kTYPE_R8, false);
  pclG->Ecrit<double>(q);
  --m_pclSommetPile;
}

void CVM::Inst_ModuloI4() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (!bClasseI4(pclG) || !bClasseI4(pclD)) return Inst_Modulo();
  const i32 r = pclD->Lit<i32>();
  const i32 l = pclG->Lit<i32>();
  if (r == 0) {
    // Never divided: when execution goes on, L stays as it was.
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
    if (!__bErreurExecution(&m_clErreur)) return;
    --m_pclSommetPile;
    return;
  }
  // -2147483648 % -1 overflows the division: its remainder is 0.
  pclG->Ecrit<i32>(r == -1 ? 0 : l % r);
  --m_pclSommetPile;
}

#define VJ_FAST_R8(Nom, NomGeneral, op)                                                  \
  void CVM::Inst_##Nom() {                                                               \
    CSLevel* pclD = m_pclSommetPile - 1;                                                 \
    CSLevel* pclG = pclD - 1;                                                            \
    if (pclG->wGetTypeMasque() != kTYPE_R8 || pclD->wGetTypeMasque() != kTYPE_R8) return Inst_##NomGeneral(); \
    pclG->Ecrit<double>(pclG->Lit<double>() op pclD->Lit<double>());                     \
    --m_pclSommetPile;                                                                   \
  }
VJ_FAST_R8(AddR8, Add, +)
VJ_FAST_R8(SubR8, Sub, -)
VJ_FAST_R8(MulR8, Mul, *)
#undef VJ_FAST_R8

void CVM::Inst_DivR8() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() != kTYPE_R8 || pclD->wGetTypeMasque() != kTYPE_R8) return Inst_Div();
  const double r = pclD->Lit<double>();
  if (r == 0.0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
    if (!__bErreurExecution(&m_clErreur)) return;
  }
  const double q = pclG->Lit<double>() / r;
  if (std::isinf(q) || bNanNegatifDefaut(q)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
    if (!__bErreurExecution(&m_clErreur)) return;
  }
  pclG->Ecrit<double>(q);
  --m_pclSommetPile;
}

bool instruction::bEcritSommeDansBloc(wchar_t* psz, const wchar_t* pszG, const wchar_t* pszD) {
  const STStrBlockHeader* hG = strblock::Header(pszG);
  const STStrBlockHeader* hD = strblock::Header(pszD);
  const u64 nG = hG->nLength / sizeof(wchar_t);
  const u64 nD = hD->nLength / sizeof(wchar_t);
  STStrBlockHeader* h = strblock::Header(psz);
  if (nG + nD > static_cast<u64>(STRMEM_LONGUEUR_MAX) || (nG + nD) * sizeof(wchar_t) > h->nCapacity) return false;
  if (psz != pszG) std::memcpy(psz, pszG, nG * sizeof(wchar_t));
  std::memcpy(psz + nG, pszD, nD * sizeof(wchar_t));
  h->dwFlags = (hG->dwFlags & ~strblock::kFlagEndMarker) | (hD->dwFlags & strblock::kFlagEndMarker);
  h->nLength = static_cast<u32>((nG + nD) * sizeof(wchar_t));
  std::memset(psz + nG + nD, 0, strblock::kTerminatorSize);
  return true;
}

namespace {
// Two wide strings, neither empty, added and then stored into a local that
// pbyChaineLocaleDirecte accepts, whose block it holds alone (no other
// holder, neither operand's) with room for the sum, or whose block is the
// left operand's and held by the local and that slot alone (s = s + x)
// with room for the sum: the sum is written in that block as the addition
// and the store would leave it (the characters, the left string's flags
// with the right one's end marker), the two slots released and the store
// passed, without a block of its own for the sum. A string grown in its
// local so is copied only when its block is full (a new block has twice
// the room its text needs). False, nothing done, otherwise.
bool bAjouteDansLocaleSuivante(CVM* pclVM, CSLevel* pclG, CSLevel* pclD) {
  if (pclG->clGetType().dwGetExtra() != 0 || pclD->clGetType().dwGetExtra() != 0) return false;
  auto* pszG = static_cast<wchar_t*>(pclG->pGetPointeur());
  auto* pszD = static_cast<wchar_t*>(pclD->pGetPointeur());
  if (pszG == nullptr || pszD == nullptr || !bSuivanteEst<&CVM::Inst_StoVarLoc>(pclVM, 3)) return false;
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  u16 nLocale;
  std::memcpy(&nLocale, pclFrame->m_pbyCode + 1, sizeof nLocale);
  CGeneriqueObjet* pclLocale = pclFrame->pclGetVariableDeclaree(nLocale);
  unsigned char* pby = pclLocale != nullptr ? pbyChaineLocaleDirecte(pclLocale) : nullptr;
  auto* psz = pby != nullptr ? static_cast<wchar_t*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr;
  if (psz == nullptr || psz == pszD) return false;
  // The local's own string on the left (s = s + x): its block held by the
  // local and the left slot alone, the right string is appended where the
  // left one ends (the left one's characters are already in place).
  const bool bGaucheEnPlace = psz == pszG;
  if (strblock::Count(psz).load(std::memory_order_acquire) != (bGaucheEnPlace ? 2 : 1) ||
      (bGaucheEnPlace && !pclG->bProprietaire()) || !instruction::bEcritSommeDansBloc(psz, pszG, pszD)) {
    return false;
  }
  strblock::Libere(pszD);
  strblock::Libere(pszG);
  pclD->SetPointeur(nullptr);
  pclD->__Vide();
  pclG->SetPointeur(nullptr);
  pclG->__Vide();
  pclFrame->m_pbyCode += 3;
  return true;
}
}  // namespace

void CVM::Inst_AddSTRAW() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  // (A null operand makes a null sum: the general addition's rule.)
  if (!bClasseChaine(pclG) || !bClasseChaine(pclD) ||
      ((pclG->wGetType() | pclD->wGetType()) & CTypeCommun::kFLAG_NULL) != 0) [[unlikely]] {
    return Inst_Add();
  }
  if (!__bConcateneChaines()) [[unlikely]] {
    Inst_Add();
    return;
  }
  __ProuveSansEffet();
}

bool CVM::__bConcateneChaines() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() == 16 && pclD->wGetTypeMasque() == 16 && bAjouteDansLocaleSuivante(this, pclG, pclD)) {
    m_pclSommetPile -= 2;
    return true;
  }
  auto& clGW = *reinterpret_cast<CXYString<wchar_t>*>(pclG->pbyGetValeur());
  auto& clDW = *reinterpret_cast<CXYString<wchar_t>*>(pclD->pbyGetValeur());
  auto& clGA = *reinterpret_cast<CXYString<char>*>(pclG->pbyGetValeur());
  auto& clDA = *reinterpret_cast<CXYString<char>*>(pclD->pbyGetValeur());
  const bool bGW = pclG->wGetTypeMasque() == 16;
  const bool bDW = pclD->wGetTypeMasque() == 16;
  int n;
  if (bGW && bDW) {
    n = nConcatOuInchangee(clGW, clDW);
  } else if (bGW) {
    CXYString<wchar_t> cl;
    n = cl.nAffecteConversionExplicite(clDA, 0);
    if (n == STRMEM_OK) n = nConcatOuInchangee(clGW, cl);
  } else if (!bDW) {
    n = nConcatOuInchangee(clGA, clDA);
  } else {
    CXYString<wchar_t> cl;
    n = cl.nAffecteConversionExplicite(clGA, 0);
    if (n == STRMEM_OK) n = cl.nConcat(clDW);
    if (n == STRMEM_OK) {
      clGA.Vide();
      pclG->SetTypeSimple(16, true);
      std::memcpy(pclG->pbyGetValeur(), static_cast<void*>(&cl), sizeof(void*));
      new (&cl) CXYString<wchar_t>();
    }
  }
  // A sum refused (memory, length, conversion) leaves both operands as they
  // were: the general addition computes it and reports what it reports.
  if (n != STRMEM_OK) [[unlikely]] return false;
  // R's string goes with its slot.
  strblock::Libere(pclD->pGetPointeur());
  pclD->SetPointeur(nullptr);
  pclD->__Vide();
  --m_pclSommetPile;
  return true;
}

// ---- Boolean fast forms -------------------------------------------------------

void CVM::Inst_NotBOOL() {
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() != kTYPE_BOOL) return Inst_Not();
  pcl->Ecrit<i32>(pcl->Lit<i32>() == 0 ? 1 : 0);
}
void CVM::Inst_OrBOOL() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() != kTYPE_BOOL || pclD->wGetTypeMasque() != kTYPE_BOOL) return Inst_Or();
  pclG->Ecrit<i32>(pclG->Lit<i32>() != 0 || pclD->Lit<i32>() != 0 ? 1 : 0);
  --m_pclSommetPile;
}
void CVM::Inst_AndBOOL() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() != kTYPE_BOOL || pclD->wGetTypeMasque() != kTYPE_BOOL) return Inst_And();
  pclG->Ecrit<i32>(pclG->Lit<i32>() != 0 && pclD->Lit<i32>() != 0 ? 1 : 0);
  --m_pclSommetPile;
}
void CVM::Inst_NotBOOL_If() {
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() != kTYPE_BOOL) return Inst_Not_If();
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  --m_pclSommetPile;
  if (pcl->Lit<i32>() != 0) m_pclCodeExec->m_pbyCode += nSaut;
}
void CVM::Inst_OrBOOL_If() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() != kTYPE_BOOL || pclD->wGetTypeMasque() != kTYPE_BOOL) return Inst_Or_If();
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  m_pclSommetPile -= 2;
  if (pclG->Lit<i32>() == 0 && pclD->Lit<i32>() == 0) m_pclCodeExec->m_pbyCode += nSaut;
}
void CVM::Inst_AndBOOL_If() {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() != kTYPE_BOOL || pclD->wGetTypeMasque() != kTYPE_BOOL) return Inst_And_If();
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  m_pclSommetPile -= 2;
  if (pclG->Lit<i32>() == 0 || pclD->Lit<i32>() == 0) m_pclCodeExec->m_pbyCode += nSaut;
}

// ---- Bitwise operators ----------------------------------------------------------

namespace {
// The slot's value as a 64-bit or 32-bit integer through the machine's
// conversion; false with the error filled.
bool bEnEntier(CVM* pclVM, CSLevel* pcl, i64& n, bool b64) {
  i64 q = 0;
  i32 d = 0;
  const int e = CVM::s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), b64 ? static_cast<void*>(&q) : &d,
                                             b64 ? CTypeCommun::TypeI8 : CTypeCommun::TypeI4, 0, nullptr, pclVM,
                                             pclVM->pclGetErreur());
  n = b64 ? q : d;
  return e < 100;
}
i64 nOperationBits(u8 nCode, i64 l, i64 r) {
  switch (nCode) {
    case 0: return l | r;
    case 1: return l ^ r;
    default: return l & r;
  }
}
}  // namespace

void CVM::Inst_BinOp() {
  const u8 nCode = nLitOctet(m_pclCodeExec);
  if (nCode <= 2) {
    CSLevel* pclD = m_pclSommetPile - 1;
    CSLevel* pclG = pclD - 1;
    const bool bG32 = bClasseI4(pclG), bD32 = bClasseI4(pclD);
    const bool bG64 = pclG->wGetTypeMasque() == kTYPE_I8, bD64 = pclD->wGetTypeMasque() == kTYPE_I8;
    i64 l = bG32 ? pclG->Lit<i32>() : (bG64 ? pclG->Lit<i64>() : 0);
    i64 r = bD32 ? pclD->Lit<i32>() : (bD64 ? pclD->Lit<i64>() : 0);
    const bool bGAutre = !bG32 && !bG64, bDAutre = !bD32 && !bD64;
    // Conversions first: a failure leaves the stack as it was.
    if (bGAutre && !bEnEntier(this, pclG, l, !bD32)) {
      __bErreurExecution(&m_clErreur);
      return;
    }
    if (bDAutre && !bEnEntier(this, pclD, r, !bG32 || bGAutre)) {
      __bErreurExecution(&m_clErreur);
      return;
    }
    const bool b64 = bG64 || bD64 || (bGAutre && bDAutre);
    const i64 v = nOperationBits(nCode, l, r);
    --m_pclSommetPile;
    PurgeSiProprietaire(pclD, this);
    if (bGAutre) PurgeSiProprietaire(pclG, this);
    if (b64) {
      pclG->SetTypeSimple(kTYPE_I8, false);
      pclG->Ecrit<i64>(v);
    } else {
      if (bGAutre) pclG->SetTypeSimple(kTYPE_I4, false);
      pclG->Ecrit<i32>(static_cast<i32>(v));
    }
    return;
  }
  if (nCode == 3) {
    CSLevel* pcl = m_pclSommetPile - 1;
    const u16 w = pcl->wGetTypeMasque();
    if (w == kTYPE_I8) {
      pcl->Ecrit<i64>(~pcl->Lit<i64>());
    } else if (w == kTYPE_I4) {
      pcl->Ecrit<i32>(~pcl->Lit<i32>());
    } else {
      i64 n = 0;
      if (!bEnEntier(this, pcl, n, true)) {
        __bErreurExecution(&m_clErreur);
        return;
      }
      PurgeSiProprietaire(pcl, this);
      pcl->SetTypeSimple(kTYPE_I8, false);
      pcl->Ecrit<i64>(~n);
    }
    return;
  }
  if (nCode == 4 || nCode == 5) {
    CSLevel* pclN = m_pclSommetPile - 1;
    int nCompte = 0;
    if (pclN->wGetTypeMasque() == kTYPE_I4) {
      nCompte = pclN->Lit<i32>();
    } else if (pclN->ePrepareValeur(0, this, &m_clErreur) == 0 || !pclN->bGetIntDirect(nCompte, 0, &m_clErreur)) {
      __bErreurExecution(&m_clErreur);
      return;
    }
    --m_pclSommetPile;
    PurgeSiProprietaire(pclN, this);
    CSLevel* pcl = m_pclSommetPile - 1;
    const u32 n = static_cast<u32>(nCompte);
    const u16 w = pcl->wGetTypeMasque();
    auto Decale64 = [&](i64 v) -> i64 {
      if (n > 63) return 0;
      return nCode == 4 ? static_cast<i64>(static_cast<u64>(v) << n) : (v >> n);
    };
    if (w == kTYPE_I4) {
      const i32 v = pcl->Lit<i32>();
      i32 r = 0;
      if (n <= 31) r = nCode == 4 ? static_cast<i32>(static_cast<u32>(v) << n) : (v >> n);
      pcl->Ecrit<i32>(r);
    } else if (w == kTYPE_I8) {
      pcl->Ecrit<i64>(Decale64(pcl->Lit<i64>()));
    } else {
      i64 v = 0;
      if (!bEnEntier(this, pcl, v, true)) {
        __bErreurExecution(&m_clErreur);
        return;
      }
      PurgeSiProprietaire(pcl, this);
      pcl->SetTypeSimple(kTYPE_I8, false);
      pcl->Ecrit<i64>(Decale64(v));
    }
    return;
  }
  if (nCode >= 6 && nCode <= 8) return __BinOpSousEntier(nCode, nLitOctet(m_pclCodeExec));
  __bSignaleCodeTropRecent(kLIEU_BINOP);
}

void CVM::__BinOpSousEntier(u8 nCode, u8 nGenre) {
  CSubInt* pclSousEntier = __pclCreeSubInt(nGenre);
  if (pclSousEntier == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  switch (nCode) {
    case 6: {
      const bool b = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pclSousEntier->bCalcule(pcl, pcl, this, &m_clErreur);
      pclSousEntier->vRelease();
      if (!b) __bSignaleErreurNiveau3();
      return;
    }
    case 7: {
      if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
        __RemplitErreurPasReference(pcl);
        pclSousEntier->vRelease();
        __bSignaleErreurNiveau3();
        return;
      }
      auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
      pcl->__Vide();
      --m_pclSommetPile;
      pclSousEntier->Attache(pclObjet);
      const bool b = pclSousEntier->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
      if (b) bDepileNiveau(1);
      pclObjet->vRelease();
      pclSousEntier->vRelease();
      if (!b) __bSignaleErreurNiveau3();
      return;
    }
    default: {
      if (pcl->wGetType() == CTypeCommun::kTYPE_OBJET) {
        auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
        pclSousEntier->Attache(pclObjet);
        pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclSousEntier));
        pclObjet->vRelease();
        return;
      }
      pclSousEntier->bCalcule(pcl, pcl, this, &m_clErreur);
      pclSousEntier->vRelease();
      return;
    }
  }
}

// ---- Null tests, IN, power, chained comparisons ------------------------------

void CVM::__TestNull(int nForme) {
  CSLevel* pcl = m_pclSommetPile - 1;
  signed char bNull = 0;
  if (!CMemoireKL::bOperateurIsNull(pcl->pbyGetValeur(), pcl->clGetType(), bNull, 0, this, &m_clErreur) &&
      !__bSignaleErreurNiveau3()) {
    return;
  }
  --m_pclSommetPile;
  PurgeSiProprietaire(pcl, this);
  switch (nForme) {
    case 0: EcritBooleen(m_pclSommetPile++, bNull != 0); break;
    case 1: EcritBooleen(m_pclSommetPile++, bNull == 0); break;
    case 2: { const i32 nSaut = nLitSaut(m_pclCodeExec); if (bNull == 0) m_pclCodeExec->m_pbyCode += nSaut; break; }
    default: { const i32 nSaut = nLitSaut(m_pclCodeExec); if (bNull != 0) m_pclCodeExec->m_pbyCode += nSaut; break; }
  }
}
void CVM::Inst_IsNull() { __TestNull(0); }
void CVM::Inst_IsNotNull() { __TestNull(1); }
void CVM::Inst_IsNull_If() { __TestNull(2); }
void CVM::Inst_IsNotNull_If() { __TestNull(3); }

void CVM::Inst_Dans() {
  const u32 n = nLitDMot(m_pclCodeExec);
  VerifieNiveauxPile(this, static_cast<u64>(n) + 1);
  CSLevel* pclValeur = m_pclSommetPile - 1 - n;
  bool bTrouve = false;
  for (u32 i = 1; i <= n && !bTrouve; ++i) {
    signed char bEgal = 0, bNull = 0;
    if (!__bEgalite(pclValeur, pclValeur + i, &bEgal, L"=", &bNull, &m_clErreur) && !__bErreurExecution(&m_clErreur)) {
      return;
    }
    bTrouve = bNull == 0 && bEgal != 0;
  }
  bDepileNiveau(static_cast<int>(n) + 1);
  EcritBooleen(m_pclSommetPile++, bTrouve);
}

void CVM::Inst_Power() {
  CSLevel* pclY = m_pclSommetPile - 1;
  CSLevel* pclX = pclY - 1;
  double x = 0.0, y = 0.0;
  if (s_nConvertirDepassement(pclX->pbyGetValeur(), pclX->clGetType(), &x, CTypeCommun::TypeR8, 0, nullptr, this,
                              &m_clErreur) >= 100 &&
      !__bErreurExecution(&m_clErreur)) {
    return;
  }
  if (s_nConvertirDepassement(pclY->pbyGetValeur(), pclY->clGetType(), &y, CTypeCommun::TypeR8, 0, nullptr, this,
                              &m_clErreur) >= 100 &&
      !__bErreurExecution(&m_clErreur)) {
    return;
  }
  bDepileNiveau(2);
  CSLevel* pcl = m_pclSommetPile++;
  pcl->SetTypeSimple(kTYPE_R8, false);
  pcl->Ecrit<double>(std::pow(x, y));
}

// The comparisons that Inst_PrepareMulti runs are taken from its operands:
// one that leaves the stack in another shape than a comparison does (one
// result for its two operands) is damaged code. The slots that it left
// above the top are given up first, so that nothing they own is lost.
void CVM::__FormeMultiEndommagee(CSLevel* pclAttendu) {
  for (CSLevel* pcl = m_pclSommetPile; pcl < pclAttendu; ++pcl) {
    if (pcl->bProprietaire()) pcl->Purge(this);
    pcl->__Vide();
  }
  const CCodeExec* pclFrame = m_pclCodeExec;
  throw XCodeHorsLimite(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode(),
                        XCodeHorsLimite::kLIEU_MULTI_AUTRE_FORME);
}

void CVM::Inst_PrepareMulti() {
  const u8 a = nLitOctet(m_pclCodeExec);
  const u8 b = nLitOctet(m_pclCodeExec);
  VerifieNiveauxPile(this, 3);
  // Room for the two slots it pushes: chained comparisons nested through
  // their own opcodes push two each, which the reserve does not bound.
  if (__bAgranditPileNiveau(2)) {
    __bSignaleErreurNiveau3();
    return;
  }
  CCodeExec* pclFrame = m_pclCodeExec;
  CSLevel* pclZ = m_pclSommetPile - 1;
  CSLevel* pclY = pclZ - 1;
  CSLevel* pclX = pclY - 1;
  (pclZ + 1)->__Vide();
  (pclZ + 1)->Take(pclX);
  (pclZ + 2)->__Vide();
  (pclZ + 2)->Copie(pclY);
  m_pclSommetPile += 2;
  ++m_nGenerationGarde;  // (a handler's entry)
  m_pTabInst[a].load(std::memory_order_relaxed)(this);
  // (A proof that a form's handler gives the run is not this handler's,
  // which goes on after it: see m_pclFrameSansEffet.)
  m_pclFrameSansEffet = nullptr;
  if (!bExecution()) return;
  if (m_pclCodeExec != pclFrame || m_pclSommetPile != pclZ + 2 || (pclZ + 1)->bProprietaire()) {
    __FormeMultiEndommagee(pclZ + 3);
  }
  CSLevel* pclPremier = --m_pclSommetPile;
  const i32 nPremier = pclPremier->Lit<i32>();
  pclPremier->__Vide();
  if (nPremier != 0) {
    ++m_nGenerationGarde;
    m_pTabInst[b].load(std::memory_order_relaxed)(this);
    m_pclFrameSansEffet = nullptr;
    if (!bExecution()) return;
    if (m_pclCodeExec != pclFrame || m_pclSommetPile != pclZ || pclY->bProprietaire()) __FormeMultiEndommagee(pclZ + 1);
    pclX->__Vide();
    EcritBooleen(pclX, pclY->Lit<i32>() != 0);
    pclY->__Vide();
    --m_pclSommetPile;
  } else {
    bDepileNiveau(2);
    pclX->__Vide();
    EcritBooleen(pclX, false);
  }
}

}  // namespace vj
