// Instruction handlers of control flow: jumps, conditions, counted FOR
// loops with integer and real counters, the exits that end several loops
// and WITH blocks at once, and the WITH blocks.
//
// A counted loop keeps its state in the machine's current loop context; the
// enclosing loop's context waits on the frame's loop stack. Its limit and
// step come by kind: 1 a value popped from the stack (kept in the loop's
// store), 2 the own counter of enclosing loop k, 3 a variable's memory
// through a reference slot (read again at every turn).
#include <type_traits>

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
constexpr u16 kTYPE_I4 = 8;  // a 4-byte integer slot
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

// The boolean forms read the top slot's word. A slot that owns a value
// (damaged code: a text, an object) holds no boolean: the general form
// converts it and releases it, instead of leaving it above the top, where
// the next push would forget it.
void CVM::Inst_IfBool() {
  if (m_pclSommetPile[-1].bProprietaire()) [[unlikely]] {
    Inst_If();
    return;
  }
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  --m_pclSommetPile;
  if (m_pclSommetPile->Lit<i32>() == 0) m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::Inst_IfNotBool() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  if (m_pclSommetPile[-1].bProprietaire()) [[unlikely]] {
    const int e = ePopBool();
    if (e == 3) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"BOOL");
      if (!__bErreurExecution(&m_clErreur)) return;
    }
    if (e == 0) m_pclCodeExec->m_pbyCode += nSaut;
    return;
  }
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

// Pops the top slot converted into typed memory (I4 or R8): a 4-byte integer
// is copied, anything else goes through the overflow-checked conversion; the
// conversion's failure goes to the execution error handling, and when
// execution goes on the start goes on with what the conversion left.
template <typename T>
bool bDepileValeur(CVM* pclVM, T* pValeur, const CTypeCommun& clType) {
  // (A value the stack does not hold is damaged code.)
  VerifieNiveauxPile(pclVM, 1);
  CSLevel* pcl = pclVM->pclGetNiveau(1);
  bool b = true;
  if constexpr (std::is_same_v<T, i32>) {
    if ((pcl->wGetType() & CTypeCommun::kMASQUE_NULL) == kTYPE_I4) {
      *pValeur = pcl->Lit<i32>();
      pclVM->bDepileNiveau(1);
      return true;
    }
  }
  if (CVM::s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), pValeur, clType, 0, nullptr, pclVM,
                                   pclVM->pclGetErreur()) >= 100) {
    b = pclVM->__bErreurExecution(pclVM->pclGetErreur());
  }
  pclVM->bDepileNiveau(1);
  return b;
}

// The memory a counted loop counts in or follows must hold a number in
// place: a simple number type (logical, the integers, currency, the reals).
// The address of a text, a byte block, a dynamic value, an array or an
// instance is what the value points to (the empty text's is a constant of
// one character): counted in, it would be written through or read past.
bool bNombreEnPlace(CGeneriqueObjet* pclObjet, CVM* pclVM) {
  const u16 w = pclObjet->vwGetFullType(pclVM) & CTypeCommun::kMASQUE_NULL;
  return (w >= 1 && w <= 12) || w == 14;
}

}  // namespace

