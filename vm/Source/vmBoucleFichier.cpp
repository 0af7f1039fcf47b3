// FOR EACH over a data file: the loop saves the file's position, may set a
// filter, reads the records one by one along a key, and at its natural end
// removes the filter it set and goes back to the saved position; left any
// other way (BREAK, error, end of the frame) it only frees the saved
// position, and the file stays where the loop stopped.
//
// Each database step is a call record handed to the head of the machine's
// chain of language extensions (the execution log may record it); the
// machine's own handlers at the chain's end perform it on the machine's
// database context (CExecContexteQB).
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

using instruction::VerifieNiveauxPile;

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// Places of an operand of the wrong type, by start form.
constexpr int kLIEU_HLITPREMIER = 72;
constexpr int kLIEU_HFILTREMIN = 73;
constexpr int kLIEU_HFILTREMAX = 74;
constexpr int kLIEU_HFILTREMINMAX = 75;
constexpr int kLIEU_HFILTRECONDITION = 76;
// The form with both a key item and a condition reads two operands that can be of the wrong type,
// so it has two places, 77 and 78, to tell which one was refused.
constexpr int kLIEU_HFILTRECONDITIONCLE_RUBRIQUE = 77;
constexpr int kLIEU_HFILTRECONDITIONCLE_CONDITION = 78;
constexpr int kLIEU_HLITRECHERCHE = 79;
constexpr u16 kTYPE_LISTE = 83;          // a list of values: the components of a composed key
// Statuses arrive as int and are cast to u32 before the comparison, so a negative status is above
// the limit too: -1 becomes 4294967295 and counts as a failure.
constexpr u32 kSTATUT_MAX_SUCCES = 65535;  // above: a step failed

// An owned copy of a name (null stays null).
wchar_t* pszCopie(const wchar_t* psz) {
  if (psz == nullptr) return nullptr;
  std::size_t n = 0;
  while (psz[n] != L'\0') ++n;
  auto* pszCopie = new wchar_t[n + 1];
  // The bound is inclusive so that the terminator is copied as well: for L"AB", n is 2, three
  // characters are allocated and indexes 0 to 2 are written. The caller owns the array and must
  // free it with delete[].
  for (std::size_t i = 0; i <= n; ++i) pszCopie[i] = psz[i];
  return pszCopie;
}

const wchar_t* pszOuVide(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// The operand slots of a start, read in place (the start pops them when it
// succeeds).
struct STOperandes {
  CXYString<wchar_t> clFichier;
  CXYString<wchar_t> clRubrique;
  bool bRubrique = false;
  STManipAUB stCondition;
};
}  // namespace

namespace {
// User message 1306 (file, key item) in front of the machine's error.
void AjouteMessageParcours(CXError& clErreur, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  // Either name may be null here: the start by condition alone passes no key item. pszOuVide turns
  // it into an empty text for the message.
  clErreur.AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARCOURS_FICHIER, pszOuVide(pszFichier), pszOuVide(pszRubrique));
}

// Reads the file name of the slot: a wide string under the machine's text
// setting, 8-bit text read as Windows-1252.
bool bLitFichier(CVM* pclVM, CSLevel* pcl, CXYString<wchar_t>& clFichier) {
  STOCAW st;
  st.nCodePage = 1252;
  return pcl->bGetStringConversion(clFichier, pclVM->vnGetOptionCompatible(), &st, pclVM->pclGetErreur());
}

// The key item of the slot; false with 4002 (file) at the place.
bool bLitRubrique(CVM* pclVM, CSLevel* pcl, const CXYString<wchar_t>& clFichier, CXYString<wchar_t>& clRubrique,
                  int nLieu) {
  // The conversion writes to a local error, so its detail is dropped and the machine's error
  // carries only the message set below.
  CXError clConversion(&gstMyModuleInfo0);
  // Only the answer 2 is a refusal; whatever else the conversion answers, the text in clRubrique
  // is used.
  if (pcl->eGetStringAU(clRubrique, &clConversion) != 2) return true;
  CXError* pclErreur = pclVM->pclGetErreur();
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARCOURS_RUBRIQUE, pszOuVide(clFichier.pszGet()));
  pclErreur->AddDebugMessagePrintf(L"UEL = %d", nLieu);
  return false;
}

