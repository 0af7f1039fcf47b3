// Sub-elements of variables: an element of an array by its indices, the
// entry of an associative array under a key, an element of a queue, stack
// or list, an option of a combination, a member by name, an element inside
// a native object or a control; and the reference assignment that makes a
// variable designate another object instead of copying it.
//
// Common frame: the variable's own mutex is held for the whole operation
// (the get by name excepted); with a standard property selected the root
// behaviour runs; otherwise the base type chooses, and every type not named
// runs the root behaviour (the whole value pushed, the slot building the
// sub-element). Arrays, associative arrays and containers live in their
// own homes, reached through the value services; a variable that holds no
// such object is user error 1081 naming it. An index list built from more
// indices than it holds is refused (user error 1092), never read in part.
#include <cstring>

#include "include/CNomStandard.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_TABLEAU_DYN = CTypeCommun::kTYPE_TABLEAU_DYN;
// Code locations of the invalid conversions of combinations.
constexpr int kLIEU_OPTION_EMPILE = 116;
constexpr int kLIEU_OPTION_AFFECTE = 115;
constexpr int kLIEU_OPTION_BOOLEEN = 112;
// The push that gives a control variable's access itself (flags 0x2 and
// 0x10), for a reference assignment of a control.
constexpr int kPREPARE_CHAMP = 18;

bool bIndiceUnique(u16 w) { return w == 53 || w == 54 || w == 55 || w == 58 || w == 64 || w == 82; }
bool bObjetElement(u16 w) { return w == 113 || w == 138 || w == 111 || w == 0x106F; }
bool bTableau(u16 w) { return w == 34 || w == kTYPE_TABLEAU_DYN || w == 62; }

bool bTropIndices(const CIndiceSubElem& cl, CXError* pclErreur) {
  if (cl.bValide()) return false;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TROP_INDICES, CIndiceSubElem::kNB_MAX + 1,
                            CIndiceSubElem::kNB_MAX);
  }
  return true;
}

// The option a combination is indexed with: the one index slot, of type
// 136; null with the invalid conversion of that code location.
const CManipuleCombinaison* pclOptionIndice(CIndiceSubElem& clIndices, int nLieu, CXError* pclErreur) {
  CSLevel* pclIndice = clIndices.pclGetNiveaux();
  if (pclIndice == nullptr || pclIndice->wGetTypeMasque() != 136) {
    CConversionInvalide(pclIndice != nullptr ? pclIndice->clGetType() : CTypeCommun(8), CTypeCommun(136))
        .RemplitErreur(pclErreur, nLieu);
    return nullptr;
  }
  return reinterpret_cast<const CManipuleCombinaison*>(pclIndice->pbyGetValeur());
}

}  // namespace

// The object a variable of an element kind holds (its own value object,
// one reference), or null with the error: 1081 when the memory holds none.
static CGeneriqueObjet* pclObjetElement(CVariable* pcl, CXError* pclErreur) {
  void* p = CMemoireKL::s_pLitPointeur(pcl->pbyGetMemoire());
  if (p == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, pcl->vpszGetName());
    return nullptr;
  }
  const u16 w = pcl->clGetType().wGetTypeMasque();
  if (w != 113 && !gpclServicesValeur->vbValide(w, p)) {
    CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, pcl->vpszGetName());
    return nullptr;
  }
  CGeneriqueObjet* pclObjet = gpclServicesValeur->vpclCreeObjetMemoire(pcl->pbyGetMemoire(), pcl->clGetType());
  if (pclObjet == nullptr && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  }
  return pclObjet;
}

// An array operation through the array home: 0 done, 1 failed, 2 root.
static int eTableau(CVariable* pcl, CServicesValeur::EOperationElement e, CIndiceSubElem& clIndices, CSLevel* pclNiveau,
                    CGeneriqueObjet** ppcl, CManipuleInstance* pclInstance, CVM* pclVM, CXError* pclErreur) {
  const u16 w = pcl->clGetType().wGetTypeMasque();
  void* pObjet = nullptr;
  if (w != 34) {
    pObjet = CMemoireKL::s_pLitPointeur(pcl->pbyGetMemoire());
    if (pObjet == nullptr) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, pcl->vpszGetName());
      return 1;
    }
    // Read access for get, push and create; write access for assign. The
    // array's section is left before the variable's.
    const unsigned int nAcces = e == CServicesValeur::ELEMENT_AFFECTE ? 0x3u : 0x1u;
    if (gpclServicesValeur->veValideAcces(w, pObjet, nAcces, pclVM, pclErreur) != 0) return 1;
  }
  const int r = gpclServicesValeur->veOperationElement(e, w, pObjet, pcl->pbyGetMemoire(), pcl->clGetType(), clIndices,
                                                      pclNiveau, ppcl, pclInstance, pclVM, pclErreur);
  if (pObjet != nullptr) gpclServicesValeur->vFinAcces(w, pObjet);
  return r;
}

