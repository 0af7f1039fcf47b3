// The machine's side of classes: the constructors and destructors of an
// instance and the accessors of a class's properties (getters and
// setters), each run as a call of a procedure of the class's code in the
// context of the component that declares the class.
#include "util/errors/CXError.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/STAppelProcedure.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CTypeCommun.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLStructure.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/ICDefinitionType.h"
#include "include/IObjetComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kAPPEL_SETTER = 0x20000000;  // bit 29 of a setter's call
constexpr unsigned int kSYNTAXE_CHOISIE = 0xFFFFFFFFu;  // the overload chosen from the stack

// Damaged code: a constructor of a base class that the class lacks.
constexpr int kLIEU_CLASSE_BASE = 0x1A07;

// The class the handle points at (its class node).
CKLClass* pclClasseDe(const CManipuleInstance* pcl) {
  if (pcl == nullptr) return nullptr;
  if (pcl->pclGetManipulateur() != nullptr) return pcl->pclGetManipulateur()->pclGetClasse();
  return pcl->pclGetInstance() != nullptr ? pcl->pclGetInstance()->pclGetClasse() : nullptr;
}

// The component context of a class, for the time of a call: set when it is
// not the machine's own context, put back after.
class CContexteClasse {
 public:
  CContexteClasse(CVM* pclVM, CContexteExecution* pclContexte)
      : m_pclVM(pclVM), m_pclAvant(pclVM->pclGetContexteComposant()) {
    if (pclContexte != nullptr && pclContexte != pclVM->pclGetContexteExecution()) {
      pclVM->SetContexteComposant(pclContexte);
    }
  }
  ~CContexteClasse() { m_pclVM->SetContexteComposant(m_pclAvant); }
  CContexteClasse(const CContexteClasse&) = delete;
  CContexteClasse& operator=(const CContexteClasse&) = delete;

 private:
  CVM* m_pclVM;
  CContexteExecution* m_pclAvant;
};

// The answer of an accessor's run: a run without code is the accessor's
// own error (with its name), unavailable code the machine's.
bool bResultatAccesseur(int e, CXError& clErreur, unsigned int nErreurSansCode, const wchar_t* pszNom) {
  switch (e) {
    case RESULTATCODE_EXECUTE:
      return true;
    case RESULTATCODE_SANS_CODE:
      clErreur.SetUserError(&gstMyModuleInfo0, nErreurSansCode, pszNom);
      return false;
    case RESULTATCODE_INDISPONIBLE:
      clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
      return false;
    default:
      return false;
  }
}

}  // namespace

// ---- Constructors

bool CVM::__bAppelConstructeur(CManipuleInstance* pclInstance, int nClasseBase, unsigned int nSyntaxe) {
  // What is not a class instance (a native object): its own home.
  if (pclInstance == nullptr || pclInstance->eGetGenre() != CManipuleInstance::GENRE_INSTANCE) {
    CManipuleInstance clAucune;
    return gpclServicesValeur->vbAppelConstructeur(pclInstance != nullptr ? *pclInstance : clAucune, nClasseBase,
                                                   nSyntaxe, this, &m_clErreur);
  }
  // 1. The class level: a base by its number, or the instance's own.
  CKLClass* pclClasse = pclClasseDe(pclInstance);
  if (nClasseBase >= 0) {
    CKLClass* pclBase = pclClasse != nullptr && nClasseBase < pclClasse->vnGetNbClasseBase()
                            ? pclClasse->vpclGetClasseBase(nClasseBase)
                            : nullptr;
    if (pclBase == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_CLASSE_BASE);
      m_clErreur.AddDebugMessagePrintf(L"%d", nClasseBase);
      return false;
    }
    pclInstance->MoveToClass(pclBase, 0, 0);
    pclClasse = pclBase;
  }
  CCodeInfo* pclInfo = pclClasse != nullptr ? pclClasse->pclGetInfoConstructorExecMulti(nSyntaxe, this) : nullptr;
  if (pclInfo == nullptr) {
    // No constructor to run: never an empty report.
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE,
                            pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
    return false;
  }
  // 2. The class's component context and the nesting count for the call.
  CContexteClasse clContexte(this, pclClasse->vpclGetContexteExecution());
  ++m_nNbAppelImbrique;
  // 3. The block prepared, the overload chosen when no syntax is given.
  const CCodeInfo* pclChoisie = pclInfo;
  bool bModifie = false;
  int n = 0;
  bool b = __bPrepareParametreProcedure(pclChoisie, bModifie, n, nSyntaxe == kSYNTAXE_CHOISIE);
  if (b) {
    // 4. Its own class's constructor makes the instance's database
    // context first.
    CCodeAExecuter clCode;
    clCode.pclInfo = const_cast<CCodeInfo*>(pclChoisie);
    b = __eAppelProcedureUtilisateur(pclInstance, clCode, n, 0, nClasseBase < 0 ? kAPPEL_INIT_INSTANCE : 0) <
        RESULTATCODE_ECHEC;
  }
  // 5.
  --m_nNbAppelImbrique;
  return b;
}