// The condition of the slot as a text reference; false with 4003 (file).
bool bLitCondition(CVM* pclVM, CSLevel* pcl, const CXYString<wchar_t>& clFichier, STManipAUB& stCondition,
                   int nLieu) {
  CXError clConversion(&gstMyModuleInfo0);
  const u16 w = pcl->wGetTypeMasque();
  // The type is tested first, so pstGetStringAU is asked only of slots of type 16 or 19. A slot of
  // one of these types that gives no string is refused like the others.
  if ((w == 16 || w == 19) && pcl->pstGetStringAU(&clConversion) != nullptr) {
    // Only the pointer taken from the slot is stored, with no copy of the text made here. The slot
    // must therefore stay on the stack until the filter has been set, which is why the starts pop
    // their operands last.
    stCondition.pValeur = pcl->pGetPointeur();
    stCondition.nType = w;
    return true;
  }
  CXError* pclErreur = pclVM->pclGetErreur();
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARCOURS_CONDITION, pszOuVide(clFichier.pszGet()));
  pclErreur->AddDebugMessagePrintf(L"UEL = %d", nLieu);
  return false;
}
}  // namespace

// ---- The machine's handlers -----------------------------------------------------------------

int CVM::__eHSauvePosition_POUR_TOUT(CHSauvePosition& cl) {
  CExecContexteQB* pcl = m_pclContexteQB;
  return pcl != nullptr && pcl->bHSauvePosition(&cl.m_nPosition, cl.m_pszFichier, this, &m_clErreur)
             ? 0
             : static_cast<int>(kSTATUT_ECHEC);
}

// Sets the filter described by the record and receives in m_pszRubriqueFiltre the key item the
// database context answers with. That string must be given back with LibereChaine, which
// __bParcoursQB_HFiltreBornePosition does on success and on failure alike.
int CVM::__eHFiltre_POUR_TOUT(CHFiltre& cl) {
  CExecContexteQB* pcl = m_pclContexteQB;
  // The condition is passed as an object, not a pointer, so a record without one needs this
  // placeholder, typed kAnsi.
  STManipAUB stVide;
  stVide.nType = STManipAUB::kAnsi;
  return pcl != nullptr && pcl->bHFiltreBorneCondition(cl.m_pszFichier, cl.m_pszRubrique, cl.m_pclMin, cl.m_pclMax,
                                                       cl.m_pstCondition != nullptr ? *cl.m_pstCondition : stVide,
                                                       &cl.m_pszRubriqueFiltre, this, &m_clErreur)
             ? 0
             : static_cast<int>(kSTATUT_ECHEC);
}

namespace {
// Splits a read's answer into a status and a found flag: 0 gives status 0 with bTrouve 1, 2 gives
// the failure status and leaves bTrouve untouched, and another answer such as 1 gives status 0
// with bTrouve 0. Reaching the end is thus not an error.
int eLecture(int e, u8& bTrouve) {
  if (e == 2) return static_cast<int>(CVM::kSTATUT_ECHEC);
  bTrouve = e == 0 ? 1 : 0;
  return 0;
}
}  // namespace

// The record only carries the found flag back; file, key item and direction come from the current
// loop context, which must be open before this runs. The address of m_pParcours is passed so that
// the later reads continue the same walk.
int CVM::__eHLitPremier_POUR_TOUT(CHLit& cl) {
  CContexteBoucle& b = m_clContexteBoucle;
  if (m_pclContexteQB == nullptr) return static_cast<int>(kSTATUT_ECHEC);
  return eLecture(m_pclContexteQB->veHLitPremier((b.m_nFlags & CContexteBoucle::kFLAG_CROISSANT) != 0, &b.m_pParcours,
                                                 b.m_pszFichier, b.m_pszRubrique, this, &m_clErreur),
                  cl.m_bTrouve);
}

