// The special instruction: one opcode, a sub-operation byte, then the
// sub-operation's own operands. Built here: the named-parameter packs
// (0x57 to 0x5C), the automation steps, blocks and jumps (the indexed jump
// 0x32: u32 N, then N + 1 u32 offsets counted from the first entry, the
// last the default), the optional concatenation, the return value, the
// stack reservation, and the enumeration and combination instruction's
// test of options. The look-up sub-operations are in
// InstructionSpecialeRecherche.cpp, those that reach the host, callbacks,
// deferred runs, assertions, declared associative arrays and property
// accessors in InstructionSpecialeObjet.cpp. Any other sub-operation the
// machine knows (up to 0x67: the associated objects of an instance) reports the
// unavailable-instruction error with its sub-operation; a byte above 0x67
// is code too recent for this machine (place 45).
//
// The trivial instructions (no operation, end of treatment, debug markers,
// compile error) are here too.
#include <cstdio>
#include <cstring>

#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CElementExecution.h"
#include "vm/objects/CFiltreOption.h"
#include "include/IObjetComposante.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CLinkEnumerationCombinaison.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_SPECIAL = 45;
constexpr u8 kSPECIAL_DERNIER = 0x67;
// Internal place: a named-parameter operand that the stack or the pack does
// not have (damaged code).
constexpr int kLIEU_PARAM_NOM_INVALIDE = 0x1A04;

// The six values have to stay contiguous: the dispatcher recognises this family by testing the
// range from the first to the last, and __SpecialParamNom treats whatever is not one of its first
// three cases as one of the last three.
enum : u8 {
  SPECIAL_PACK_NOMME = 0x57,
  SPECIAL_VALEUR_NOMMEE = 0x58,
  SPECIAL_PACK_DYNAMIQUE = 0x59,
  SPECIAL_AFFECTE_DYNAMIQUE = 0x5A,
  SPECIAL_EMPILE_DYNAMIQUE = 0x5B,
  SPECIAL_OBJET_DYNAMIQUE = 0x5C,
};
}  // namespace

// Reads the sub-operation byte, then offers it to the handlers in turn. Each of the three
// __bInstructionSpeciale functions answers false for a byte that is not its own, which passes it
// to the next, and true once it has dealt with it, even if that meant reporting an error. The
// named-parameter family is taken out first because its handler returns nothing.
void CVM::Inst_InstructionSpecial() {
  const u8 s = nLitOctet(m_pclCodeExec);
  if (s >= SPECIAL_PACK_NOMME && s <= SPECIAL_OBJET_DYNAMIQUE) {
    __SpecialParamNom(s);
    return;
  }
  if (s <= kSPECIAL_DERNIER && __bInstructionSpecialeMachine(s)) return;
  if (s <= kSPECIAL_DERNIER && __bInstructionSpecialeRecherche(s)) return;
  if (s <= kSPECIAL_DERNIER && __bInstructionSpecialeObjet(s)) return;
  if (s > kSPECIAL_DERNIER) {
    __bSignaleCodeTropRecent(kLIEU_SPECIAL);
    return;
  }
  char szNom[48];
  // The text needs 29 characters at most, the final null included (26 fixed ones and two
  // hexadecimal digits), so it fits in the 48 of szNom.
  std::snprintf(szNom, sizeof szNom, "Inst_InstructionSpecial 0x%02X", static_cast<unsigned int>(s));
  __InstructionIndisponible(szNom);
}

