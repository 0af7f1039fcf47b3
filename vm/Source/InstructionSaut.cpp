// Instruction handlers of control flow: jumps, conditions, counted FOR
// loops with integer and real counters, the exits that end several loops
// and WITH blocks at once, and the WITH blocks.
//
// A counted loop keeps its state in the machine's current loop context; the
// enclosing loop's context waits on the frame's loop stack. Its limit and
// step come by kind: 1 a value popped from the stack (kept in the loop's
// store), 2 the own counter of enclosing loop k, 3 a variable's memory
// through a reference slot (read again at every turn).
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
// Code-too-recent places of a loop start.
constexpr int kLIEU_GENRE_BOUCLE = 26;
constexpr int kLIEU_PAS_ITERATION = 27;
constexpr int kLIEU_LIMITE_ENTIER = 28;
constexpr int kLIEU_PAS_ENTIER = 29;
constexpr int kLIEU_LIMITE_REEL = 30;
constexpr int kLIEU_PAS_REEL = 31;
constexpr int kLIEU_BLOC_SUR = 52;
}  // namespace

// ---- Jumps -----------------------------------------------------------------

void CVM::Inst_Jump() { Saute(m_pclCodeExec); }

void CVM::Inst_JumpTo() {
  nLitDMot(m_pclCodeExec);
  m_pclCodeExec->m_bExceptionEnAttente = 0;
  Saute(m_pclCodeExec);
}

void CVM::Inst_If() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  const int e = ePopBool();
  if (e == 3) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"BOOL");
    if (!__bErreurExecution(&m_clErreur)) return;
  }
  if (e == 1) m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::Inst_IfBool() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  --m_pclSommetPile;
  if (m_pclSommetPile->Lit<i32>() == 0) m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::Inst_IfNotBool() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  --m_pclSommetPile;
  if (m_pclSommetPile->Lit<i32>() != 0) m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::Inst_InstructionBlocSur() {
  const u8 k = nLitOctet(m_pclCodeExec);
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  if (k < 1 || k > 3) {
    __bSignaleCodeTropRecent(kLIEU_BLOC_SUR);
    return;
  }
  m_pclCodeExec->m_pbyCode += nSaut;
}

// ---- Counted loops ---------------------------------------------------------

namespace {

// Pops the top slot converted into typed memory (I4 or R8); the conversion's
// failure is reported, and when execution goes on the loop start goes on
// with what the conversion left.
template <typename T>
bool bDepileValeur(CVM* pclVM, T* pValeur, const CTypeCommun& clType) {
  CSLevel* pcl = pclVM->pclGetNiveau(1);
  bool b = true;
  if (CVM::s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), pValeur, clType, 0, nullptr, pclVM,
                                   pclVM->pclGetErreur()) >= 100) {
    b = pclVM->__bErreurExecution(pclVM->pclGetErreur());
  }
  pclVM->bDepileNiveau(1);
  return b;
}

}  // namespace