// Unlike the plain first read, the searched value and the option come from the record, because the
// loop context does not keep them; they matter for this first read only.
int CVM::__eHLitRecherche_POUR_TOUT(CHLitRecherche& cl) {
  CContexteBoucle& b = m_clContexteBoucle;
  if (m_pclContexteQB == nullptr) return static_cast<int>(kSTATUT_ECHEC);
  return eLecture(m_pclContexteQB->veHLitRecherche((b.m_nFlags & CContexteBoucle::kFLAG_CROISSANT) != 0,
                                                   cl.m_bOption != 0, &b.m_pParcours, b.m_pszFichier, b.m_pszRubrique,
                                                   cl.m_pclValeur, this, &m_clErreur),
                  cl.m_bTrouve);
}

// No file or key item is passed again: the walk goes on from m_pParcours, and the direction is
// read from the flags at each turn.
int CVM::__eHLitSuivant_POUR_TOUT(CHLit& cl) {
  CContexteBoucle& b = m_clContexteBoucle;
  if (m_pclContexteQB == nullptr) return static_cast<int>(kSTATUT_ECHEC);
  return eLecture(m_pclContexteQB->veHLitSuivant((b.m_nFlags & CContexteBoucle::kFLAG_CROISSANT) != 0, &b.m_pParcours,
                                                 this, &m_clErreur),
                  cl.m_bTrouve);
}

// The position is taken from the current loop context, so this must run before that context is
// popped. __bTermineUneBoucle keeps this order by calling __TermineBoucleFichier first.
int CVM::__eHRetourPosition_POUR_TOUT() {
  if (m_pclContexteQB == nullptr) return static_cast<int>(kSTATUT_ECHEC);
  return m_pclContexteQB->bHRetourPosition(m_clContexteBoucle.m_nPositionSauvee, this, &m_clErreur)
             ? 0
             : static_cast<int>(kSTATUT_ECHEC);
}

// ---- Starts and the next record --------------------------------------------------------------

bool CVM::__bParcoursQB_HLP(signed char bCroissant, const wchar_t* pszFichier, const wchar_t* pszCle,
                            signed char* pbSaut) {
  // The database context is checked before anything is saved or opened, so a refusal here leaves
  // nothing to undo.
  if (!__bVerifieContexteQB(1)) return false;
  CHSauvePosition cl(pszFichier);
  ActiveExtension();
  if (static_cast<u32>(piGetExtension()->veHSauvePosition_POUR_TOUT(this, cl)) > kSTATUT_MAX_SUCCES) {
    AjouteMessageParcours(m_clErreur, pszFichier, pszCle);
    return false;
  }
  // The last argument 0 says that no filter was set, so the natural end will not try to remove
  // one.
  return __bParcoursQB_HLPInterne(bCroissant, cl.m_nPosition, pszFichier, pszCle, pbSaut, 0);
}

// Takes charge of nPosition: once the loop context is open, ending the loop either goes back to
// that position or frees it, and the caller must not free it.
bool CVM::__bParcoursQB_HLPInterne(signed char bCroissant, int nPosition, const wchar_t* pszFichier,
                                   const wchar_t* pszCle, signed char* pbSaut, signed char bFiltre) {
  // The context is opened before the read because the machine's handler takes the file, the key
  // item and the direction from it.
  __OuvreBoucleFichier(bCroissant, nPosition, pszFichier, pszCle, bFiltre);
  CHLit cl;
  ActiveExtension();
  const int e = piGetExtension()->veHLitPremier_POUR_TOUT(this, cl);
  return __bPremiereLectureFichier(e, cl.m_bTrouve, pszFichier, pszCle, pbSaut);
}

