#include "vm/objects/CServicesValeurVM.h"

#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"

#include <cstring>

#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "include/IObjetAPCode.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

CServicesValeurVM gclServicesValeurVM;

namespace {

constexpr u16 kTYPE_TABLEAU_CHAINE = 125;  // an array of strings, owned by one slot
constexpr u16 kTYPE_PROCEDURE = 61;
constexpr u16 kTYPE_DINO_DYN = 0x106F;  // a native object held by reference

CKLClass* pclClasse(const CTypeCommun& clType) { return dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()); }

}  // namespace

void CServicesValeurVM::vAjouteReference(u16 wType, void* pObjet) {
  if (s_bAjouteReferenceConteneur(wType, pObjet)) return;
  if (wType == 138) {
    static_cast<CAccesObjetIHM*>(pObjet)->vAddRef();
    return;
  }
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    static_cast<CObjetStructureDynamique*>(pObjet)->vAddRef();
    return;
  }
  if (wType == CParamNomPile::kTYPE_NIVEAU) {
    static_cast<CParamNomPile*>(pObjet)->AddRef();
    return;
  }
  if (wType == kTYPE_PROCEDURE) {
    static_cast<CObjetProcedure*>(pObjet)->AddRef();
    return;
  }
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    static_cast<CObjetTableau*>(pObjet)->vAddRef();
    return;
  }
  CServicesValeur::vAjouteReference(wType, pObjet);
}

void CServicesValeurVM::vLibereReference(u16 wType, void* pObjet, CVM* pclVM) {
  if (s_bLibereReferenceConteneur(wType, pObjet, pclVM)) return;
  if (wType == 138) {
    static_cast<CAccesObjetIHM*>(pObjet)->vRelease();
    return;
  }
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    static_cast<CObjetStructureDynamique*>(pObjet)->LibereReferenceStructure(pclVM);
    return;
  }
  if (wType == CParamNomPile::kTYPE_NIVEAU) {
    static_cast<CParamNomPile*>(pObjet)->Release(pclVM);
    return;
  }
  if (wType == kTYPE_TABLEAU_CHAINE) {
    CVM::s_LibereTableauChaine(static_cast<STManipAUB*>(pObjet));
    return;
  }
  if (wType == kTYPE_PROCEDURE) {
    static_cast<CObjetProcedure*>(pObjet)->LibereReference(pclVM);
    return;
  }
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    static_cast<CObjetTableau*>(pObjet)->LibereReference(pclVM);
    return;
  }
  CServicesValeur::vLibereReference(wType, pObjet, pclVM);
}

void CServicesValeurVM::vAjouteReferenceInstance(void* pInstance) {
  static_cast<CInstanceClasse*>(pInstance)->AjouteReference();
}

void CServicesValeurVM::vLibereReferenceInstance(void* pInstance, ISourceAssociation*, CVM* pclVM) {
  CKLClass::s_bLibereInstance(static_cast<CInstanceClasse*>(pInstance), 0, pclVM);
}

int CServicesValeurVM::veGetEtatInstance(void* pInstance) {
  return static_cast<int>(static_cast<CInstanceClasse*>(pInstance)->dwGetEtat());
}

bool CServicesValeurVM::vbInitStructure(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                                        CVM* pclVM, CXError* pclErreur) {
  CKLClass* pcl = pclClasse(clType);
  return pcl != nullptr && pcl->bInitStructure(pby, pszNom, pclVM, pclErreur);
}

void CServicesValeurVM::vTermStructure(unsigned char* pby, const CTypeCommun& clType, bool bStatique, CVM* pclVM) {
  CKLClass* pcl = pclClasse(clType);
  if (bStatique) {
    CObjetStructureDynamique::s_LibereStructureStatique(pcl, pby, pclVM);
  } else if (pcl != nullptr) {
    pcl->TermStructure(pby, pclVM);
  }
}

bool CServicesValeurVM::vbCopieStructure(unsigned char* pbyDestination, unsigned char* pbySource,
                                         const CTypeCommun& clType, ISourceAssociation* piSource, CVM* pclVM,
                                         CXError* pclErreur) {
  CKLClass* pcl = pclClasse(clType);
  return pcl != nullptr && pcl->__bCopieMemoireInstance(pbyDestination, pbySource, piSource, pclVM, pclErreur);
}