bool CVM::__bInitialiseBoucle(u8 nGenre, u8 nGenreLimite, u8 nGenrePas) {
  CCodeExec* pclFrame = m_pclCodeExec;
  __InitialiseBoucle();
  CContexteBoucle& cl = m_clContexteBoucle;
  const bool bReel = nGenre == 4;
  // The step, then the limit, by their kinds; false with the place of a
  // kind that this machine does not know (filled, reported).
  auto bBorne = [&](u8 nGenreBorne, bool bPas) -> bool {
    const int nLieu = bReel ? (bPas ? kLIEU_PAS_REEL : kLIEU_LIMITE_REEL) : (bPas ? kLIEU_PAS_ENTIER : kLIEU_LIMITE_ENTIER);
    switch (nGenreBorne) {
      case 1:
        if (bReel) {
          double& r = bPas ? cl.m_rPas : cl.m_rLimite;
          (bPas ? cl.m_prPas : cl.m_prLimite) = &r;
          return bDepileValeur<double>(this, &r, CTypeCommun::TypeR8);
        } else {
          i32& n = bPas ? cl.m_nPas : cl.m_nLimite;
          (bPas ? cl.m_pnPas : cl.m_pnLimite) = &n;
          return bDepileValeur<i32>(this, &n, CTypeCommun::TypeI4);
        }
      case 2: {
        const u32 k = nLitDMot(pclFrame);
        CContexteBoucle* pclExterne = pclFrame->pclGetBoucleSauvee(k);
        if (pclExterne == nullptr || bReel) {
          __bSignaleCodeTropRecent(nLieu);
          return false;
        }
        (bPas ? cl.m_pnPas : cl.m_pnLimite) = &pclExterne->m_nCompteur;
        return true;
      }
      case 3: {
        CSLevel* pcl = pclGetNiveau(1);
        unsigned char* pby = nullptr;
        bool b = true;
        if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"");
          b = false;
        } else {
          auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
          b = pclObjet->vbGetAdresse(pby, this, &m_clErreur) && pby != nullptr;
          // The loop follows the object's memory: it holds the object for
          // its life (released by __bTermineUneBoucle).
          if (b) {
            pclObjet->vAddRef();
            cl.m_tabSuivi[bPas ? 1 : 0] = pclObjet;
          }
        }
        bDepileNiveau(1);
        if (!b) {
          __bErreurExecution(&m_clErreur);
          return false;
        }
        if (bReel) (bPas ? cl.m_prPas : cl.m_prLimite) = reinterpret_cast<double*>(pby);
        else (bPas ? cl.m_pnPas : cl.m_pnLimite) = reinterpret_cast<i32*>(pby);
        return true;
      }
      default:
        __bSignaleCodeTropRecent(nLieu);
        return false;
    }
  };

  bool bOK = true;
  switch (nGenre) {
    case 1:
      cl.m_nCompteur = 1;
      cl.m_pnCompteur = &cl.m_nCompteur;
      cl.m_nPas = 1;
      cl.m_pnPas = &cl.m_nPas;
      if (nGenrePas != 1) {
        __bSignaleCodeTropRecent(kLIEU_PAS_ITERATION);
        bOK = false;
      } else {
        bOK = bBorne(nGenreLimite, false);
      }
      break;
    case 2:
      cl.m_pNomCompteur = pLitCellule(pclFrame);
      bOK = bBorne(nGenrePas, true) && bBorne(nGenreLimite, false);
      cl.m_pnCompteur = &cl.m_nCompteur;
      if (bOK) bOK = bDepileValeur<i32>(this, &cl.m_nCompteur, CTypeCommun::TypeI4);
      break;
    case 3:
    case 4: {
      const u16 i = nLitMot(pclFrame);
      bOK = bBorne(nGenrePas, true) && bBorne(nGenreLimite, false);
      if (!bOK) break;
      CGeneriqueObjet* pclVariable = __pclGetVariableLocale(i);
      if (pclVariable == nullptr) {
        bOK = false;
        break;
      }
      unsigned char* pby = static_cast<CVariable*>(pclVariable)->pbyGetMemoire();
      if (nGenre == 3) {
        cl.m_pnCompteur = reinterpret_cast<i32*>(pby);
        bOK = bDepileValeur<i32>(this, cl.m_pnCompteur, CTypeCommun::TypeI4);
      } else {
        cl.m_prCompteur = reinterpret_cast<double*>(pby);
        bOK = bDepileValeur<double>(this, cl.m_prCompteur, CTypeCommun::TypeR8);
      }
      break;
    }
    default:
      __bSignaleCodeTropRecent(kLIEU_GENRE_BOUCLE);
      bOK = false;
      break;
  }
  // The entry test; a start that failed runs no turn.
  if (bOK && (bReel ? cl.bContinueReel() : cl.bContinueEntier())) return true;
  __bTermineUneBoucle(false);
  return false;
}

void CVM::Inst_InitBoucle() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  const u8 nGenreLimite = nLitOctet(m_pclCodeExec);
  const u8 nGenrePas = nLitOctet(m_pclCodeExec);
  const bool bTourne = __bInitialiseBoucle(nGenre, nGenreLimite, nGenrePas);
  // The operands that an unknown kind left unread cannot be found: the
  // statement is already stopped by its report.
  if (!bExecution()) return;
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  if (!bTourne) m_pclCodeExec->m_pbyCode += nSaut;
}

// The older starts: every operand is read first (word i, the 8 bytes of a
// counter's name for i = 0xFFFE, the offset); the bound kinds come from
// the slots (3 for a reference, else 1: the limit below the top, the step
// on top; an iteration loop has its limit alone). The start itself reads
// the local's word or the name's cell again where they stand.
namespace {
constexpr u16 kCOMPTEUR_NOMME_C10 = 0xFFFE;  // a counter by name (8 bytes follow)
constexpr u16 kITERATION_C10 = 0xFFFF;       // an iteration loop (own counter)
constexpr int kTAILLE_NOM_C10 = 8;
}  // namespace

// The bound kind of the slot n below the top: 3 for an object, 1 otherwise.
u8 CVM::__nGenreBorneC10(int n) {
  const CSLevel* pcl = nGetNbNiveaux() >= n ? pclGetNiveau(n) : nullptr;
  return pcl != nullptr && (pcl->wGetType() & CTypeCommun::kMASQUE_NULL) == CTypeCommun::kTYPE_OBJET ? 3 : 1;
}

bool CVM::__bInitialiseBoucleEntier_C10(const u8* pbyOperande, u16 i) {
  if (i == kITERATION_C10) return __bInitialiseBoucle(1, __nGenreBorneC10(1), 1);
  const u8 nGenrePas = __nGenreBorneC10(1);
  const u8 nGenreLimite = __nGenreBorneC10(2);
  // The word or the name's cell, read again by the start.
  const bool bNomme = i == kCOMPTEUR_NOMME_C10;
  m_pclCodeExec->m_pbyCode = const_cast<u8*>(bNomme ? pbyOperande + sizeof(u16) : pbyOperande);
  return __bInitialiseBoucle(bNomme ? 2 : 3, nGenreLimite, nGenrePas);
}

