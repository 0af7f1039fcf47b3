// Sub-operations of the special instruction that reach outside the value
// stack: the host's pending action and callback, native callbacks, deferred
// runs, assertion blocks, declared associative arrays, property accessors
// (of the instance register and of classes through the procedure-call
// table) and the checked copy of class instances.
//
//   0x00 / 0x01            S0 as text to the host (0x01 then calls it back)
//   0x02 C4 / 0x10 C       a native callback of the named procedure
//   0x0B / 0x0C Q id, D n  a deferred run (level 2 without instance / level
//                          0 with the frame's bound instance)
//   0x0E / 0x46 D offset   assertion blocks
//   0x18                   copy check of the register's instance into S0's
//   0x24 / 0x26 W n        variable n initialised, its associative array
//   0x25 / 0x27 W i        local i initialised, its associative array
//   0x36 / 0x37            getter / setter of the register's property
//   0x47 / 0x48            the same, the name in two cells
//   0x39 / 0x3A            class property through the 24-byte call table
//   0x3E / 0x3F            class property through the 40-byte call table
#include <cstring>

#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/STAppelProcedure.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeCallBack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CGestVar.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_PILE_SPECIALE_OBJET = 0x1A44;  // fewer slots than the sub-operation uses
constexpr u16 kTYPE_ENTIER_SYSTEME = 14;  // an unsigned pointer-sized integer
constexpr u32 kLANCEMENT_ASSERTION_MACHINE = 0x40;  // launch mode: assertions only where the machine asks
constexpr u32 kLANCEMENT_TEST = 0x100;              // launch mode: run under tests
constexpr int kLISTE_DIFFERE_INITIALISATION = 2;
constexpr int kLISTE_DIFFERE_TRAITEMENT = 0;
constexpr std::size_t kOCTETS_NON_LUS_PROPRIETE = 24;
}  // namespace

bool CVM::__bAssertionActive() const {
  const bool bActive = CMainVM::ms_bAssertActifExterne.load() || CMainVM::ms_bAssertActifInterne.load();
  if (!bActive || !CMainVM::ms_bAssertAutorise.load()) return false;
  const u32 nMode = gpclMainVM != nullptr ? gpclMainVM->m_nModeLancement : 0;
  return (nMode & kLANCEMENT_ASSERTION_MACHINE) == 0 || m_bAssertion != 0;
}