namespace {
constexpr int kLIEU_PILE_SPECIAL = 0x1A30;    // fewer slots than the sub-operation uses
constexpr int kLIEU_SAUT_INDEXE = 0x1A31;     // an offset table past the code
constexpr int kLIEU_ENUMCOMBI = 111;
constexpr int kLIEU_COMBINAISON = 113;
constexpr u16 kTYPE_COMBINAISON = 136;
constexpr u16 kTYPE_ENTIER = 8;

enum : u8 {
  SPECIAL_AUTOMATE_DEBUT = 0x06,
  SPECIAL_AUTOMATE_PAS = 0x07,
  SPECIAL_AUTOMATE_PAUSE = 0x08,
  SPECIAL_AUTOMATE_RAZ = 0x0A,
  SPECIAL_CONCAT_VARIABLE_VALEUR = 0x14,
  SPECIAL_CONCAT_DEBUT = 0x15,
  SPECIAL_CONCAT_MILIEU = 0x16,
  SPECIAL_CONCAT_FIN = 0x17,
  SPECIAL_ARRET = 0x19,
  SPECIAL_RECULE = 0x1A,
  SPECIAL_VIDE_LIBRE = 0x1B,
  SPECIAL_CONCAT_VARIABLE = 0x1C,
  SPECIAL_ERREUR_COMPILATION = 0x1D,
  SPECIAL_RIEN = 0x1E,
  SPECIAL_BOUCLE_LOCALE = 0x1F,
  SPECIAL_BOUCLE_LOCALE_UN = 0x20,
  SPECIAL_BOUCLE_LOCALE_PAS = 0x21,
  SPECIAL_ERREUR_MESSAGE = 0x22,
  SPECIAL_SAUTE_8 = 0x23,
  SPECIAL_SAUT_INDEXE = 0x32,
  SPECIAL_SAUT_TEST = 0x33,
  SPECIAL_RESERVE_PILE = 0x3D,
  SPECIAL_VALEUR_RETOUR = 0x40,
  // Error and exception choices of the treatment (4-byte cells, then 8).
  SPECIAL_ACTION_ERREUR = 0x0D,
  SPECIAL_ACTION_EXCEPTION = 0x0F,
  SPECIAL_ACTION_ERREUR_8 = 0x12,
  SPECIAL_ACTION_EXCEPTION_8 = 0x13,
};
constexpr u32 kLANCEMENT_TEST = 0x100;  // the main machine's launch mode: run under tests
}  // namespace