// ---- Destructors

bool CVM::bAppelDestructeur(CManipuleInstance* pclInstance) {
  // 1.
  if (bExecutionInterdite() || eGetModeExecution() > MODEEXEC_EXECUTION) return true;
  // 2.
  CKLClass* pclClasse = pclClasseDe(pclInstance);
  CCodeInfo* pclInfo = pclInstance != nullptr ? pclInstance->pclGetCodeDestructeur() : nullptr;
  if (pclClasse == nullptr || pclInfo == nullptr) return true;
  // 3. The call block: an empty return slot and a count of 0.
  CSLevel* pclRetour = pclEmpileNiveau();
  if (pclRetour == nullptr) return false;
  pclRetour->SetTypeSimple(0, false);
  CSLevel* pclCompte = pclEmpileNiveau();
  if (pclCompte == nullptr) {
    bDepileNiveau(1);
    return false;
  }
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(0);
  int e = RESULTATCODE_ECHEC;
  {
    CContexteClasse clContexte(this, pclClasse->vpclGetContexteExecution());
    CThread* pclThread = CThread::s_pclGetThreadCourant();
    CVM* pclAvant = pclThread != nullptr ? pclThread->m_pclVMCourante : nullptr;
    if (pclThread != nullptr) pclThread->m_pclVMCourante = this;
    // 4.
    CCodeAExecuter clCode;
    clCode.pclInfo = pclInfo;
    e = __eAppelProcedureUtilisateur(pclInstance, clCode, 0, 0, 0);
    if (pclThread != nullptr) pclThread->m_pclVMCourante = pclAvant;
  }
  if (e >= RESULTATCODE_ECHEC) return false;
  // 5. The members this level declares.
  if (!pclClasse->bDetruireMembre(pclInstance->pclGetInstance(), this)) return false;
  // 6. Each direct base in order, depth first: a holder of its own walks
  // this level's bases (the calls below move it no further).
  CManipuleInstance clBase;
  clBase._SetInstanceClasse(pclInstance->pclGetInstance(), pclClasse->pclGetManipulateur(),
                            CManipuleInstance::kREFERENCE_AUCUNE);
  for (bool b = clBase.bMoveToFirstBaseClass(); b; b = clBase.bMoveToNextBaseClass()) {
    if (!bAppelDestructeur(&clBase)) return false;
  }
  return true;
}

bool CVM::bExecuteDestructeur(CInstanceClasse* pclInstance) {
  if (bExecutionInterdite() || eGetModeExecution() >= MODEEXEC_FIN || pclInstance == nullptr) return true;
  const eMODEEXEC eAvant = eGetModeExecution();
  SetModeExecution(MODEEXEC_EXECUTION, true);
  CManipuleInstance clInstance;
  clInstance._SetInstanceClasse(pclInstance,
                                pclInstance->pclGetClasse() != nullptr ? pclInstance->pclGetClasse()->pclGetManipulateur()
                                                                       : nullptr,
                                CManipuleInstance::kREFERENCE_AUCUNE);
  const bool b = bAppelDestructeur(&clInstance);
  RestaureModeSaufArret(eAvant);
  return b;
}

// ---- Accessors

bool CVM::bAppelGetter(const wchar_t* pszNom, CManipuleInstance* pclInstance, CContexteExecution* pclContexte,
                       const CCodeInfo* pclInfo, unsigned int nOption) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_GETTER_SANS_CODE, psz);
    return false;
  }
  CKLClass* pclClasse = pclClasseDe(pclInstance);
  CContexteClasse clContexte(this, pclClasse != nullptr ? pclClasse->vpclGetContexteExecution() : pclContexte);
  CSLevel* pclRetour = pclEmpileNiveau();
  if (pclRetour == nullptr) return false;
  pclRetour->SetTypeSimple(0, false);
  CSLevel* pclCompte = pclEmpileNiveau();
  if (pclCompte == nullptr) return false;
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(0);
  CCodeAExecuter clCode;
  clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
  const int e = __eAppelProcedureUtilisateur(pclInstance, clCode, 0, 1, nOption | kAPPEL_SANS_CODE_TOLERE);
  return bResultatAccesseur(e, m_clErreur, ERR_VM_GETTER_SANS_CODE, psz);
}