void CVM::__OuvreBoucleFichier(signed char bCroissant, int nPosition, const wchar_t* pszFichier,
                               const wchar_t* pszCle, signed char bFiltre) {
  // Puts the enclosing loop's context aside and starts from a blank one, so nested loops each keep
  // their own file, position and flags.
  __InitialiseBoucle();
  CContexteBoucle& b = m_clContexteBoucle;
  b.m_nPositionSauvee = nPosition;
  // The names are copied because the loop outlives the caller's strings: the starts hold them in
  // local variables, and a key item chosen by the filter is freed as soon as the start returns.
  // __bTermineUneBoucle deletes both copies.
  b.m_pszFichier = pszCopie(pszFichier);
  b.m_pszRubrique = pszCopie(pszCle);
  // A descending loop over a filter carries kFLAG_FILTRE alone; an ascending one without a filter
  // carries kFLAG_CROISSANT alone.
  b.m_nFlags = (bFiltre ? CContexteBoucle::kFLAG_FILTRE : 0) | (bCroissant ? CContexteBoucle::kFLAG_CROISSANT : 0);
}

bool CVM::__bPremiereLectureFichier(int eStatut, bool bTrouve, const wchar_t* pszFichier, const wchar_t* pszCle,
                                    signed char* pbSaut) {
  // Shared by both kinds of first read. *pbSaut is 1 when the body must be skipped, and the return
  // value separately tells an error from an empty walk.
  if (static_cast<u32>(eStatut) > kSTATUT_MAX_SUCCES) {
    // The context stays open: the error handling ends it like a BREAK.
    *pbSaut = 1;
    AjouteMessageParcours(m_clErreur, pszFichier, pszCle);
    return false;
  }
  if (!bTrouve) {
    *pbSaut = 1;
    // With no record at all the loop ends here as a natural end, so the filter is removed and the
    // saved position restored before the body has run once. The start still succeeds.
    __bTermineUneBoucle(true);
    return true;
  }
  *pbSaut = 0;
  return true;
}

// Does not check the database context itself: __bParcoursQB_HLitRecherche has already done so,
// since it needs that context earlier to build a composed key.
bool CVM::__bParcoursQB_HLR(signed char bCroissant, signed char bOption, const wchar_t* pszFichier,
                            const wchar_t* pszCle, const CAny* pclValeur, signed char* pbSaut) {
  CHSauvePosition cl(pszFichier);
  ActiveExtension();
  if (static_cast<u32>(piGetExtension()->veHSauvePosition_POUR_TOUT(this, cl)) > kSTATUT_MAX_SUCCES) {
    AjouteMessageParcours(m_clErreur, pszFichier, pszCle);
    return false;
  }
  return __bParcoursQB_HLRInterne(bCroissant, bOption, cl.m_nPosition, pszFichier, pszCle, pclValeur, pbSaut, 0);
}

bool CVM::__bParcoursQB_HLRInterne(signed char bCroissant, signed char bOption, int nPosition,
                                   const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                   signed char* pbSaut, signed char bFiltre) {
  __OuvreBoucleFichier(bCroissant, nPosition, pszFichier, pszCle, bFiltre);
  CHLitRecherche cl;
  cl.m_bOption = bOption ? 1 : 0;
  // The value is only borrowed for the duration of the call; it is a local of the calling start
  // and is not stored in the loop context.
  cl.m_pclValeur = pclValeur;
  ActiveExtension();
  const int e = piGetExtension()->veHLitRecherche_POUR_TOUT(this, cl);
  return __bPremiereLectureFichier(e, cl.m_bTrouve, pszFichier, pszCle, pbSaut);
}

