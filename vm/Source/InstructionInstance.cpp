// Instruction handlers: the dynamic instances (an array, a structure or a
// class instance made at run time and pushed). Operands after the opcode:
//   u16 type word, then by the type word:
//   34 array      u8 dimension count | u32 m | m bytes of a type element
//   36 structure  u32 n | n bytes of a structure description
//   37 class      [cell standard name (newest form)] | cell class name
//   74 stack      nothing (the class or its name on the stack)
//   4133          as 37, then u32 allocation parameter
// The oldest form has 4-byte cells and refuses 74 and 4133.
#include <cstring>

#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr u16 kTYPE_TABLEAU = 34;
constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_CLASSE = 37;
constexpr u16 kTYPE_PILE = 74;
constexpr u16 kTYPE_CLASSE_PARAMETRE = 4133;
constexpr int kLIEU_TYPE = 15;
constexpr int kLIEU_TYPE_C10 = 14;
constexpr u32 kPARAMETRE_AUCUN = 0xFFFFFFFFu;

enum EForme : int { FORME_STD = 0, FORME_C18 = 1, FORME_C10 = 2 };

const wchar_t* pszLitNom(CCodeExec* pclFrame, int eForme) {
  if (eForme == FORME_C10) {
    const u8* pby = pbyLitOctets(pclFrame, 4);
    return static_cast<const wchar_t*>(pclFrame->m_pclTraitement->pvGetCellule(pby));
  }
  if (eForme == FORME_STD) pLitCellule(pclFrame);  // the standard form: the lookup makes its own
  return static_cast<const wchar_t*>(pLitCellule(pclFrame));
}
}  // namespace

void CVM::__CreeInstanceDynamiqueClasse(const wchar_t* pszNom, CKLCommunClass* pclClasse, u32 nParametre) {
  (void)nParametre;  // handed to the class's allocation, which takes none here
  if (pclClasse == nullptr) {
    CContexteExecution* pclContexte = pclGetContexteExecution();
    if (pclContexte != nullptr) pclClasse = pclContexte->pclGetClasse(pszNom, this, &m_clErreur);
    if (pclClasse == nullptr) {
      if (m_clErreur.nGetUserErrorCode() == 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom != nullptr ? pszNom : L"");
      }
      __bSignaleErreurNiveau3();
      return;
    }
  }
  auto* pclKL = dynamic_cast<CKLClass*>(pclClasse);
  CInstanceClasse* pclInstance = pclKL != nullptr ? pclAlloueInstanceClasse(pclKL) : nullptr;
  if (pclInstance == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom != nullptr ? pszNom : L"");
    }
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile++;
  pcl->__Vide();
  pcl->EmpileObjetUtilisateur(pclInstance, pclKL->pclGetManipulateur());
  // The creation's references go: the slot is the only holder.
  CKLClass::s_bLibereInstance(pclInstance, 0, this);
}

void CVM::__InstanceDynamique(int eForme) {
  const u16 w = nLitMot(m_pclCodeExec);
  switch (w) {
    case kTYPE_TABLEAU:
      __CreeInstanceDynamiqueTableau();
      return;
    case kTYPE_STRUCTURE:
      __CreeInstanceDynamiqueStructure();
      return;
    case kTYPE_CLASSE:
      __CreeInstanceDynamiqueClasse(pszLitNom(m_pclCodeExec, eForme), nullptr, kPARAMETRE_AUCUN);
      return;
    case kTYPE_CLASSE_PARAMETRE:
      if (eForme != FORME_C10) {
        const wchar_t* pszNom = pszLitNom(m_pclCodeExec, eForme);
        const u32 nParametre = nLitDMot(m_pclCodeExec);
        __CreeInstanceDynamiqueClasse(pszNom, nullptr, nParametre);
        return;
      }
      break;
    case kTYPE_PILE:
      if (eForme != FORME_C10) {
        if (nGetNbNiveaux() < 1) {
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
          m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_TYPE);
          __bSignaleErreurNiveau3();
          return;
        }
        __CreeInstanceDynamiquePile();
        return;
      }
      break;
    default:
      break;
  }
  __bSignaleCodeTropRecent(eForme == FORME_C10 ? kLIEU_TYPE_C10 : kLIEU_TYPE);
}

void CVM::Inst_InstanceDynamiqueStd() { __InstanceDynamique(FORME_STD); }
void CVM::Inst_C18_InstanceDynamique() { __InstanceDynamique(FORME_C18); }
void CVM::Inst_C10_InstanceDynamique32() { __InstanceDynamique(FORME_C10); }

}  // namespace vj