bool CServicesValeurVM::vbEmpileChamp(void* pChamp, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  auto* pcl = static_cast<CAccesObjetIHM*>(pChamp);
  return CAccesObjetIHM::s_eVerifieValidite(pcl, nullptr, pclErreur) == CAccesObjetIHM::VALIDITE_OK &&
         pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

IObjetAPCode* CServicesValeurVM::vpiGetObjetAPCodeChamp(void* pChamp) {
  return pChamp != nullptr ? static_cast<CAccesObjetIHM*>(pChamp)->vpiGetObjetAPCode(nullptr, nullptr) : nullptr;
}

void* CServicesValeurVM::vpCreeAccesChamp(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  piObjet->vAddRef();
  return CAccesObjetIHM::s_pclCreeObjetSansAddRef(piObjet);
}

bool CServicesValeurVM::vbValide(u16 wType, void* pObjet) {
  if (wType == 138) return pObjet != nullptr && static_cast<CAccesObjetIHM*>(pObjet)->bValide();
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    return pObjet != nullptr && static_cast<CObjetStructureDynamique*>(pObjet)->pbyGetMemoire() != nullptr;
  }
  if (wType == kTYPE_PROCEDURE) return pObjet != nullptr && static_cast<CObjetProcedure*>(pObjet)->bEstValide();
  return CServicesValeur::vbValide(wType, pObjet);
}

void* CServicesValeurVM::vpCreeProcedure(bool bThreadSafe) { return new CObjetProcedure(bThreadSafe ? 1 : 0); }

bool CServicesValeurVM::vbGetObjetBase(const unsigned char* pbyValeur, const CTypeCommun& clType,
                                       IObjetBase*& piObjet) {
  piObjet = nullptr;
  switch (clType.wGetTypeMasque()) {
    case 37: case 0x1025: case 0x4025: {
      auto* pclObjet = new CObjetClasse();
      pclObjet->clGetInstance()._SetInstanceClasse(
          static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyValeur)),
          static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbyValeur + sizeof(void*))),
          CManipuleInstance::kREFERENCE_FORTE);
      piObjet = pclObjet;
      return true;
    }
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyValeur));
      piObjet = pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
      return true;
    }
    case 36: {
      CKLClass* pcl = pclClasse(clType);
      if (pcl == nullptr || pbyValeur == nullptr) return false;
      CObjetStructureDynamique* pclReference =
          CObjetStructureDynamique::s_pclReferenceStructureStatique(const_cast<unsigned char*>(pbyValeur), pcl);
      piObjet = pclReference->vpiGetObjetBase();
      pclReference->vRelease();
      return true;
    }
    default:
      return CServicesValeur::vbGetObjetBase(pbyValeur, clType, piObjet);
  }
}

int CServicesValeurVM::veSauveDumpDebogage(CDumpBuffer& clBuffer, const unsigned char* pby, const CTypeCommun& clType,
                                           IGestType* piGestType) {
  switch (clType.wGetTypeMasque()) {
    case 35:
    case 36: {
      // The members of the structure held in place, written by its class.
      const unsigned int nDebut = clBuffer.nDebutSection();
      CKLClass* pclStructure = pclClasse(clType);
      const int n = pclStructure != nullptr && pby != nullptr
                        ? pclStructure->veSauveDumpDebogageMembre(clBuffer, pby, piGestType)
                        : 0;
      clBuffer.FinSectionValeur(nDebut);
      return n;
    }
    case 37:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      return CMemoireKL::s_eSauveDumpInstance(
          clBuffer, pby != nullptr ? static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr,
          piGestType);
    case 62:
      return CObjetAssociatif::s_eSauveDumpDebogage(
          clBuffer, pby != nullptr ? static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr,
          piGestType);
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      break;
    case 111:
    case kTYPE_DINO_DYN:
      // A native object writes its own record.
      return CObjetDINO::s_eSauveDumpDebogage(
          clBuffer, pby != nullptr ? static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr);
    default:
      return CServicesValeur::veSauveDumpDebogage(clBuffer, pby, clType, piGestType);
  }
  auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
  const unsigned int nDebut = clBuffer.nDebutSection();
  int nResultat = 0;
  if (pcl != nullptr && pcl->pbyGetMemoire() != nullptr && pcl->pclGetClasse() != nullptr && clBuffer.bMarque(pcl)) {
    nResultat = pcl->pclGetClasse()->veSauveDumpDebogageMembre(clBuffer, pcl->pbyGetMemoire(), piGestType);
  }
  clBuffer.FinSectionValeur(nDebut);
  return nResultat;
}

}  // namespace vj