// The index of a single-index kind, converted once; false when it does
// not convert.
static bool bIndiceSimple(CIndiceSubElem& clIndices, int& n, CVM* pclVM, CXError* pclErreur) {
  return clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur);
}

// ---- Get by index and by name ---------------------------------------------------------------------------

CGeneriqueObjet* CVariable::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (bTropIndices(clIndices, pclErreur)) return nullptr;
  if (__bSansPropriete()) {
    const u16 w = m_clType.wGetTypeMasque();
    if (bTableau(w)) {
      CGeneriqueObjet* pcl = nullptr;
      const int r = eTableau(this, CServicesValeur::ELEMENT_OBJET, clIndices, nullptr, &pcl, nullptr, pclVM, pclErreur);
      if (r != 2) return r == 0 ? pcl : nullptr;
    } else if (bObjetElement(w)) {
      CGeneriqueObjet* pclObjet = pclObjetElement(this, pclErreur);
      if (pclObjet == nullptr) return nullptr;
      CGeneriqueObjet* pcl = pclObjet->vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
      pclObjet->vRelease();
      return pcl;
    } else if (w == 31) {
      // Indexing an empty variant makes it an array.
      auto& clValeur = *reinterpret_cast<CAny*>(m_pbyMemoire);
      if (clValeur.nGetTypeCode() == 0 && !gpclServicesValeur->vbCreeTableauAny(clValeur, pclVM, pclErreur)) {
        return nullptr;
      }
    } else if (bIndiceUnique(w) && clIndices.nGetNb() == 1) {
      int n = 0;
      if (!bIndiceSimple(clIndices, n, pclVM, pclErreur)) return nullptr;
      auto* pcl = static_cast<CVariable*>(vpiCopie());
      if (pcl != nullptr) pcl->SetIndiceElement(n);
      return pcl;
    }
  }
  return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
}

CGeneriqueObjet* CVariable::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  if (__bSansPropriete()) {
    const u16 w = m_clType.wGetTypeMasque();
    switch (w) {
      case CTypeCommun::kTYPE_STRUCTURE_DYN:
        return CObjetStructureDynamique::s_pclCreeSousElementNomme(
            static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire)), clNom.pszGetNom(), pclVM,
            pclErreur, pszGetNomVariable());
      case 35: case 36: case 37: case 0x1025: case 0x4025:
        return gpclServicesValeur->vpclGetMembreNomme(m_pbyMemoire, m_clType, clNom, pszGetNomVariable(), pclVM,
                                                      pclErreur);
      case 31:
        return gpclServicesValeur->vpclGetSousElementNomAny(*reinterpret_cast<CAny*>(m_pbyMemoire), clNom, pclVM,
                                                            pclErreur);
      case 138: case 111: case 0x106F: {
        CGeneriqueObjet* pclObjet = pclObjetElement(this, pclErreur);
        if (pclObjet == nullptr) return nullptr;
        CGeneriqueObjet* pcl = pclObjet->vpclGetSousElementNom(clNom, pclVM, pclErreur);
        pclObjet->vRelease();
        return pcl;
      }
      default:
        break;
    }
  }
  return CObjetAvecProprieteStandard::vpclGetSousElementNom(clNom, pclVM, pclErreur);
}

// ---- Push, assign, create -------------------------------------------------------------------------------

bool CVariableSpecial::vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                           CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (bTropIndices(clIndices, pclErreur)) return false;
  if (__bSansPropriete()) {
    const u16 w = m_clType.wGetTypeMasque();
    if (bTableau(w)) {
      const int r = eTableau(this, CServicesValeur::ELEMENT_EMPILE, clIndices, pclNiveau, nullptr, nullptr, pclVM,
                             pclErreur);
      if (r != 2) return r == 0;
    } else if (bObjetElement(w)) {
      CGeneriqueObjet* pclObjet = pclObjetElement(this, pclErreur);
      if (pclObjet == nullptr) return false;
      const bool b = pclObjet->vbEmpileSousElement(pclNiveau, clIndices, pclVM, pclErreur);
      pclObjet->vRelease();
      return b;
    } else if (bIndiceUnique(w) && clIndices.nGetNb() == 1) {
      int n = 0;
      if (!bIndiceSimple(clIndices, n, pclVM, pclErreur)) return false;
      m_nIndiceElement = n;
      return vbEmpile(pclNiveau, pclVM, pclErreur, 0);
    } else if (w == 136 && clIndices.nGetNb() == 1) {
      const CManipuleCombinaison* pclOption = pclOptionIndice(clIndices, kLIEU_OPTION_EMPILE, pclErreur);
      if (pclOption == nullptr) return false;
      const CManipuleCombinaison clOption(*pclOption);
      const bool bActive = reinterpret_cast<const CManipuleCombinaison*>(m_pbyMemoire)->bOptionActive(clOption);
      pclNiveau->SetTypeSimple(1, false);
      pclNiveau->Ecrit<u64>(0);
      pclNiveau->Ecrit<u8>(bActive ? 1 : 0);
      return true;
    }
  }
  return CObjetAvecProprieteStandard::vbEmpileSousElement(pclNiveau, clIndices, pclVM, pclErreur);
}