// A limit or a step by its kind (the same numbers for both): 1 a value popped once into the loop's own
// store, 2 the own counter of the frame's saved loop k, copied into the
// store (integer loops only; k a 32-bit operand), 3 a variable's memory through the reference slot on
// top (read again at every turn; the loop holds the variable). An unknown
// kind is code too recent, at the place the caller gives.
template <typename T>
bool CVM::__bInitialiseBorne(u8 eGenre, T*& pAdresse, T& clStockage, int nSuivi, int nLieu) {
  CContexteBoucle& cl = m_clContexteBoucle;
  constexpr bool bReel = std::is_same_v<T, double>;
  switch (eGenre) {
    case eINITBOUCLE_MAX_VALEUR:
      pAdresse = &clStockage;
      return bDepileValeur<T>(this, &clStockage, bReel ? CTypeCommun::TypeR8 : CTypeCommun::TypeI4);
    case eINITBOUCLE_MAX_BOUCLE:
      if constexpr (!bReel) {
        const u32 k = nLitDMot(m_pclCodeExec);
        CContexteBoucle* pclExterne = m_pclCodeExec->pclGetBoucleSauvee(k);
        if (pclExterne != nullptr) {
          // The enclosing loop waits while this one runs: its own counter
          // cannot change before this loop ends, so its value is the bound.
          // (Its saved context lies in the frame's loop stack, which a
          // loop started inside this one may move elsewhere: an address
          // in it would outlive its place.)
          clStockage = pclExterne->m_nCompteur;
          pAdresse = &clStockage;
          return true;
        }
      }
      __bSignaleCodeTropRecent(nLieu);
      return false;
    case eINITBOUCLE_MAX_VARIABLE: {
      VerifieNiveauxPile(this, 1);
      CSLevel* pcl = pclGetNiveau(1);
      unsigned char* pby = nullptr;
      bool b = true;
      if ((pcl->wGetType() & CTypeCommun::kMASQUE_NULL) != CTypeCommun::kTYPE_OBJET || pcl->pGetPointeur() == nullptr) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"");
        b = false;
      } else {
        auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
        if (!bNombreEnPlace(pclObjet, this)) {
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"");
          b = false;
        } else {
          b = pclObjet->vbGetAdresse(pby, this, &m_clErreur) && pby != nullptr;
        }
        // The loop follows the object's memory: it holds the object for
        // its life (released by __bTermineUneBoucle).
        if (b) {
          pclObjet->vAddRef();
          cl.m_tabSuivi[nSuivi] = pclObjet;
        }
      }
      bDepileNiveau(1);
      if (!b) {
        __bErreurExecution(&m_clErreur);
        return false;
      }
      pAdresse = reinterpret_cast<T*>(pby);
      return true;
    }
    default:
      __bSignaleCodeTropRecent(nLieu);
      return false;
  }
}

bool CVM::__bInitialisePasEntier(eINITBOUCLE_PAS ePas) {
  CContexteBoucle& cl = m_clContexteBoucle;
  return __bInitialiseBorne<i32>(ePas, cl.m_pnPas, cl.m_nPas, 1, kLIEU_PAS_ENTIER);
}

bool CVM::__bInitialiseMaxEntier(eINITBOUCLE_MAX eMax) {
  CContexteBoucle& cl = m_clContexteBoucle;
  return __bInitialiseBorne<i32>(eMax, cl.m_pnLimite, cl.m_nLimite, 0, kLIEU_LIMITE_ENTIER);
}

bool CVM::__bInitialisePasReel(eINITBOUCLE_PAS ePas) {
  CContexteBoucle& cl = m_clContexteBoucle;
  return __bInitialiseBorne<double>(ePas, cl.m_prPas, cl.m_rPas, 1, kLIEU_PAS_REEL);
}

bool CVM::__bInitialiseMaxReel(eINITBOUCLE_MAX eMax) {
  CContexteBoucle& cl = m_clContexteBoucle;
  return __bInitialiseBorne<double>(eMax, cl.m_prLimite, cl.m_rLimite, 0, kLIEU_LIMITE_REEL);
}

bool CVM::__bInitialiseMinEntier() {
  CContexteBoucle& cl = m_clContexteBoucle;
  cl.m_pnCompteur = &cl.m_nCompteur;
  return bDepileValeur<i32>(this, &cl.m_nCompteur, CTypeCommun::TypeI4);
}

// The storage of local n as the counter: the variable answers the address
// of its memory (false with the machine's error when it has none).
template <typename T>
bool CVM::__bAdresseCompteurVariable(int nVariable, T*& pAdresse) {
  CGeneriqueObjet* pclVariable = nVariable >= 0 ? __pclGetVariableLocale(static_cast<unsigned int>(nVariable)) : nullptr;
  if (pclVariable == nullptr) return false;
  pclVariable->vAddRef();
  unsigned char* pby = nullptr;
  const bool b =
      bNombreEnPlace(pclVariable, this) && pclVariable->vbGetAdresse(pby, this, &m_clErreur) && pby != nullptr;
  pclVariable->vRelease();
  if (!b) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"");
    __bErreurExecution(&m_clErreur);
    return false;
  }
  pAdresse = reinterpret_cast<T*>(pby);
  return true;
}