bool CVM::__bParcoursQB_HFiltreBornePosition(signed char bCroissant, const wchar_t* pszFichier, const wchar_t* pszCle,
                                             const CAny* pclMin, const CAny* pclMax, const STManipAUB& stCondition,
                                             signed char* pbSaut) {
  if (!__bVerifieContexteQB(1)) return false;
  // The position is saved before the filter is set, so it is the one the file had when the loop
  // was reached.
  CHSauvePosition clPosition(pszFichier);
  ActiveExtension();
  if (static_cast<u32>(piGetExtension()->veHSauvePosition_POUR_TOUT(this, clPosition)) > kSTATUT_MAX_SUCCES) {
    AjouteMessageParcours(m_clErreur, pszFichier, pszCle);
    return false;
  }
  CHFiltre cl;
  // The record borrows the caller's names, bounds and condition; they need to live only until the
  // filter call returns.
  cl.m_pszFichier = pszFichier;
  cl.m_pszRubrique = pszCle;
  cl.m_pclMin = pclMin;
  cl.m_pclMax = pclMax;
  cl.m_pstCondition = &stCondition;
  if (static_cast<u32>(piGetExtension()->veHFiltre_POUR_TOUT(this, cl)) > kSTATUT_MAX_SUCCES) {
    m_pclContexteQB->LibereChaine(cl.m_pszRubriqueFiltre);
    // No loop owns the saved position yet: it is freed here.
    CXError clIgnore(&gstMyModuleInfo0);
    // A separate error receives the outcome of this freeing, so the reason of the filter's failure
    // stays in m_clErreur for the message added next.
    m_pclContexteQB->bHLiberePosition(clPosition.m_nPosition, this, &clIgnore);
    AjouteMessageParcours(m_clErreur, pszFichier, pszCle);
    return false;
  }
  // The caller's key item wins when it is neither null nor empty; otherwise the walk follows the
  // one the filter step answered with. The start by condition alone passes null and so takes the
  // second way.
  const wchar_t* pszRubrique = pszCle != nullptr && pszCle[0] != L'\0' ? pszCle : cl.m_pszRubriqueFiltre;
  const bool b = __bParcoursQB_HLPInterne(bCroissant, clPosition.m_nPosition, pszFichier, pszRubrique, pbSaut, 1);
  // Freed only now because pszRubrique may point to this string, which the opening copies and
  // which a failed first read still quotes in its message.
  m_pclContexteQB->LibereChaine(cl.m_pszRubriqueFiltre);
  return b;
}

// Level 1 is the top of the stack, so the key item is at level 1 and the file at level 2. *pbSaut
// starts at 1 so that a failure on the way also skips the body.
bool CVM::__bParcoursQB_HLitPremier(signed char bCroissant, signed char* pbSaut) {
  VerifieNiveauxPile(this, 2);  // the slots the loop reads
  *pbSaut = 1;
  CXYString<wchar_t> clFichier;
  CXYString<wchar_t> clRubrique;
  if (!bLitFichier(this, pclGetNiveau(2), clFichier)) return false;
  if (!bLitRubrique(this, pclGetNiveau(1), clFichier, clRubrique, kLIEU_HLITPREMIER)) return false;
  if (!__bParcoursQB_HLP(bCroissant, clFichier.pszGet(), clRubrique.pszGet(), pbSaut)) return false;
  // The operands are popped whenever the start succeeds, including when no record was found; on
  // failure they stay on the stack.
  bDepileNiveau(2);
  return true;
}

// Expects the file at level 3, the key item at level 2 and the searched value at level 1.
bool CVM::__bParcoursQB_HLitRecherche(signed char bCroissant, signed char bOption, signed char* pbSaut) {
  VerifieNiveauxPile(this, 3);  // the slots the loop reads
  *pbSaut = 1;
  CXYString<wchar_t> clFichier;
  CXYString<wchar_t> clRubrique;
  if (!bLitFichier(this, pclGetNiveau(3), clFichier)) return false;
  if (!bLitRubrique(this, pclGetNiveau(2), clFichier, clRubrique, kLIEU_HLITRECHERCHE)) return false;
  if (!__bVerifieContexteQB(1)) return false;
  CAny clValeur;
  CSLevel* pclValeur = pclGetNiveau(1);
  // A list slot holds a pointer to its components and, at kOFFSET_MOT1, their count. They are
  // combined into the single key value that the search takes; a null pointer counts as zero
  // components.
  if (pclValeur->wGetTypeMasque() == kTYPE_LISTE) {
    const auto* tabValeur = static_cast<const CAny*>(pclValeur->pGetPointeur());
    const int n = tabValeur != nullptr ? pclValeur->Lit<int>(CSLevel::kOFFSET_MOT1) : 0;
    if (!m_pclContexteQB->bHConstruitValCle(clFichier.pszGet(), clRubrique.pszGet(), &clValeur, tabValeur, n, this,
                                            &m_clErreur)) {
      AjouteMessageParcours(m_clErreur, clFichier.pszGet(), clRubrique.pszGet());
      return false;
    }
  } else if (!pclValeur->bGetObjetOuValeurAny(clValeur, 0, this, &m_clErreur)) {
    return false;
  }
  if (!__bParcoursQB_HLR(bCroissant, bOption, clFichier.pszGet(), clRubrique.pszGet(), &clValeur, pbSaut)) return false;
  bDepileNiveau(3);
  return true;
}