// Returns false just for a byte with no case here; a failed sub-operation still returns true,
// because the error has already been reported and no other handler may read its operands again.
// m_pclSommetPile points at the first free slot, so S0 is at -1, S1 at -2 and S2 at -3. Operands
// are read through pclFrame, which moves m_pbyCode past them.
bool CVM::__bInstructionSpecialeMachine(u8 s) {
  CCodeExec* pclFrame = m_pclCodeExec;
  // The depth is taken once, before the switch, so bPile compares with the number of slots present
  // when the sub-operation began.
  const int nNiveaux = nGetNbNiveaux();
  // Has to be asked before a slot is reached through a negative index from m_pclSommetPile. When
  // it answers false the error is already reported, and the case just returns.
  auto bPile = [&](int n) {
    if (nNiveaux >= n) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_SPECIAL);
    __bSignaleErreurNiveau3();
    return false;
  };
  switch (s) {
    case SPECIAL_AUTOMATE_DEBUT: {
      const i32 n = static_cast<i32>(nLitDMot(pclFrame));
      // The counter is loaded only when it is 0, so coming back here during a countdown does not
      // restart it. With n = 3 and the filter on, three passes of the step take it from 3 to 2, 1
      // and 0; the third one jumps, and the 0 left behind lets the next start load 3 again.
      if (pclFrame->m_nCompteurAutomate == 0) pclFrame->m_nCompteurAutomate = n;
      return true;
    }
    case SPECIAL_AUTOMATE_PAS: {
      // The offset is read even if no jump follows, so that execution goes on after the operand. A
      // jump taken is therefore counted from the byte after the operand, here and in the other
      // cases that use nLitSaut.
      const i32 nSaut = nLitSaut(pclFrame);
      // Jumps only on the turn that brings the counter from 1 to 0.
      if (pclFrame->m_bFiltreAutomate != 0 && --pclFrame->m_nCompteurAutomate == 0) pclFrame->m_pbyCode += nSaut;
      return true;
    }
    case SPECIAL_AUTOMATE_PAUSE: {
      const u32 n = nLitDMot(pclFrame);
      if (pclFrame->m_bFiltreAutomate != 0) CThread::ThreadAttend(static_cast<int>(n));
      return true;
    }
    case SPECIAL_AUTOMATE_RAZ: {
      const i32 nSaut = nLitSaut(pclFrame);
      if (pclFrame->m_bFiltreAutomate == 0) return true;
      // The jump is given up only when the reset fails and the error report also answers false. If
      // the report answers true, execution carries on as if the reset had succeeded and the jump
      // is made.
      if (!__bRAZVariableLocal() && !__bSignaleErreurNiveau3()) return true;
      pclFrame->m_pbyCode += nSaut;
      return true;
    }
    case SPECIAL_CONCAT_DEBUT:
    case SPECIAL_CONCAT_FIN: {
      // Start and end both work on two slots and leave one: the result stays in S1 and S0 is
      // popped. The pop comes before the error is raised, so the depth is the same on success and
      // on failure.
      if (!bPile(2)) return true;
      CSLevel* pclS1 = m_pclSommetPile - 2;
      CSLevel* pclS0 = m_pclSommetPile - 1;
      const bool b = s == SPECIAL_CONCAT_DEBUT ? __bConcatenationOptionnelle_Debut(pclS1, pclS0)
                                               : __bConcatenationOptionnelle_Fin(pclS1, pclS0);
      bDepileNiveau(1);
      if (!b) __bErreurExecution(&m_clErreur);
      return true;
    }
    case SPECIAL_CONCAT_MILIEU: {
      if (!bPile(3)) return true;
      // Takes S2, S1 and S0 in that order and leaves one slot, hence the two levels popped.
      const bool b = __bConcatenationOptionnelle_Milieu(m_pclSommetPile - 3, m_pclSommetPile - 2, m_pclSommetPile - 1);
      bDepileNiveau(2);
      if (!b) __bErreurExecution(&m_clErreur);
      return true;
    }
    case SPECIAL_CONCAT_VARIABLE:
    case SPECIAL_CONCAT_VARIABLE_VALEUR: {
      // S0 is the reference to the variable. The short form has one value below it, in S1; the
      // long form has two, passed as S2 then S1. All the slots are consumed, since the result goes
      // to the variable and not to the stack.
      const int n = s == SPECIAL_CONCAT_VARIABLE ? 2 : 3;
      if (!bPile(n)) return true;
      CSLevel* pclS0 = m_pclSommetPile - 1;
      if (pclS0->wGetType() != CTypeCommun::kTYPE_OBJET) {
        // The error is filled from S0, so this has to come before the pop that discards the slot.
        __RemplitErreurPasReference(pclS0);
        bDepileNiveau(n);
        __bErreurExecution(&m_clErreur);
        return true;
      }
      auto* pclV = static_cast<CGeneriqueObjet*>(pclS0->pGetPointeur());
      const bool b = s == SPECIAL_CONCAT_VARIABLE
                         ? __bConcatenationOptionnelle_Variable(pclV, m_pclSommetPile - 2, nullptr)
                         : __bConcatenationOptionnelle_Variable(pclV, m_pclSommetPile - 3, m_pclSommetPile - 2);
      bDepileNiveau(n);  // S0 owned the reference to v
      if (!b) __bErreurExecution(&m_clErreur);
      return true;
    }
    case SPECIAL_ARRET:
      SetModeExecution(MODEEXEC_FIN, false);
      return true;
    case SPECIAL_RECULE: {
      // The distance is counted back from the end of this 4-byte operand: 0 goes on with the next
      // instruction, and 4 would lead back to the operand itself.
      const u32 n = nLitDMot(pclFrame);
      pclFrame->m_pbyCode -= n;  // the run loop checks the target
      return true;
    }
    case SPECIAL_VIDE_LIBRE:
      // This clears the first free slot, the one above S0; the depth does not change.
      m_pclSommetPile->__Vide();
      return true;
    case SPECIAL_ERREUR_COMPILATION:
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ERREUR_COMPILATION);
      __bErreurExecution(&m_clErreur);
      return true;
    case SPECIAL_ERREUR_MESSAGE: {
      const auto* psz = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ERREUR_COMPILATION);
      // The message is optional: with a null cell the compile error is reported without additional
      // text.
      if (psz != nullptr) m_clErreur.AddDebugMessageNoFormat(psz);
      __bErreurExecution(&m_clErreur);
      return true;
    }
    case SPECIAL_BOUCLE_LOCALE:
      // A failed start value is reported by the start itself.
      if (bPile(1)) __bInitialiseBoucleCompteurLocal();
      return true;
    case SPECIAL_BOUCLE_LOCALE_UN:
    case SPECIAL_BOUCLE_LOCALE_PAS: {
      // The offset is read before the stack test and before the step, so the code pointer is past
      // the operand whichever way the case ends.
      const i32 nSaut = nLitSaut(pclFrame);
      if (!bPile(s == SPECIAL_BOUCLE_LOCALE_UN ? 1 : 2)) return true;
      const bool bTourne =
          s == SPECIAL_BOUCLE_LOCALE_UN ? __bIncrementeBoucleCompteurLocal() : __bAjouteBoucleCompteurLocal();
      // A false result can mean that the loop is over or that the step failed. bExecution() tells
      // them apart when the failure stopped execution: the loop is then neither closed nor jumped
      // out of here.
      if (bTourne || !bExecution()) return true;
      // The loop is closed before the jump leaves its body, so the code at the target no longer
      // runs inside it.
      __bTermineUneBoucle(false);
      pclFrame->m_pbyCode += nSaut;
      return true;
    }
    case SPECIAL_RIEN:
      return true;
    case SPECIAL_SAUTE_8:
      // The eight bytes are not used, but they must be consumed or the next opcode would be read
      // from the middle of them.
      pbyLitOctets(pclFrame, 8);
      return true;
    case SPECIAL_SAUT_TEST: {
      const i32 nSaut = nLitSaut(pclFrame);
      // Without a main machine the run does not count as a test, so the block that follows is
      // jumped over.
      const bool bTest = gpclMainVM != nullptr && (gpclMainVM->m_nModeLancement & kLANCEMENT_TEST) != 0;
      if (!bTest) pclFrame->m_pbyCode += nSaut;
      return true;
    }
    case SPECIAL_SAUT_INDEXE: {
      if (!bPile(1)) return true;
      // The initial 0 matters: if the value cannot even be prepared, v is still 0, which selects
      // the default entry should execution continue after the error.
      int v = 0;
      CSLevel* pcl = m_pclSommetPile - 1;
      bool bEntier = pcl->wGetTypeMasque() == kTYPE_ENTIER;
      if (bEntier) {
        v = pcl->Lit<i32>();
      } else {
        bEntier = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(v, 0, &m_clErreur);
      }
      // The index is popped as soon as it is read, so the error paths below leave the same depth
      // as a successful jump.
      bDepileNiveau(1);
      const u32 n = nLitDMot(pclFrame);
      // The table is read whole before the jump (a table past the code is
      // damaged code).
      if (n > 0x3FFFFFFFu) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
        m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_SAUT_INDEXE);
        __bSignaleErreurNiveau3();
        return true;
      }
      const u8* pbyTable = pbyLitOctets(pclFrame, (static_cast<std::size_t>(n) + 1) * 4);
      if (!bEntier && !__bSignaleErreurNiveau3()) return true;
      // Indexes count from 1 and the table from 0. With N = 3, v = 2 gives entry 1, the four bytes
      // at offset 4, while v = 0, a negative v or v = 4 gives entry 3, the default. Testing v >= 1
      // first keeps a negative value from turning into a large unsigned one.
      const u32 nEntree = v >= 1 && static_cast<u32>(v) <= n ? static_cast<u32>(v) - 1 : n;
      i32 nOffset;
      // The entries lie in the byte stream with no promise of alignment, so the offset is copied
      // out instead of being read through an i32 pointer.
      std::memcpy(&nOffset, pbyTable + static_cast<std::size_t>(nEntree) * 4, 4);
      // Offsets start from the table itself, so 0 would make the machine execute the table as
      // code. It is reported as an index without a target, together with v and N.
      if (nOffset == 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SAUT_INDEXE, v, static_cast<int>(n));
        __bSignaleErreurNiveau3();
        return true;
      }
      // The jump starts from pbyTable and not from m_pbyCode, which by now stands after the last
      // entry.
      pclFrame->m_pbyCode = const_cast<u8*>(pbyTable) + nOffset;
      return true;
    }
    case SPECIAL_RESERVE_PILE: {
      const u32 n = nLitDMot(pclFrame);
      // One slot more than the operand is requested: an operand of 4 asks for 5.
      if (!__bAgranditPileNiveau(static_cast<int>(n) + 1)) __bSignaleErreurNiveau3();
      return true;
    }
    case SPECIAL_VALEUR_RETOUR: {
      // A return slot that exists but has masked type 0 is treated like a missing one, so an
      // untyped value is not pushed.
      if (m_pclValeurRetour == nullptr || m_pclValeurRetour->wGetTypeMasque() == 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PAS_DE_VALEUR_RETOUR);
        __bSignaleErreurNiveau3();
        return true;
      }
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      // The value is copied, which leaves m_pclValeurRetour in place for a later read.
      pcl->Copie(m_pclValeurRetour);
      return true;
    }
    case SPECIAL_ACTION_ERREUR:
    case SPECIAL_ACTION_EXCEPTION:
    case SPECIAL_ACTION_ERREUR_8:
    case SPECIAL_ACTION_EXCEPTION_8:
      // Four sub-operations share one routine: the first argument separates exception from error,
      // the second is 1 for the forms with 8-byte cells and 0 for those with 4-byte cells.
      __DeclareActionErreur(s == SPECIAL_ACTION_EXCEPTION || s == SPECIAL_ACTION_EXCEPTION_8,
                            s == SPECIAL_ACTION_ERREUR_8 || s == SPECIAL_ACTION_EXCEPTION_8 ? 1 : 0, true);
      return true;
    default:
      return false;
  }
}