bool CVM::__bInitialiseBoucleEntier(int nVariable, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas) {
  CContexteBoucle& cl = m_clContexteBoucle;
  if (!__bInitialisePasEntier(ePas) || !__bInitialiseMaxEntier(eMax)) return false;
  if (!__bAdresseCompteurVariable<i32>(nVariable, cl.m_pnCompteur)) return false;
  return bDepileValeur<i32>(this, cl.m_pnCompteur, CTypeCommun::TypeI4);
}

bool CVM::__bInitialiseBoucleReel(int nVariable, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas) {
  CContexteBoucle& cl = m_clContexteBoucle;
  if (!__bInitialisePasReel(ePas) || !__bInitialiseMaxReel(eMax)) return false;
  if (!__bAdresseCompteurVariable<double>(nVariable, cl.m_prCompteur)) return false;
  return bDepileValeur<double>(this, cl.m_prCompteur, CTypeCommun::TypeR8);
}

bool CVM::__bInitialiseBoucleCompteur(const wchar_t* pszNom, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas) {
  if (!__bInitialisePasEntier(ePas) || !__bInitialiseMaxEntier(eMax) || !__bInitialiseMinEntier()) return false;
  m_clContexteBoucle.m_pNomCompteur = pszNom;
  return true;
}

bool CVM::__bInitialiseBoucleIteration(eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas) {
  CContexteBoucle& cl = m_clContexteBoucle;
  cl.m_nCompteur = 1;
  cl.m_pnCompteur = &cl.m_nCompteur;
  // Nothing on the stack for the step: it is 1.
  if (ePas != eINITBOUCLE_PAS_VALEUR) {
    __bSignaleCodeTropRecent(kLIEU_PAS_ITERATION);
    return false;
  }
  cl.m_nPas = 1;
  cl.m_pnPas = &cl.m_nPas;
  return __bInitialiseMaxEntier(eMax);
}

// The entry test: a loop whose first test fails is over before it began
// (its context goes, the body is skipped). A start that failed runs no
// turn either: its context goes the same way rather than waiting for the
// frame's end.
bool CVM::__bPremierTestBoucle(bool bOK, bool bReel) {
  CContexteBoucle& cl = m_clContexteBoucle;
  if (bOK && (bReel ? cl.bContinueReel() : cl.bContinueEntier())) return true;
  __bTermineUneBoucle(false);
  return false;
}

bool CVM::__bInitialiseBoucle(eINITBOUCLE_ITERATEUR eIterateur, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas) {
  __InitialiseBoucle();
  bool bOK = false;
  switch (eIterateur) {
    case eINITBOUCLE_ITERATION:
      bOK = __bInitialiseBoucleIteration(eMax, ePas);
      break;
    case eINITBOUCLE_COMPTEUR: {
      // The 8-byte cell names the counter (kept, not interpreted).
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
      bOK = __bInitialiseBoucleCompteur(pszNom, eMax, ePas);
      break;
    }
    case eINITBOUCLE_VARIABLE_ENTIER:
      bOK = __bInitialiseBoucleEntier(nLitMot(m_pclCodeExec), eMax, ePas);
      break;
    case eINITBOUCLE_VARIABLE_REEL:
      bOK = __bInitialiseBoucleReel(nLitMot(m_pclCodeExec), eMax, ePas);
      break;
    default:
      __bSignaleCodeTropRecent(kLIEU_GENRE_BOUCLE);
      break;
  }
  return __bPremierTestBoucle(bOK, eIterateur == eINITBOUCLE_VARIABLE_REEL);
}

void CVM::Inst_InitBoucle() {
  const auto eIterateur = static_cast<eINITBOUCLE_ITERATEUR>(nLitOctet(m_pclCodeExec));
  const auto eMax = static_cast<eINITBOUCLE_MAX>(nLitOctet(m_pclCodeExec));
  const auto ePas = static_cast<eINITBOUCLE_PAS>(nLitOctet(m_pclCodeExec));
  const bool bTourne = __bInitialiseBoucle(eIterateur, eMax, ePas);
  // The operands that an unknown kind left unread cannot be found: the
  // statement is already stopped by its report.
  if (!bExecution()) return;
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  if (!bTourne) m_pclCodeExec->m_pbyCode += nSaut;
}