bool CVM::__bParcoursQB_HFiltreCondition(signed char bCroissant, signed char* pbSaut) {
  VerifieNiveauxPile(this, 2);  // the slots the loop reads
  *pbSaut = 1;
  CXYString<wchar_t> clFichier;
  STManipAUB stCondition;
  if (!bLitFichier(this, pclGetNiveau(2), clFichier)) return false;
  if (!bLitCondition(this, pclGetNiveau(1), clFichier, stCondition, kLIEU_HFILTRECONDITION)) return false;
  // No key item and no bounds are given, so the condition alone makes the filter and the filter
  // step supplies the key to walk along.
  if (!__bParcoursQB_HFiltreBornePosition(bCroissant, clFichier.pszGet(), nullptr, nullptr, nullptr, stCondition,
                                          pbSaut)) {
    return false;
  }
  bDepileNiveau(2);
  return true;
}

// Expects the file at level 3, the key item at level 2 and the condition at level 1. Unlike the
// start by condition alone, a key item that is not empty decides the order of the walk.
bool CVM::__bParcoursQB_HFiltreConditionCle(signed char bCroissant, signed char* pbSaut) {
  VerifieNiveauxPile(this, 3);  // the slots the loop reads
  *pbSaut = 1;
  CXYString<wchar_t> clFichier;
  CXYString<wchar_t> clRubrique;
  STManipAUB stCondition;
  if (!bLitFichier(this, pclGetNiveau(3), clFichier)) return false;
  if (!bLitRubrique(this, pclGetNiveau(2), clFichier, clRubrique, kLIEU_HFILTRECONDITIONCLE_RUBRIQUE)) return false;
  if (!bLitCondition(this, pclGetNiveau(1), clFichier, stCondition, kLIEU_HFILTRECONDITIONCLE_CONDITION)) return false;
  if (!__bParcoursQB_HFiltreBornePosition(bCroissant, clFichier.pszGet(), clRubrique.pszGet(), nullptr, nullptr,
                                          stCondition, pbSaut)) {
    return false;
  }
  bDepileNiveau(3);
  return true;
}

namespace {
// The bounded filter forms: file, key item, then the bounds they take.
bool bFiltreBornes(CVM* pclVM, signed char bCroissant, bool bMin, bool bMax, int nLieu, signed char* pbSaut) {
  *pbSaut = 1;
  // The bounds lie above the two names, so the names' levels shift with their number. With both
  // bounds the file is at level 4, the key item at 3, the minimum at 2 and the maximum at 1; with
  // one bound, the file is at 3, the key item at 2 and the bound at 1.
  const int nBornes = (bMin ? 1 : 0) + (bMax ? 1 : 0);
  VerifieNiveauxPile(pclVM, 2ull + static_cast<u64>(nBornes));  // the slots the loop reads
  CXYString<wchar_t> clFichier;
  CXYString<wchar_t> clRubrique;
  if (!bLitFichier(pclVM, pclVM->pclGetNiveau(2 + nBornes), clFichier)) return false;
  if (!bLitRubrique(pclVM, pclVM->pclGetNiveau(1 + nBornes), clFichier, clRubrique, nLieu)) return false;
  CAny clMin;
  CAny clMax;
  int n = nBornes;
  // The decrement moves n on to the maximum's level only when a minimum is read: with both bounds
  // n goes from 2 to 1, and with a maximum alone it is already 1.
  if (bMin && !pclVM->pclGetNiveau(n--)->bGetObjetOuValeurAny(clMin, 0, pclVM, pclVM->pclGetErreur())) return false;
  if (bMax && !pclVM->pclGetNiveau(n)->bGetObjetOuValeurAny(clMax, 0, pclVM, pclVM->pclGetErreur())) return false;
  STManipAUB stVide;
  stVide.nType = STManipAUB::kAnsi;
  // A bound that the form does not take is passed as null, not as an empty value, which keeps "no
  // bound" distinct from a bound that happens to be empty.
  if (!pclVM->__bParcoursQB_HFiltreBornePosition(bCroissant, clFichier.pszGet(), clRubrique.pszGet(),
                                                 bMin ? &clMin : nullptr, bMax ? &clMax : nullptr, stVide, pbSaut)) {
    return false;
  }
  pclVM->bDepileNiveau(2 + nBornes);
  return true;
}
}  // namespace