bool CVM::bAppelSetter(const wchar_t* pszNom, CManipuleInstance* pclInstance, CContexteExecution* pclContexte,
                       const CCodeInfo* pclInfo, unsigned int nOption) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SETTER_SANS_CODE, psz);
    return false;
  }
  CKLClass* pclClasse = pclClasseDe(pclInstance);
  CContexteClasse clContexte(this, pclClasse != nullptr ? pclClasse->vpclGetContexteExecution() : pclContexte);
  // The value moves up one slot; an empty return slot takes its place; a
  // count of 1 goes on top.
  if (nGetNbNiveaux() < 1) return false;
  CSLevel* pclHaut = pclEmpileNiveau();
  if (pclHaut == nullptr) return false;
  CSLevel* pclValeur = pclGetNiveau(2);
  pclHaut->SetTypeSimple(0, false);
  pclHaut->Take(pclValeur);
  pclValeur->SetTypeSimple(0, false);
  CSLevel* pclCompte = pclEmpileNiveau();
  if (pclCompte == nullptr) return false;
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(1);
  CCodeAExecuter clCode;
  clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
  const int e = __eAppelProcedureUtilisateur(pclInstance, clCode, 1, 0, nOption | kAPPEL_SETTER);
  return bResultatAccesseur(e, m_clErreur, ERR_VM_SETTER_SANS_CODE, psz);
}

namespace {
constexpr u32 kTRAITEMENT_GETTER = 0x1E0000;
constexpr u32 kTRAITEMENT_SETTER = 0x1F0000;
}  // namespace

bool CVM::__bDescriptionAccesseur(STAppelProcedure* pstAppel, u32 nTraitement) {
  if (pstAppel == nullptr) return false;
  if (pstAppel->pclInfo != nullptr) return true;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  auto* pclClasse = pclContexte != nullptr
                        ? dynamic_cast<CKLClass*>(pclContexte->pclGetClasse(pstAppel->pszClasse, this, &m_clErreur))
                        : nullptr;
  if (pclClasse == nullptr) return false;
  CContexteExecution* pclContexteClasse =
      pclClasse->vpclGetContexteExecution() != nullptr ? pclClasse->vpclGetContexteExecution() : pclContexte;
  CInfoProchainAppel clInfo;
  pstAppel->pclInfo = pclContexteClasse->vpclGetInfoTraitementMono(pstAppel->nIdElement, nTraitement, clInfo, this,
                                                                   &m_clErreur);
  return pstAppel->pclInfo != nullptr;
}

bool CVM::__bAppelSetter(STAppelProcedure* pstAppel, unsigned int nOption) {
  if (!__bDescriptionAccesseur(pstAppel, kTRAITEMENT_SETTER)) return false;
  CElementExecution* pclElement = pstAppel->pclInfo->m_pclElement;
  return bAppelSetter(pstAppel->pszPropriete, nullptr, pclElement != nullptr ? pclElement->m_pclContexte : nullptr,
                      pstAppel->pclInfo, nOption);
}

bool CVM::__bAppelGetter(STAppelProcedure* pstAppel, unsigned int nOption) {
  if (!__bDescriptionAccesseur(pstAppel, kTRAITEMENT_GETTER)) return false;
  CElementExecution* pclElement = pstAppel->pclInfo->m_pclElement;
  return bAppelGetter(pstAppel->pszPropriete, nullptr, pclElement != nullptr ? pclElement->m_pclContexte : nullptr,
                      pstAppel->pclInfo, nOption);
}

// ---- Instances made at run time

CInstanceClasse* CVM::pclAlloueInstanceClasse(CKLClass* pclClasse, unsigned int nSyntaxe) {
  if (pclClasse == nullptr) return nullptr;
  CInstanceClasse* pclInstance = pclClasse->pclInitInstance(1, L"", this, &m_clErreur);
  if (pclInstance == nullptr) return nullptr;
  CManipuleInstance clInstance;
  clInstance._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_AUCUNE);
  if (!__bAppelConstructeur(&clInstance, -1, nSyntaxe)) {
    clInstance.bLibereReferenceInstance(this);
    CKLClass::s_bLibereInstance(pclInstance, 0, this);
    return nullptr;
  }
  return pclInstance;
}