// ---- The enumeration and combination instruction ----------------------------------------------

namespace {
constexpr int kLIEU_BOOLEEN = 112;
constexpr int kLIEU_REFERENCE = 114;
constexpr u16 kTYPE_ENUMERATION = 135;
constexpr u16 kTYPE_BOOLEEN = 1;

// The link of the running element's dynamic linker as an enumeration or a
// combination; null with the error filled (a link of the other kind is
// refused with a clear error instead of an empty report).
CLinkType* pclLienType(CCodeExec* pclFrame, u32 nLien, CXError* pclErreur) {
  // Each step from the frame to the linker may be null, and a null simply travels down to the
  // final test, since dynamic_cast of a null pointer yields null.
  CElementExecution* pclElement =
      pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr ? pclFrame->m_pclTraitement->clGetElementExecution()
                                                                  : nullptr;
  CDynamicLinker* pclLinker = pclElement != nullptr ? pclElement->pclGetDynamicLinker() : nullptr;
  CLinkBase* pclLien = pclLinker != nullptr ? pclLinker->__pclGetLink(static_cast<int>(nLien), pclErreur) : nullptr;
  auto* pclType = dynamic_cast<CLinkType*>(pclLien);
  // The general error is set only if the look-up left none, so that a more precise report from the
  // linker is kept.
  if (pclType == nullptr && pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    pclErreur->AddDebugMessagePrintf(L"UEL = %d", kLIEU_ENUMCOMBI);
  }
  return pclType;
}

// Only fills the error; raising it is left to the caller, which goes through __bErreurExecution.
bool bLienAutreGenre(CXError* pclErreur, u32 nLien) {
  // A link of the wrong kind: the code names a type it does not hold.
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  pclErreur->AddDebugMessagePrintf(L"UEL = %d (%u)", kLIEU_ENUMCOMBI, nLien);
  return false;
}
}  // namespace