// The older starts: word n (then, for a counter by name, its 8-byte cell),
// then the offset. The bound kinds are not operands: a reference slot is a
// followed variable (3), any other slot a value (1); the step is on top,
// the limit below it (an iteration loop has its limit alone).
namespace {
constexpr u16 kCOMPTEUR_NOMME_C10 = 0xFFFE;  // a counter by name (8 bytes follow)
constexpr u16 kITERATION_C10 = 0xFFFF;       // an iteration loop (own counter)
}  // namespace

// The bound kind of the slot n below the top: 3 for an object, 1 otherwise.
u8 CVM::__nGenreBorneC10(int n) {
  const CSLevel* pcl = nGetNbNiveaux() >= n ? pclGetNiveau(n) : nullptr;
  return pcl != nullptr && (pcl->wGetType() & CTypeCommun::kMASQUE_NULL) == CTypeCommun::kTYPE_OBJET
             ? eINITBOUCLE_MAX_VARIABLE
             : eINITBOUCLE_MAX_VALEUR;
}

bool CVM::__bInitialiseBoucleEntier_C10(unsigned short nVariable) {
  __InitialiseBoucle();
  bool bOK;
  if (nVariable == kITERATION_C10) {
    bOK = __bInitialiseBoucleIteration(static_cast<eINITBOUCLE_MAX>(__nGenreBorneC10(1)), eINITBOUCLE_PAS_VALEUR);
  } else {
    const auto ePas = static_cast<eINITBOUCLE_PAS>(__nGenreBorneC10(1));
    const auto eMax = static_cast<eINITBOUCLE_MAX>(__nGenreBorneC10(2));
    if (nVariable == kCOMPTEUR_NOMME_C10) {
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
      bOK = __bInitialiseBoucleCompteur(pszNom, eMax, ePas);
    } else {
      bOK = __bInitialiseBoucleEntier(nVariable, eMax, ePas);
    }
  }
  return __bPremierTestBoucle(bOK, false);
}

bool CVM::__bInitialiseBoucleReel_C10(unsigned short nVariable) {
  __InitialiseBoucle();
  const auto ePas = static_cast<eINITBOUCLE_PAS>(__nGenreBorneC10(1));
  const auto eMax = static_cast<eINITBOUCLE_MAX>(__nGenreBorneC10(2));
  return __bPremierTestBoucle(__bInitialiseBoucleReel(nVariable, eMax, ePas), true);
}

void CVM::__InitBoucleC10(bool bReel) {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u16 n = nLitMot(pclFrame);
  const bool bTourne = bReel ? __bInitialiseBoucleReel_C10(n) : __bInitialiseBoucleEntier_C10(n);
  if (!bExecution()) return;
  const i32 nSaut = nLitSaut(pclFrame);
  if (!bTourne) pclFrame->m_pbyCode += nSaut;
}

void CVM::Inst_C10_ForLocalIntInit() { __InitBoucleC10(false); }
void CVM::Inst_C10_ForLocalRealInit() { __InitBoucleC10(true); }

// ---- Loops counted without a variable -----------------------------------------
//
// The counter is the loop's own; the limit (and for the adding form the
// step) is pushed anew before every test. The first test runs with the
// start value as it is; the step is added from the second on.

bool CVM::__bInitialiseBoucleCompteurLocal() {
  __InitialiseBoucle();
  CContexteBoucle& cl = m_clContexteBoucle;
  const bool b = __bInitialiseMinEntier();
  cl.m_nPas = 1;
  cl.m_pnPas = &cl.m_nPas;
  cl.m_pNomCompteur = pLitCellule(m_pclCodeExec);
  return b;
}