void CVM::__CreeInstanceDynamiqueStructure(CKLCommunClass* pclClasse) {
  auto* pclKL = dynamic_cast<CKLClass*>(pclClasse);
  CObjetStructureDynamique* pcl =
      pclKL != nullptr ? CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclKL, this, &m_clErreur) : nullptr;
  if (pcl == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE,
                              pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
    }
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->__Vide();
  pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN, true);
  pclNiveau->SetPointeur(pcl);
}

void CVM::__CreeInstanceDynamiqueStructure() {
  // The description inline in the code, read into a new structure of the
  // running treatment's element with the options of the code's version.
  const u32 n = instruction::nLitDMot(m_pclCodeExec);
  const u8* pby = instruction::pbyLitOctets(m_pclCodeExec, n);
  CCodeTraitement* pclTraitement = m_pclCodeExec->m_pclTraitement;
  CElementExecution* pclElement = pclTraitement != nullptr ? pclTraitement->clGetElementExecution() : nullptr;
  const u32 nVersion = pclTraitement != nullptr ? pclTraitement->nGetVersionCode() : 0;
  CKLStructure* pclStructure = CKLStructure::s_pclLitDescriptionCode(
      pclElement, pby, n, CKLStructure::s_nOptionsDescriptionCode(nVersion), &m_clErreur);
  if (pclStructure == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      m_clErreur.AddDebugMessageNoFormat(L"structure description");
    }
    __bSignaleErreurNiveau3();
    return;
  }
  __CreeInstanceDynamiqueStructure(pclStructure);
  // The dynamic structure holds its own reference on its class.
  pclStructure->Release();
}

namespace {

// The class or structure a type definition on the stack describes (one
// reference for the caller); null when the slot holds no usable definition
// of a class or a structure.
CKLClass* pclClasseDefinitionPile(CSLevel* pcl, bool& bStructure, CVM* pclVM) {
  bStructure = false;
  CObjetDINO* pclObjet = pcl->pclGetObjetDINO(pclVM, nullptr);
  if (pclObjet == nullptr) return nullptr;
  CKLClass* pclClasse = nullptr;
  _CXErrorModule0 clErreur;  // an unusable object is only no definition
  IObjetComposante* piComposante =
      pclObjet->veVerifieValidite(&clErreur) == CObjetDINO::kOBJET_VALIDE ? pclObjet->vpiGetObjetComposante() : nullptr;
  auto* pclDefinitionObjet = dynamic_cast<CObjetDefinitionType*>(piComposante);
  ICDefinitionType* piDefinition = pclDefinitionObjet != nullptr ? pclDefinitionObjet->vpiGetDefinition() : nullptr;
  if (piDefinition != nullptr) {
    const int eGenre = piDefinition->veGetType();
    if (eGenre == CDefinitionTypeClasse::kGENRE_CLASSE || eGenre == CDefinitionTypeClasse::kGENRE_STRUCTURE) {
      pclClasse = piDefinition->vpclGetCKLClass();
      bStructure = eGenre == CDefinitionTypeClasse::kGENRE_STRUCTURE;
    }
    if (pclClasse != nullptr) pclClasse->AddRef();  // it outlives the slot that shows it
    piDefinition->vReleaseType();
  }
  pclObjet->LibereReference(pclVM);
  return pclClasse;
}

}  // namespace

void CVM::__CreeInstanceDynamiquePile() {
  if (nGetNbNiveaux() < 1) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() == 111) {
    // A type definition (reflection) of a class or a structure: an
    // instance of what it describes. Other component objects are taken
    // as the name of a class, below.
    bool bStructure = false;
    CKLClass* pclClasse = pclClasseDefinitionPile(pcl, bStructure, this);
    if (pclClasse != nullptr) {
      bDepileNiveau(1);
      if (bStructure) {
        __CreeInstanceDynamiqueStructure(pclClasse);
      } else {
        __CreeInstanceDynamiqueClasse(pclClasse->clGetNom().pszGet(), pclClasse, 0xFFFFFFFFu);
      }
      pclClasse->Release();
      return;
    }
  }
  CXYString<wchar_t> sNom;
  if (pcl->eGetStringAU(sNom, &m_clErreur) != 0) {
    bDepileNiveau(1);
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(1);
  __CreeInstanceDynamiqueClasse(sNom.bEstVide() ? L"" : sNom.pszGet(), nullptr, 0xFFFFFFFFu);
}

}  // namespace vj