// Reads its own sub-operation byte and the operands that follow. Cases 0, 1, 5 and 6 start from a
// link number and push one slot; cases 2, 3 and 4 work on slots already on the stack and leave
// one, none and one of them respectively.
void CVM::Inst_EnumCombi() {
  const u8 s = nLitOctet(m_pclCodeExec);
  CCodeExec* pclFrame = m_pclCodeExec;
  auto bPile = [&](int n) {
    if (nGetNbNiveaux() >= n) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_SPECIAL);
    __bSignaleErreurNiveau3();
    return false;
  };
  switch (s) {
    case 0:
    case 1: {
      // The value i of an enumeration, the option i of a combination.
      const u32 nLien = nLitDMot(pclFrame);
      CLinkType* pclType = pclLienType(pclFrame, nLien, &m_clErreur);
      if (pclType == nullptr) {
        if (s == 0) nLitDMot(pclFrame);
        __bErreurExecution(&m_clErreur);
        return;
      }
      if (s == 0) {
        CLinkEnumeration* pclEnum = pclType->vpclGetCLinkEnumeration();
        if (pclEnum == nullptr) {
          bLienAutreGenre(&m_clErreur, nLien);
          __bErreurExecution(&m_clErreur);
          return;
        }
        const u32 i = nLitDMot(pclFrame);
        CValeurEnumerationExec* pclValeur = pclEnum->pclGetValeur(static_cast<int>(i), &m_clErreur);
        if (pclValeur == nullptr) {
          __bErreurExecution(&m_clErreur);
          return;
        }
        CSLevel* pcl = m_pclSommetPile++;
        pcl->__Vide();
        // The slot is marked as not owning: the enumeration value comes from the link and must not
        // be released when the slot is. The combination object pushed further down is marked as
        // owned.
        pcl->SetTypeSimple(kTYPE_ENUMERATION, false);
        pcl->SetPointeur(pclValeur);
        return;
      }
      const u32 i = nLitDMot(pclFrame);
      CLinkCombinaison* pclCombi = pclType->vpclGetCLinkCombinaison();
      if (pclCombi == nullptr) {
        bLienAutreGenre(&m_clErreur, nLien);
        __bErreurExecution(&m_clErreur);
        return;
      }
      CObjetCombinaison* pclObjet = pclCombi->pclGetObjetCombinaison(static_cast<int>(i), &m_clErreur);
      if (pclObjet == nullptr) {
        __bErreurExecution(&m_clErreur);
        return;
      }
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->SetTypeSimple(kTYPE_COMBINAISON, true);
      pcl->SetPointeur(pclObjet);
      return;
    }
    case 2: {
      // Whether the options of the combination in S0 are set in S1.
      if (!bPile(2)) return;
      CSLevel* pclS0 = m_pclSommetPile - 1;
      if (pclS0->wGetTypeMasque() != kTYPE_COMBINAISON) {
        CConversionInvalide(pclS0, kTYPE_COMBINAISON).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_COMBINAISON));
        __bErreurExecution(&m_clErreur);
        return;
      }
      auto* pclOptions = static_cast<CObjetCombinaison*>(pclS0->pGetPointeur());
      // If S0 owns its object, that reference passes to clOptions; otherwise one is added. Either
      // way clOptions has a reference of its own, and the slot can then be cleared without being
      // purged.
      if (pclOptions != nullptr && !pclS0->bProprietaire()) pclOptions->vAddRef();
      const CManipuleCombinaison clOptions(pclOptions);
      pclS0->__Vide();
      --m_pclSommetPile;
      CSLevel* pclS1 = m_pclSommetPile - 1;
      // S1 may hold something other than a combination, so it is prepared and converted in place
      // if needed. S0 is already off the stack here, so a failure leaves S1 on top.
      if (pclS1->ePrepareValeur(0, this, &m_clErreur) == 0 ||
          (pclS1->wGetTypeMasque() != kTYPE_COMBINAISON && !pclS1->bConvertit(kTYPE_COMBINAISON, this, &m_clErreur))) {
        __bErreurExecution(&m_clErreur);
        return;
      }
      auto* pclValeur = static_cast<CObjetCombinaison*>(pclS1->pGetPointeur());
      // Unlike for S0, a reference is added even if the slot owns the object, because the slot is
      // purged below and gives up its own while clValeur is still alive.
      if (pclValeur != nullptr) pclValeur->vAddRef();
      const CManipuleCombinaison clValeur(pclValeur);
      const bool b = clValeur.bOptionActive(clOptions);
      if (pclS1->bProprietaire()) pclS1->Purge(this);
      pclS1->__Vide();
      pclS1->SetTypeSimple(kTYPE_BOOLEEN, false);
      // All eight bytes are zeroed before the one-byte boolean is written, so nothing of the
      // former pointer remains beside it.
      pclS1->Ecrit<u64>(0);
      pclS1->Ecrit<u8>(b ? 1 : 0);
      return;
    }
    case 3: {
      // S2 set or clear, S1 the combination changed in place, S0 the options.
      if (!bPile(3)) return;
      CModifieCombinaison clModification;
      // The order counts: the options from S0 and the set-or-clear choice from S2 must both be
      // ready before S1 is modified. The && chain stops at the first failure, so S1 is not touched
      // if either preparation fails.
      bool b = clModification.bPrepareCombinaison(m_pclSommetPile - 1, &m_clErreur) &&
               clModification.bPrepareModification(m_pclSommetPile - 3, &m_clErreur) &&
               (m_pclSommetPile - 2)->bModifieCombinaison(clModification, this, &m_clErreur);
      // A failure that left no error code is reported as a bad boolean in S2. The report reads
      // that slot, so it is built before the three levels are popped.
      if (!b && m_clErreur.nGetUserErrorCode() == 0) {
        CConversionInvalide(m_pclSommetPile - 3, kTYPE_BOOLEEN).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_BOOLEEN));
      }
      bDepileNiveau(3);
      if (!b) __bErreurExecution(&m_clErreur);
      return;
    }
    case 4: {
      // A filter of options over S1's object.
      if (!bPile(2)) return;
      CSLevel* pclS1 = m_pclSommetPile - 2;
      if (pclS1->wGetType() != CTypeCommun::kTYPE_OBJET) {
        CConversionInvalide(pclS1, CTypeCommun::kTYPE_OBJET).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_REFERENCE));
        __bErreurExecution(&m_clErreur);
        return;
      }
      auto* pclCible = static_cast<CGeneriqueObjet*>(pclS1->pGetPointeur());
      // The filter needs its own reference to the target. An owning slot hands over the one it
      // has, which is why S1 is later cleared and not purged; for a non-owning slot one is added.
      if (pclCible != nullptr && !pclS1->bProprietaire()) pclCible->vAddRef();
      auto* pclFiltre = new CFiltreOption(pclCible);
      // S0 is read here, so it can be popped only afterwards. The filter replaces the target in S1
      // even when this fails; the slot then owns it, and the error is raised last.
      const bool b = pclFiltre->bPrepareCombinaison(m_pclSommetPile - 1, &m_clErreur);
      bDepileNiveau(1);
      pclS1->__Vide();
      pclS1->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
      pclS1->SetPointeur(pclFiltre);
      if (!b) __bErreurExecution(&m_clErreur);
      return;
    }
    case 5:
    case 6: {
      // The type definition of the link's enumeration or combination.
      const u32 nLien = nLitDMot(pclFrame);
      CLinkType* pclType = pclLienType(pclFrame, nLien, &m_clErreur);
      CEnumerationCombinaisonExec* pclDefinition = nullptr;
      if (pclType != nullptr) {
        if (s == 5) {
          pclDefinition = pclType->vpclGetCEnumerationExec();
        } else {
          pclDefinition = pclType->vpclGetCCombinaisonExec();
        }
        // Reached only with a link that was found, so the error set by pclLienType for a missing
        // one is not overwritten.
        if (pclDefinition == nullptr) bLienAutreGenre(&m_clErreur, nLien);
      }
      IObjetComposante* pi = pclDefinition != nullptr ? pclDefinition->pclAlloueDefinitionType() : nullptr;
      if (pi == nullptr) {
        if (m_clErreur.nGetUserErrorCode() == 0) bLienAutreGenre(&m_clErreur, nLien);
        __bErreurExecution(&m_clErreur);
        return;
      }
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->EmpileObjetComposante(pi);
      // Gives back the reference obtained from the allocation, once the slot has received the
      // object.
      pi->vRelease();
      return;
    }
    default:
      __bSignaleCodeTropRecent(kLIEU_ENUMCOMBI);
      return;
  }
}