bool CVariableSpecial::vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                            CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (bTropIndices(clIndices, pclErreur)) return false;
  if (__bSansPropriete()) {
    const u16 w = m_clType.wGetTypeMasque();
    if (bTableau(w)) {
      const int r = eTableau(this, CServicesValeur::ELEMENT_AFFECTE, clIndices, pclNiveau, nullptr, nullptr, pclVM,
                             pclErreur);
      if (r != 2) return r == 0;
    } else if (bObjetElement(w)) {
      CGeneriqueObjet* pclObjet = pclObjetElement(this, pclErreur);
      if (pclObjet == nullptr) return false;
      const bool b = pclObjet->vbAffecteSousElement(pclNiveau, clIndices, pclVM, pclErreur);
      pclObjet->vRelease();
      return b;
    } else if (bIndiceUnique(w) && clIndices.nGetNb() == 1) {
      int n = 0;
      if (!bIndiceSimple(clIndices, n, pclVM, pclErreur)) return false;
      m_nIndiceElement = n;
      return vbAffecte(pclNiveau, pclVM, pclErreur, 0);
    } else if (w == 136 && clIndices.nGetNb() == 1) {
      const CManipuleCombinaison* pclOption = pclOptionIndice(clIndices, kLIEU_OPTION_AFFECTE, pclErreur);
      if (pclOption == nullptr) return false;
      CManipuleCombinaison clOption(*pclOption);
      CSLevel clBooleen;
      clBooleen.Copie(pclNiveau);
      const bool bConverti = clBooleen.ePrepareValeur(0, pclVM, nullptr) != 0 && clBooleen.bConvertit(1, pclVM, nullptr);
      const bool bAjoute = bConverti && clBooleen.Lit<u8>() != 0;
      clBooleen.PurgeEtVide(pclVM);
      if (!bConverti) {
        CConversionInvalide(pclNiveau->clGetType(), CTypeCommun(1))
            .RemplitErreur(pclErreur, kLIEU_OPTION_BOOLEEN);
        return false;
      }
      auto& clCombinaison = *reinterpret_cast<CManipuleCombinaison*>(m_pbyMemoire);
      if (bAjoute) {
        return clCombinaison.bAjoute(clOption, static_cast<const CCombinaisonExecCommun*>(m_clType.pclGetTypeStructure()),
                                     pclErreur);
      }
      clCombinaison.Supprime(clOption);
      return true;
    }
  }
  return CObjetAvecProprieteStandard::vbAffecteSousElement(pclNiveau, clIndices, pclVM, pclErreur);
}

bool CVariableSpecial::vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices, CVM* pclVM,
                                                 CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (bTropIndices(clIndices, pclErreur)) return false;
  if (__bSansPropriete()) {
    const u16 w = m_clType.wGetTypeMasque();
    if (w == 34 || w == kTYPE_TABLEAU_DYN) {
      const int r = eTableau(this, CServicesValeur::ELEMENT_INSTANCE, clIndices, nullptr, nullptr, &clInstance, pclVM,
                             pclErreur);
      if (r != 2) return r == 0;
    } else if (w == 113 || w == 111 || w == 0x106F) {
      CGeneriqueObjet* pclObjet = pclObjetElement(this, pclErreur);
      if (pclObjet == nullptr) return false;
      const bool b = pclObjet->vbCreeInstanceSousElement(clInstance, clIndices, pclVM, pclErreur);
      pclObjet->vRelease();
      return b;
    }
  }
  return CObjetAvecProprieteStandard::vbCreeInstanceSousElement(clInstance, clIndices, pclVM, pclErreur);
}

// ---- Reference assignment -------------------------------------------------------------------------------