bool CVM::__bInitialiseBoucleReel_C10(const u8* pbyOperande) {
  const u8 nGenrePas = __nGenreBorneC10(1);
  const u8 nGenreLimite = __nGenreBorneC10(2);
  m_pclCodeExec->m_pbyCode = const_cast<u8*>(pbyOperande);
  return __bInitialiseBoucle(4, nGenreLimite, nGenrePas);
}

void CVM::__InitBoucleC10(bool bReel) {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u8* pbyOperande = pclFrame->m_pbyCode;
  const u16 i = nLitMot(pclFrame);
  if (!bReel && i == kCOMPTEUR_NOMME_C10) pbyLitOctets(pclFrame, kTAILLE_NOM_C10);
  const i32 nSaut = nLitSaut(pclFrame);
  u8* const pbyFin = pclFrame->m_pbyCode;
  const bool bTourne = bReel ? __bInitialiseBoucleReel_C10(pbyOperande) : __bInitialiseBoucleEntier_C10(pbyOperande, i);
  pclFrame->m_pbyCode = pbyFin;
  if (!bExecution()) return;
  if (!bTourne) pclFrame->m_pbyCode += nSaut;
}

void CVM::Inst_C10_ForLocalIntInit() { __InitBoucleC10(false); }
void CVM::Inst_C10_ForLocalRealInit() { __InitBoucleC10(true); }

// The SWITCH value goes; the OTHER CASE that runs is an anomaly the
// warnings may report.
void CVM::Inst_AutreCas() {
  bDepileNiveau(1);
  // Asked for this place of the code only (a warning the program chose to
  // silence here stays silent).
  if (AppelMacro_bWarningAnomalieUniqueCode(ERR_VM_ANOMALIE_AUTRE_CAS)) {
    CXError clAvertissement(&gstMyModuleInfo0);
    clAvertissement.SetUserError(&gstMyModuleInfo0, ERR_VM_ANOMALIE_AUTRE_CAS);
    SignaleWarningExecutionCodeCourant(&clAvertissement);
  }
}

void CVM::Inst_ForLocalIntNext() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  CContexteBoucle& cl = m_clContexteBoucle;
  if (cl.bAvanceEntier()) {
    m_pclCodeExec->m_pbyCode += nSaut;
  } else {
    __bTermineUneBoucle(false);
  }
}

void CVM::Inst_ForLocalRealNext() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  CContexteBoucle& cl = m_clContexteBoucle;
  *cl.m_prCompteur += *cl.m_prPas;
  if (cl.bContinueReel()) {
    m_pclCodeExec->m_pbyCode += nSaut;
  } else {
    __bTermineUneBoucle(false);
  }
}

void CVM::Inst_PushCptLoc() {
  const u32 n = nLitDMot(m_pclCodeExec);
  const CContexteBoucle* pcl = __pclGetContexteBoucle(n);
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(pcl != nullptr ? pcl->m_nCompteur : 0);
}

// ---- Ending loops and WITH blocks -------------------------------------------

void CVM::__TermineBlocAvec() {
  CSLevel* pclLien = --m_pclSommetPile;
  m_pclCodeExec->m_pclAvec = static_cast<CSLevel*>(pclLien->pGetPointeur());
  pclLien->__Vide();
  bDepileNiveau(1);
}

bool CVM::__bTerminePlusieursBoucles(u32 nCompte) {
  for (u32 n = nCompte >> 16; n > 0; --n) __TermineBlocAvec();
  bool b = true;
  for (u32 n = nCompte & 0xFFFF; n > 0; --n) b = __bTermineUneBoucle(false) && b;
  return b;
}

void CVM::Inst_ForOut() {
  m_pclCodeExec->m_bExceptionEnAttente = 0;
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  __bTermineUneBoucle(false);
  m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::Inst_JumpOut() {
  m_pclCodeExec->m_bExceptionEnAttente = 0;
  const u32 nCompte = nLitDMot(m_pclCodeExec);
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  __bTerminePlusieursBoucles(nCompte);
  m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::Inst_InitWith() {
  CSLevel* pclLien = m_pclSommetPile++;
  pclLien->SetTypeSimple(0, false);
  pclLien->SetPointeur(m_pclCodeExec->m_pclAvec);
  m_pclCodeExec->m_pclAvec = pclLien - 1;
}

void CVM::Inst_PushWith() {
  CSLevel* pcl = m_pclSommetPile++;
  pcl->clGetType().__Oublie();
  pcl->SetProprietaire(false);
  if (m_pclCodeExec->m_pclAvec != nullptr) pcl->Copie(m_pclCodeExec->m_pclAvec);
}

void CVM::Inst_TermWith() { __TermineBlocAvec(); }

}  // namespace vj
