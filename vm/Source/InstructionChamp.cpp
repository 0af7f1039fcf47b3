// Instruction handlers: what lives outside the running treatment. Each
// pushes a reference slot to the object it finds (or replaces the slot it
// consumed), unless it fuses with the instruction that follows.
//   FindCtrl              | name -> a reference to the control (a reference
//                           on top is left as it is)
//   FindCtrlUnique        k, name | -> the control found with search kind k
//   C10_FindCtrlByName32_9 name | -> the control (kind 2), or the parent of
//                           the running object for a name beginning with "."
//   FindVarCol n          | -> variable n of the frame's procedure collection
//   FindVarFen n          | -> variable n of the window context's globals
//   FindWinVarFen n       | window -> its global variable n, in that slot
//   FindVarFenInt name    | window -> its global variable of that name
//   FindVarLib c, v       | -> variable v of component c (or the next
//                           push, store, increment or decrement done on it)
//   BeforeCompoCall comp  | -> nothing: the component of the next call
//   BeforeCompoCallElem comp, elem | -> a reference to the element of the
//                           component, which becomes the next call's
// Every failure raises a level-2 error to level 3 and reports it.
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CGestVar.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_PILE_CHAMP = 0x1A41;  // fewer slots than the instruction uses
constexpr int kLIEU_VARIABLE_HORS_TABLE = 0x1A42;  // a variable number beyond the table
constexpr int kCHERCHE_CHAMP_CODE = 2;    // a control that runs code of its own
constexpr int kCHERCHE_PARENT = 3;        // the parent of the running object

void RemplitReference(CSLevel* pcl, CGeneriqueObjet* pclObjet) {
  pcl->__Vide();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pcl->SetPointeur(pclObjet);
}
}  // namespace

// ---- Controls ---------------------------------------------------------------------------------------

void CVM::Inst_FindCtrl() {
  if (nGetNbNiveaux() < 1) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_CHAMP);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() == CTypeCommun::kTYPE_OBJET) return;
  CXYString<wchar_t> sNom;
  if (!pcl->bGetStringConversion(sNom, 0, nullptr, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  const wchar_t* pszNom = sNom.pszGet() != nullptr ? sNom.pszGet() : L"";
  CXPtr_vRelease<CGeneriqueObjet> clChamp;
  const int e = veGetChamp(clChamp, pszNom, 0);
  if (e != 0 || !clChamp) {
    // The control does not exist (2: the search filled the error itself).
    if (e != 2) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, pszNom);
    __bSignaleErreurNiveau3();
    return;
  }
  if (pcl->bProprietaire()) pcl->Purge(this);
  RemplitReference(pcl, clChamp.pDetache());
}

void CVM::Inst_FindCtrlUnique() {
  const int k = nLitOctet(m_pclCodeExec);
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  if (!__bChercheEtEmpileChamp(pszNom != nullptr ? pszNom : L"", k)) __bSignaleErreurNiveau3();
}

void CVM::Inst_C10_FindCtrlUnique32() { Inst_FindCtrlUnique(); }

void CVM::Inst_C10_FindCtrlByName32_9() {
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  if (pszNom == nullptr) pszNom = L"";
  const int k = pszNom[0] == L'.' ? kCHERCHE_PARENT : kCHERCHE_CHAMP_CODE;
  if (!__bChercheEtEmpileChamp(pszNom, k)) __bSignaleErreurNiveau3();
}

// ---- Globals of collections and windows ---------------------------------------------------------

// Variable n of a table of variables, declared (state 4), pushed as a
// reference; false with 1084 before the declaration, damaged code for a
// number beyond the table.
bool CVM::__bEmpileVariableGestVar(CGestVar* pclGestVar, int n) {
  if (pclGestVar == nullptr || pclGestVar->nGetEtat() != CGestVar::ETAT_DECLARE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLES_NON_DECLAREES);
    return false;
  }
  CGeneriqueObjet* pcl = pclGestVar->pclGetVariable(n);
  if (pcl == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_VARIABLE_HORS_TABLE);
    return false;
  }
  pcl->vAddRef();
  RemplitReference(m_pclSommetPile++, pcl);
  return true;
}