bool CVM::__bIncrementeBoucleCompteurLocal() {
  CContexteBoucle& cl = m_clContexteBoucle;
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_PREMIER_PASSAGE) == 0) {
    cl.m_nFlags |= CContexteBoucle::kFLAG_PREMIER_PASSAGE;
  } else if (cl.m_nCompteur == INT32_MAX) {
    // The next turn would pass the end of the range: the loop ends there.
    bDepileNiveau(1);
    return false;
  } else {
    ++cl.m_nCompteur;
  }
  i32 nLimite = 0;
  if (!bDepileValeur<i32>(this, &nLimite, CTypeCommun::TypeI4)) return false;
  return cl.m_nCompteur <= nLimite;
}

bool CVM::__bAjouteBoucleCompteurLocal() {
  CContexteBoucle& cl = m_clContexteBoucle;
  i32 nPas = 1;
  if (!bDepileValeur<i32>(this, &nPas, CTypeCommun::TypeI4)) {
    bDepileNiveau(1);
    return false;
  }
  bool bDepasse = false;
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_PREMIER_PASSAGE) == 0) {
    cl.m_nFlags |= CContexteBoucle::kFLAG_PREMIER_PASSAGE;
  } else {
    const i64 n = static_cast<i64>(cl.m_nCompteur) + nPas;
    bDepasse = n > INT32_MAX || n < INT32_MIN;
    if (!bDepasse) cl.m_nCompteur = static_cast<i32>(n);
  }
  i32 nLimite = 0;
  if (!bDepileValeur<i32>(this, &nLimite, CTypeCommun::TypeI4) || bDepasse) return false;
  return nPas > 0 ? cl.m_nCompteur <= nLimite : nLimite <= cl.m_nCompteur;
}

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

// A next turn whose loop context holds no counted loop of its kind is
// damaged code.
void CVM::__VerifieBoucleComptee(bool bReel) {
  const CContexteBoucle& cl = m_clContexteBoucle;
  const bool b = bReel ? cl.m_prCompteur != nullptr && cl.m_prPas != nullptr && cl.m_prLimite != nullptr
                       : cl.m_pnCompteur != nullptr && cl.m_pnPas != nullptr && cl.m_pnLimite != nullptr;
  if (b) [[likely]] return;
  throw XCodeHorsLimite(m_pclCodeExec->m_pbyCode - m_pclCodeExec->m_pclTraitement->pbyGetCode(),
                        XCodeHorsLimite::kLIEU_BOUCLE_ABSENTE);
}

void CVM::Inst_ForLocalIntNext() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  __VerifieBoucleComptee(false);
  CContexteBoucle& cl = m_clContexteBoucle;
  if (cl.bAvanceEntier()) {
    m_pclCodeExec->m_pbyCode += nSaut;
  } else {
    __bTermineUneBoucle(false);
  }
}

void CVM::Inst_ForLocalRealNext() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  __VerifieBoucleComptee(true);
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
  // The block's two slots are the stack's top: its object, then the link
  // InitWith pushed above it. Code that leaves other slots above them (or
  // ends a block it never opened) is damaged: the top slot is no link, and
  // emptying it would lose what it owns.
  CSLevel* pclAvec = m_pclCodeExec->m_pclAvec;
  if (pclAvec == nullptr || pclAvec < m_pclDebutPile || pclAvec + 2 != m_pclSommetPile) {
    throw XCodeHorsLimite(m_pclCodeExec->m_pbyCode - m_pclCodeExec->m_pclTraitement->pbyGetCode(),
                          XCodeHorsLimite::kLIEU_AVEC_HORS_PILE);
  }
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
  VerifieNiveauxPile(this, 2ull * (nCompte >> 16));  // each WITH block holds two slots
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
  CSLevel* pclAvec = m_pclCodeExec->m_pclAvec;
  if (pclAvec == nullptr) return;
  // The WITH object is a slot of the stack below this one; damaged code
  // can leave the link designating anything else.
  if (pclAvec < m_pclDebutPile || pclAvec >= pcl) {
    --m_pclSommetPile;
    throw XCodeHorsLimite(m_pclCodeExec->m_pbyCode - m_pclCodeExec->m_pclTraitement->pbyGetCode(),
                          XCodeHorsLimite::kLIEU_AVEC_HORS_PILE);
  }
  pcl->Copie(pclAvec);
}

void CVM::Inst_TermWith() { __TermineBlocAvec(); }

}  // namespace vj