bool CVM::__bInstructionSpecialeObjet(u8 s) {
  CCodeExec* pclFrame = m_pclCodeExec;
  auto bPile = [&](int n) {
    if (nGetNbNiveaux() >= n) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_SPECIALE_OBJET);
    __bSignaleErreurNiveau3();
    return false;
  };
  switch (s) {
    case 0x00:
    case 0x01: {
      // S0 as a wide text to the host (null: an empty text).
      if (!bPile(1)) return true;
      CSLevel* pcl = m_pclSommetPile - 1;
      CXYString<wchar_t> str;
      if (pcl->wGetType() != 0 && !pcl->bGetStringConversion(str, 0, nullptr, &m_clErreur)) {
        const bool bSuite = s == 0x00 ? __bSignaleErreurNiveau3() : __bErreurExecution(&m_clErreur);
        if (bSuite) bDepileNiveau(1);
        return true;
      }
      __KLEStockeAction(str.pszGet() != nullptr ? str.pszGet() : L"");
      if (s == 0x01) __KLECallbackExterne();
      bDepileNiveau(1);
      return true;
    }
    case 0x02:
    case 0x10: {
      const wchar_t* pszNom = nullptr;
      if (s == 0x10) {
        pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      } else {
        // A 4-byte cell: only treatments whose cells are 4 bytes wide hold one.
        const u8* pby = pbyLitOctets(pclFrame, 4);
        if (pclFrame->m_pclTraitement->nTailleCellule() != 4) {
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
          __bSignaleErreurNiveau3();
          return true;
        }
        pszNom = static_cast<const wchar_t*>(pclFrame->m_pclTraitement->pvGetCellule(pby));
      }
      // The routine reports a procedure it cannot find; 0 is pushed then.
      CCodeCallBack* pclCallBack = __nCreeCallBack(pszNom != nullptr ? pszNom : L"");
      // The entry address is pointer-sized here: an unsigned system
      // integer, never cut to 32 bits.
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      pcl->SetTypeSimple(kTYPE_ENTIER_SYSTEME, false);
      pcl->Ecrit<std::uintptr_t>(
          reinterpret_cast<std::uintptr_t>(pclCallBack != nullptr ? pclCallBack->pGetAdresse() : nullptr));
      return true;
    }
    case 0x0B:
    case 0x0C: {
      // A deferred run of a treatment of the element.
      const u64 nId = Lit<u64>(pclFrame);
      const u32 nTraitement = nLitDMot(pclFrame);
      CInfoProchainAppel clInfo;
      CCodeInfo* pclInfo = __pclGetInfoTraitementMono(nId, nTraitement, clInfo, &m_clErreur);
      if (pclInfo == nullptr) {
        if (m_clErreur.nGetUserErrorCode() == 0) {
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, L"");
        }
        __bSignaleErreurNiveau3();
        return true;
      }
      const CManipuleInstance* pclInstance = s == 0x0C && pclFrame != nullptr ? &pclFrame->m_clInstance : nullptr;
      const int nListe = s == 0x0B ? kLISTE_DIFFERE_INITIALISATION : kLISTE_DIFFERE_TRAITEMENT;
      if (!__AjouteTraitementDiffere(pclInstance, pclInfo, 0, nListe, 0, this)) __bSignaleErreurNiveau3();
      return true;
    }
    case 0x0E:
    case 0x46: {
      // Assertion blocks: the code that follows runs when the condition
      // holds, else it is jumped over.
      const i32 nSaut = nLitSaut(pclFrame);
      bool bExecute = __bAssertionActive();
      if (s == 0x46 && !bExecute) {
        const u32 nMode = gpclMainVM != nullptr ? gpclMainVM->m_nModeLancement : 0;
        bExecute = (nMode & kLANCEMENT_TEST) != 0 || CComposanteVM::s_bTraitementErreurTest();
      }
      if (!bExecute) pclFrame->m_pbyCode += nSaut;
      return true;
    }
    case 0x18: {
      // May the register's instance be copied into the instance S0
      // designates (S0 stays)?
      CManipuleInstance clHolder;
      __PrendManipuleInstance(clHolder);
      if (!bPile(1)) {
        clHolder.bLibereReferenceInstance(this);
        return true;
      }
      CSLevel* pcl = m_pclSommetPile - 1;
      // Only a slot of an instance holds an instance and its manipulator;
      // the bytes of any other value are no addresses.
      const u16 wDestination = pcl->wGetTypeMasque();
      const bool bInstance = wDestination == 37 || wDestination == CTypeCommun::kTYPE_INSTANCE_DYN ||
                             wDestination == CTypeCommun::kTYPE_INSTANCE_PTR;
      auto* pclDestination = bInstance ? static_cast<CInstanceClasse*>(pcl->pGetPointeur()) : nullptr;
      auto* pclManipDestination = bInstance ? static_cast<CKLManipClass*>(pcl->Lit<void*>(sizeof(void*))) : nullptr;
      bool b = false;
      if (pclDestination == nullptr) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
      } else {
        b = CKLClass::s_eVerifieCopieInstanceClasse(pclDestination, pclManipDestination, clHolder.pclGetInstance(),
                                                    clHolder.pclGetManipulateur(), this, &m_clErreur,
                                                    nullptr) == CKLClass::COPIE_FAITE;
      }
      clHolder.bLibereReferenceInstance(this);
      if (!b) __bSignaleErreurNiveau3();
      return true;
    }
    case 0x24:
    case 0x26: {
      // A variable of the element, then its associative array.
      const u16 n = nLitMot(pclFrame);
      CVariable* pclVariable = __pclInitialiseVariable(n, 0, nullptr);
      if (!__bAlloueTableauAssociatif(pclVariable, s == 0x26 ? 1 : 0)) __bErreurExecution(&m_clErreur);
      return true;
    }
    case 0x25:
    case 0x27: {
      // A local, then its associative array.
      const u16 i = nLitMot(pclFrame);
      CGeneriqueObjet* pcl = __pclGetVariableLocale(i);
      if (pcl == nullptr) return true;
      CVariable* pclVariable = nullptr;
      if (pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE &&
          static_cast<CVariable*>(pcl)->nInitVariable(0, nullptr, this) != CVariable::INIT_ECHEC) {
        pclVariable = static_cast<CVariable*>(pcl);
      }
      if (!__bAlloueTableauAssociatif(pclVariable, s == 0x27 ? 1 : 0)) __bErreurExecution(&m_clErreur);
      return true;
    }
    case 0x36:
    case 0x37:
    case 0x47:
    case 0x48: {
      // The accessor of a property of the register's instance.
      const wchar_t* pszStandard = nullptr;
      if (s >= 0x47) pszStandard = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      pbyLitOctets(pclFrame, kOCTETS_NON_LUS_PROPRIETE);
      CManipuleInstance clHolder;
      __PrendManipuleInstance(clHolder);
      const u32 nOptions = nLitDMot(pclFrame);
      const bool bGetter = s == 0x36 || s == 0x47;
      const CNomStandardPile clNom(pszNom != nullptr ? pszNom : (pszStandard != nullptr ? pszStandard : L""));
      const CCodeInfo* pclInfo = clHolder.pclPrepareAppelPropriete(
          clNom, bGetter ? kGENRE_TRAITEMENT_GETTER : kGENRE_TRAITEMENT_SETTER, (nOptions & 1) != 0 ? 1 : 0,
          &m_clErreur);
      bool b = false;
      if (pclInfo != nullptr) {
        b = bGetter ? bAppelGetter(clNom.pszGetNom(), &clHolder, nullptr, pclInfo, nOptions)
                    : bAppelSetter(clNom.pszGetNom(), &clHolder, nullptr, pclInfo, nOptions);
      }
      clHolder.bLibereReferenceInstance(this);
      if (!b) __bSignaleErreurNiveau3();
      return true;
    }
    case 0x39:
    case 0x3A:
    case 0x3E:
    case 0x3F:
      __ProprieteClasseTableAppel(s);
      return true;
    case 0x52:
    case 0x53:
    case 0x54: {
      // The associated objects of the frame's bound instance: the single
      // one, their array, their number. The slot is pushed even when the
      // first is reported.
      CSLevel* pcl = m_pclSommetPile++;
      pcl->__Vide();
      if (pclFrame == nullptr) {
        pcl->SetTypeSimple(0, false);
        return true;
      }
      if (s == 0x53) {
        pclFrame->m_clInstance.EmpileObjetAssocieTableau(pcl, this);
      } else if (s == 0x54) {
        pclFrame->m_clInstance.EmpileObjetAssocieOccurrence(pcl);
      } else if (!pclFrame->m_clInstance.bEmpileObjetAssocie(0, ObjetAssocie::UNICITE_SEUL, pcl, &m_clErreur)) {
        pcl->SetTypeSimple(0, false);
        __bErreurExecution(&m_clErreur);
      }
      return true;
    }
    case 0x55: {
      // S0 (an index from 1) becomes that associated object.
      if (!bPile(1)) return true;
      CSLevel* pcl = m_pclSommetPile - 1;
      if (pcl->wGetTypeMasque() != 8 && !pcl->bConvertit(8, this, &m_clErreur)) {
        __bErreurExecution(&m_clErreur);
        return true;
      }
      const i32 n = pcl->Lit<i32>();
      pcl->__Vide();
      if (pclFrame == nullptr || !pclFrame->m_clInstance.bEmpileObjetAssocie(n - 1, ObjetAssocie::UNICITE_AUCUNE, pcl, &m_clErreur)) {
        pcl->SetTypeSimple(0, false);
        if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SANS_OBJET_ASSOCIE);
        __bErreurExecution(&m_clErreur);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vj