// ---- Trivial instructions ---------------------------------------------------------------------

void CVM::Inst_NOP() {}
void CVM::Inst_INT3() {}
// The marker's one-byte operand is read and dropped, so that the next opcode is read from the
// right place.
void CVM::Inst_DBGInst() { nLitOctet(m_pclCodeExec); }
void CVM::Inst_Leave() { QuitteRun(); }
void CVM::Inst_VReturn() { QuitteRun(); }
void CVM::Inst_C10_ErreurCompil() {
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ERREUR_COMPILATION);
  __bSignaleErreurNiveau3();
}

// Fills the error and raises it as well, so callers only have to return.
bool CVM::__bSignaleParamNomInvalide() {
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PARAM_NOM_INVALIDE);
  return __bSignaleErreurNiveau3();
}

// Receives only 0x57 to 0x5C from the dispatcher. Each case reads all its operands before checking
// the stack, so the code pointer is past the instruction even when an error is reported.
void CVM::__SpecialParamNom(u8 s) {
  CCodeExec* pclFrame = m_pclCodeExec;
  const int nNiveaux = nGetNbNiveaux();
  switch (s) {
    case SPECIAL_PACK_NOMME: {
      // The c positional slots that end at the top become one pack slot.
      int c = nLitOctet(pclFrame);
      const int m = nLitOctet(pclFrame);
      // Checked before c is subtracted from the stack pointer, which would otherwise go below the
      // first slot.
      if (c > nNiveaux) {
        __bSignaleParamNomInvalide();
        return;
      }
      // With c = 0 there is nothing to prepare, and S0 may not exist.
      if (c > 0) __bPreparePile(m_pclSommetPile - 1, c);
      CSLevel* pclPremier = m_pclSommetPile - c;
      // The pack is built from the slots before the first of them is retyped to hold it. With a
      // depth of 5, c = 3 leaves a depth of 3 with the pack on top; c = 0 uses the first free slot
      // and the depth becomes 6.
      auto* pclPack = new CParamNomPile(pclPremier, c, m);
      m_pclSommetPile = pclPremier + 1;
      pclPremier->SetTypeSimple(CParamNomPile::kTYPE_NIVEAU, true);
      pclPremier->SetPointeur(pclPack);
      return;
    }
    case SPECIAL_VALEUR_NOMMEE: {
      // The top slot into entry j of the pack below it. A value is never a
      // pack: damaged code that names one (a copy of the pack itself) would
      // make the pack hold itself and never end.
      const u8 j = nLitOctet(pclFrame);
      const auto* pszNomStandard = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      CSLevel* pclValeur = m_pclSommetPile - 1;
      CSLevel* pclNiveauPack = pclValeur - 1;
      // The depth test has to stay first: it short-circuits the others, which read two slots. The
      // null test likewise protects the call that gives the number of entries.
      if (nNiveaux < 2 || pclNiveauPack->wGetTypeMasque() != CParamNomPile::kTYPE_NIVEAU ||
          pclValeur->wGetTypeMasque() == CParamNomPile::kTYPE_NIVEAU ||
          pclNiveauPack->pGetPointeur() == nullptr ||
          j >= static_cast<CParamNomPile*>(pclNiveauPack->pGetPointeur())->nGetNbNomme()) {
        __bSignaleParamNomInvalide();
        return;
      }
      STParamNom& st = static_cast<CParamNomPile*>(pclNiveauPack->pGetPointeur())->stGetNomme(j);
      // Entry j may already hold a value, when the same entry is filled twice; an owned one is
      // purged before the new value takes its place.
      if (st.clNiveau.bProprietaire()) st.clNiveau.Purge(this);
      st.clNiveau.__Vide();
      st.clNiveau.Take(pclValeur);
      st.pszNom = pszNom;
      st.pszNomStandard = pszNomStandard;
      --m_pclSommetPile;
      return;
    }
    case SPECIAL_PACK_DYNAMIQUE: {
      const u32 k = nLitDMot(pclFrame);
      std::unique_ptr<CParamNomDynamique> pclCollection =
          pclFrame->pclGetParamNomDynamiqueUtilisation(static_cast<int>(k));
      if (pclCollection == nullptr) return;
      // The count on top, the c positional slots below it.
      CSLevel* pclCompte = m_pclSommetPile - 1;
      // A missing count or one that is not an integer becomes -1, so the single range test below
      // refuses it along with negative counts.
      const i32 c = nNiveaux >= 1 && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : -1;
      if (c < 0 || c > nNiveaux - 1) {
        __bSignaleParamNomInvalide();
        return;
      }
      --m_pclSommetPile;  // the count (an integer owns nothing)
      CSLevel* pclPremier = m_pclSommetPile - c;
      auto* pclPack = new CParamNomPile(pclPremier, c, pclCollection.get());
      // The pack and a new count replace the c slots and the old count. From a depth of 4 with a
      // count of 2, slot 0 is untouched, slot 1 becomes the pack and slot 2 the integer 1, since
      // the pack now stands for one positional slot; the depth is 3.
      m_pclSommetPile = pclPremier + 2;
      pclPremier->SetTypeSimple(CParamNomPile::kTYPE_NIVEAU, true);
      pclPremier->SetPointeur(pclPack);
      pclPremier[1].SetTypeSimple(8, false);
      pclPremier[1].Ecrit<i32>(1);
      return;
    }
    // The three remaining sub-operations have the same operands: the collection number k, then the
    // standard name and the name. 0x5C takes nothing from the stack, so it alone is accepted with
    // no slot present.
    default: {
      const u32 k = nLitDMot(pclFrame);
      const auto* pszNomStandard = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      CParamNomDynamique* pclCollection = pclFrame->pclGetParamNomDynamiqueAjout(static_cast<int>(k));
      if (pclCollection == nullptr || (s != SPECIAL_OBJET_DYNAMIQUE && nNiveaux < 1)) {
        __bSignaleParamNomInvalide();
        return;
      }
      if (s == SPECIAL_OBJET_DYNAMIQUE) {
        CSLevel* pcl = m_pclSommetPile++;
        pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
        pcl->SetPointeur(static_cast<CGeneriqueObjet*>(new CObjetParamNom(pclFrame, static_cast<int>(k), pszNom,
                                                                          pszNomStandard)));
        return;
      }
      CSLevel* pclValeur = m_pclSommetPile - 1;
      if (s == SPECIAL_AFFECTE_DYNAMIQUE) {
        pclCollection->AffecteParametre(pszNom, pszNomStandard, pclValeur, this);
        // After an assignment the slot is cleared and dropped without a purge, whereas after a
        // copy the original is still on the stack and is popped normally.
        pclValeur->__Vide();
        --m_pclSommetPile;
      } else {
        pclCollection->CopieParametre(pszNom, pszNomStandard, pclValeur, this);
        bDepileNiveau(1);
      }
      return;
    }
  }
}

}  // namespace vj