bool CVariableSpecial::vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vbReferenceElement(pclNiveau, pclVM, pclErreur);
  const u16 w = m_clType.wGetTypeMasque();
  if (w == 138) {
    // A control: the source asked for as a control (a control variable
    // pushes its access, not its value), whose access the variable takes.
    if (!pclNiveau->bPrepareObjetOuValeur(pclVM, pclErreur, kPREPARE_CHAMP, &CTypeCommun::TypeTYPE_CHAMP)) return false;
    return CAccesObjetIHM::s_bReference(m_pbyMemoire, pclNiveau, pclErreur);
  }
  if (!pclNiveau->bPrepareObjetOuValeur(pclVM, pclErreur, 2, nullptr)) return false;
  const bool bNull = (pclNiveau->wGetType() & 0x100) != 0;
  switch (w) {
    case 31: {
      auto& clValeur = *reinterpret_cast<CAny*>(m_pbyMemoire);
      clValeur = CAny();
      if (bNull) return true;
      return pclNiveau->bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur);
    }
    case 0x4025: {
      // An instance (or null) without a declared class; anything else is
      // no instance.
      static const unsigned char kNul[CSLevel::kTAILLE_VALEUR] = {};
      if (pclNiveau->wGetTypeMasque() == 37 || bNull) {
        const unsigned char* pbySource = bNull ? kNul : pclNiveau->pbyGetValeur();
        return gpclServicesValeur->vbReferenceInstance(m_pbyMemoire, pbySource, m_clType, nullptr, false, pclVM, pclErreur);
      }
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PAS_UNE_INSTANCE);
      return false;
    }
    case 37: case 0x1025:
      return __bAffecteObjetTypeDynamique(pclNiveau, pclVM, pclErreur);
    case 62:
      return __bReferenceTableauAssociatif(pclNiveau, pclVM, pclErreur);
    case 111: case 0x106F:
      return __bAffecteDINODynamique(pclNiveau, pclVM, pclErreur);
    case kTYPE_TABLEAU_DYN:
      return __bAffecteTableauDynamique(pclNiveau, false, CVM::ms_bConserveValeurTableauAffectationMultiple, pclVM,
                                        pclErreur);
    case 61: case 113: {
      // The variable shares the source's object (one reference more) and
      // gives back the one it held: a procedure, or a container of the same
      // description. Anything else is refused as the root refuses it.
      if (pclNiveau->wGetTypeMasque() != w) break;
      void* pSource = pclNiveau->pGetPointeur();
      if (w == 113 && (pSource == nullptr ||
                       !CConteneurCommun::s_bIdentique(
                           static_cast<const CObjetConteneur*>(pSource)->pclGetDescription(),
                           dynamic_cast<const CConteneurCommun*>(m_clType.pclGetTypeStructure())))) {
        break;
      }
      void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
      if (pSource == pAncien) return true;
      if (pSource != nullptr) gpclServicesValeur->vAjouteReference(w, pSource);
      CMemoireKL::s_EcritPointeur(m_pbyMemoire, pSource);
      if (pAncien != nullptr) gpclServicesValeur->vLibereReference(w, pAncien, pclVM);
      return true;
    }
    default:
      break;
  }
  return CObjetAvecProprieteStandard::vbReferenceElement(pclNiveau, pclVM, pclErreur);
}

bool CVariableSpecialConst::vbReferenceElement(CSLevel*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
  return false;
}

// ---- Raw element memory ---------------------------------------------------------------------------------

bool CVariableSpecial::s_bEmpileSousElement(CSLevel* pclNiveau, const unsigned char* pbyAdresse,
                                            const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                                            CVM* pclVM, CXError* pclErreur) {
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    case 1:
      pclNiveau->SetTypeSimple(1, false);
      pclNiveau->Ecrit<u64>(0);
      pclNiveau->Ecrit<u8>(*pbyAdresse != 0 ? 1 : 0);
      return true;
    case 8: case 9: case 12: {
      pclNiveau->SetTypeSimple(w, false);
      pclNiveau->Ecrit<u64>(0);
      std::memcpy(pclNiveau->pbyGetValeur(), pbyAdresse, w == 8 ? 4 : 8);
      return true;
    }
    case 16: case 19:
      if (clType.dwGetExtra() == 0) return pclNiveau->bFill(pbyAdresse, w, &clType, pclErreur);
      break;
    default:
      break;
  }
  CVariableSpecial clTemp(kFLAGS_TEMPORAIRE_ELEMENT, clType, const_cast<unsigned char*>(pbyAdresse), nullptr,
                          pclAttributs);
  return clTemp.vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CVariableSpecial::s_bAffecteSousElement(CSLevel* pclNiveau, unsigned char* pbyAdresse, const CTypeCommun& clType,
                                             const CListeAttributCommun* pclAttributs, CVM* pclVM,
                                             CXError* pclErreur) {
  if (CVariable::s_bTypeSpecial(clType.wGetTypeMasque())) {
    CVariableSpecial clTemp(kFLAGS_TEMPORAIRE_ELEMENT, clType, pbyAdresse, nullptr, pclAttributs);
    return clTemp.vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  }
  return CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), pbyAdresse, clType, 1, nullptr,
                                      pclVM, pclErreur) < 100;
}

}  // namespace vj