bool CVM::__bParcoursQB_HFiltreMin(signed char bCroissant, signed char* pbSaut) {
  return bFiltreBornes(this, bCroissant, true, false, kLIEU_HFILTREMIN, pbSaut);
}

bool CVM::__bParcoursQB_HFiltreMax(signed char bCroissant, signed char* pbSaut) {
  return bFiltreBornes(this, bCroissant, false, true, kLIEU_HFILTREMAX, pbSaut);
}

bool CVM::__bParcoursQB_HFiltreMinMax(signed char bCroissant, signed char* pbSaut) {
  return bFiltreBornes(this, bCroissant, true, true, kLIEU_HFILTREMINMAX, pbSaut);
}

// Here *pbSaut has the opposite sense from the starts: 1 when another record was read and the body
// runs again, 0 when the loop is over or the read failed.
bool CVM::__bParcoursQB_HLitSuivant(signed char* pbSaut) {
  CHLit cl;
  ActiveExtension();
  if (static_cast<u32>(piGetExtension()->veHLitSuivant_POUR_TOUT(this, cl)) > kSTATUT_MAX_SUCCES) {
    *pbSaut = 0;
    // The names are those of the loop context, which a failed read leaves open; the message must
    // be built before that context is ended.
    AjouteMessageParcours(m_clErreur, m_clContexteBoucle.m_pszFichier, m_clContexteBoucle.m_pszRubrique);
    return false;
  }
  if (!cl.m_bTrouve) {
    *pbSaut = 0;
    // Running out of records is the natural end, so true is passed: this is what removes the
    // filter and restores the position.
    __bTermineUneBoucle(true);
    return true;
  }
  *pbSaut = 1;
  return true;
}

// ---- The end of a loop over a file --------------------------------------------------------

void CVM::__TermineBoucleFichier(bool bFinNormale) {
  // Called by __bTermineUneBoucle before it deletes the names and pops the context, because the
  // steps below still read the names, the saved position and m_pParcours.
  CExecContexteQB* pcl = m_pclContexteQB;
  if (pcl == nullptr) return;
  CContexteBoucle& b = m_clContexteBoucle;
  // The answers are not checked: ending a loop always succeeds.
  CXError clErreur(&gstMyModuleInfo0);
  if (bFinNormale) {
    // The filter is removed before the return to the saved position, and only if this loop set
    // one. The names must be those it was set with, hence the copies kept in the context.
    if ((b.m_nFlags & CContexteBoucle::kFLAG_FILTRE) != 0) pcl->bHDesactiveFiltre(b.m_pszFichier, b.m_pszRubrique, this, &clErreur);
    CInfoAnalyseAppel cl(nullptr, 1);
    ActiveExtension();
    // The return goes through the extension chain like the reads, whereas removing the filter and
    // freeing the position are asked directly of the database context.
    piGetExtension()->veHRetourPosition_POUR_TOUT(this, cl);
  } else {
    pcl->bHLiberePosition(b.m_nPositionSauvee, this, &clErreur);
  }
  // The walk's own state is released on both ways out, after the last step that concerns the
  // file's position.
  pcl->LibereContexteParcours(b.m_pParcours);
}

}  // namespace vj