void CVM::Inst_FindVarCol() {
  const int n = nLitMot(m_pclCodeExec);
  CGestVar* pclGestVar = m_pclCodeExec->vpclGetGestVarCol(&m_clErreur);
  if (!__bEmpileVariableGestVar(pclGestVar, n)) __bSignaleErreurNiveau3();
}

void CVM::Inst_FindVarFen() {
  const int n = nLitMot(m_pclCodeExec);
  if (!__bEmpileVariableGestVar(m_pclGestVar, n)) __bSignaleErreurNiveau3();
}

void CVM::Inst_FindWinVarFen() {
  const int n = nLitMot(m_pclCodeExec);
  if (nGetNbNiveaux() < 1) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_CHAMP);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  CGeneriqueObjet* pclVariable = __piGetVarFen(pcl->pclCreeObjet(), n, nullptr);
  if (pclVariable == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  if (pcl->bProprietaire()) pcl->Purge(this);
  RemplitReference(pcl, pclVariable);
}

void CVM::Inst_FindVarFenIntStd() {
  pLitCellule(m_pclCodeExec);  // the standard form: the name makes its own
  Inst_C17_FindVarFenInt();
}

void CVM::Inst_C17_FindVarFenInt() {
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  __FindVarFenInt(clNom);
}

void CVM::Inst_C10_FindVarFenInt32() { Inst_C17_FindVarFenInt(); }

// ---- Variables of components ---------------------------------------------------------------------

void CVM::Inst_FindVarLib() {
  const int c = nLitOctet(m_pclCodeExec);
  const int v = nLitMot(m_pclCodeExec);
  pbyLitOctets(m_pclCodeExec, 2);  // not read
  const u8 nSuivant =
      m_pclCodeExec->m_pbyCode < m_pclCodeExec->m_pbyFinCode ? *m_pclCodeExec->m_pbyCode : 0;
  bool b = true;
  switch (nSuivant) {
    case 0x24:  // PushVar: the value into the free slot
    case 0x25:  // StoVar: the top assigned, then popped
    case 0x26:  // IncVar
    case 0x27: {  // DecVar
      ++m_pclCodeExec->m_pbyCode;
      auto* pclVariable = new CVariableComposante(c, v, -1);
      switch (nSuivant) {
        case 0x24: {
          CSLevel* pcl = m_pclSommetPile;
          pcl->__Vide();
          b = pclVariable->vbEmpile(pcl, this, &m_clErreur, 0);
          if (b) ++m_pclSommetPile;
          break;
        }
        case 0x25:
          if (nGetNbNiveaux() < 1) {
            m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
            m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_CHAMP);
            b = false;
            break;
          }
          b = pclVariable->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
          bDepileNiveau(1);
          break;
        case 0x26: b = pclVariable->vbIncremente(this, &m_clErreur); break;
        default: b = pclVariable->vbDecremente(this, &m_clErreur); break;
      }
      pclVariable->vRelease();
      break;
    }
    default: {
      CGeneriqueObjet* pcl = __vpclCreeVariableComposante(c, v);
      if (pcl == nullptr) {
        b = false;
      } else {
        RemplitReference(m_pclSommetPile++, pcl);
      }
      break;
    }
  }
  if (!b) __bSignaleErreurNiveau3();
}

// ---- Calls into other components -----------------------------------------------------------------

void CVM::Inst_BeforeCompoCall() {
  const auto* pszComposant = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  __BeforeCompoCall(pszComposant != nullptr ? pszComposant : L"", nullptr);
}

void CVM::Inst_C10_BeforeCompoCall32() { Inst_BeforeCompoCall(); }

void CVM::Inst_BeforeCompoCallElem() {
  const auto* pszComposant = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const auto* pszElement = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  __BeforeCompoCall(pszComposant != nullptr ? pszComposant : L"", pszElement);
}

void CVM::Inst_C10_BeforeCompoCallElem32() { Inst_BeforeCompoCallElem(); }

}  // namespace vj
