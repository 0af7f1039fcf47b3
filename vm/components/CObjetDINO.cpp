// What a value of type 111 asks of its native object: the FOR EACH walk
// over its elements, a property by name, its element count and its
// explicit release. The elements are those of the accessors its class
// declares: the walk accessor, else the collection accessor (kind 8).
#include "vm/components/CObjetDINO.h"

#include "include/CNomStandard.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetComposante.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CObjetProprieteStandard.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The family of the machine's own standard properties in a request.
constexpr int kFAMILLE_MACHINE = 2;
// The kind of the collection accessor.
constexpr int kGENRE_COLLECTION = 8;
// The type word of a native object value.
constexpr u16 kTYPE_VALEUR = 111;

// The object of the accessor that holds the object's elements (one
// reference): the walk accessor's, else the collection accessor's; null
// when neither gives one.
IObjetBase* piAccesseurElements(CObjetDINO& clObjet, CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = clObjet.vpclGetClasseDINO();
  if (pclClasse == nullptr) return nullptr;
  IObjetBase* pi = nullptr;
  if (const STElementDINO* pcl = pclClasse->pclGetAccesseurParcoursImplicite(); pcl != nullptr) {
    pi = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
  }
  if (pi == nullptr) {
    if (const STElementDINO* pcl = pclClasse->pclGetAccesseurTypeImplicite(kGENRE_COLLECTION); pcl != nullptr) {
      pi = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
    }
  }
  return pi;
}

// The walk: the accessor's object seen as one simple enumeration; the
// current element is pushed as the language object of its component
// object (or its own value object when it is one of the machine's).
class CPourToutObjetDINO final : public CGeneriquePourTout {
 public:
  CPourToutObjetDINO(CVM* pclVM, const STInfoInitParcours& stInfo, IObjetBase* piAccesseur)
      : CGeneriquePourTout(pclVM, stInfo), m_piAccesseur(piAccesseur), m_clEnumerateur(piAccesseur) {}
  ~CPourToutObjetDINO() override {
    if (m_piCourant != nullptr) m_piCourant->vRelease();
    m_piAccesseur->vRelease();
  }

  int vePremier(CVM*, CXError* pclErreur) override { return __eVa(m_clEnumerateur.veGetPremier(nullptr, pclErreur), pclErreur); }
  int veSuivant(CVM*, CXError* pclErreur) override { return __eVa(m_clEnumerateur.veGetSuivant(nullptr, pclErreur), pclErreur); }

  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override {
    if (m_piCourant == nullptr) return CGeneriquePourTout::vbEmpileValeurCourant(pclNiveau, pclVM, pclErreur);
    if (IObjetComposante* pi = m_piCourant->vpiGetIObjetComposante(); pi != nullptr) {
      pclNiveau->EmpileObjetComposante(pi);
      if (pclNiveau->pGetPointeur() != nullptr) return true;
    }
    if (CGeneriqueObjet* pcl = m_piCourant->vpclGetCGeneriqueObjet(); pcl != nullptr) {
      pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
      pclNiveau->SetPointeur(pcl);
      return true;
    }
    pclNiveau->EmpileObjetDINO(nullptr);
    return true;
  }
  CGeneriqueObjet* vpiGetElementCourant(CXError* pclErreur) override {
    CGeneriqueObjet* pcl = m_piCourant != nullptr ? m_piCourant->vpclGetCGeneriqueObjet() : nullptr;
    return pcl != nullptr ? pcl : CGeneriquePourTout::vpiGetElementCourant(pclErreur);
  }

 private:
  int __eVa(int e, CXError* pclErreur) {
    if (m_piCourant != nullptr) {
      m_piCourant->vRelease();
      m_piCourant = nullptr;
    }
    if (e == CManipObjetEnumerateurSimple::kFIN) return PARCOURS_FIN;
    if (e != CManipObjetEnumerateurSimple::kELEMENT) return PARCOURS_ERREUR;
    m_piCourant = m_clEnumerateur.vpiGetCourant(nullptr, pclErreur);
    return PARCOURS_ELEMENT;
  }

  IObjetBase* m_piAccesseur;  // one reference
  CManipObjetEnumerateurSimple m_clEnumerateur;
  IObjetBase* m_piCourant = nullptr;  // one reference, null before the first
};

}  // namespace

bool CObjetDINO::vbEmpile(CSLevel* pclNiveau, CVM*, CXError*, int) {
  vAddRef();
  pclNiveau->EmpileObjetDINO(this);
  return true;
}

bool CObjetDINO::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if (pclNiveau->wGetTypeMasque() == kTYPE_VALEUR && pclNiveau->pGetPointeur() == static_cast<CObjetDINO*>(this)) {
    return true;
  }
  return CGeneriqueObjet::vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
}

CGeneriquePourTout* CObjetDINO::pclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  IObjetBase* pi = piAccesseurElements(*this, pclVM, pclErreur);
  if (pi != nullptr) {
    auto* pcl = new CPourToutObjetDINO(pclVM, stInfo, pi);
    if (CManipObjetEnumerateurSimple(pi).bEnumerateur()) return pcl;
    delete pcl;
  }
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_POUR_TOUT);
  }
  return nullptr;
}

CGeneriqueObjet* CObjetDINO::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                        CXError* pclErreur) {
  if (stPropriete.pclNom == nullptr) {
    const int n = stPropriete.pnTabPropriete != nullptr && stPropriete.nNbPropriete > kFAMILLE_MACHINE
                      ? stPropriete.pnTabPropriete[kFAMILLE_MACHINE]
                      : -1;
    if (n != -1) return new CObjetProprieteStandard(this, n);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    return nullptr;
  }
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  CGeneriqueAccesPropriete* pclChaine =
      pclClasse != nullptr
          ? pclClasse->pclConstruitPropriete(*stPropriete.pclNom, EOperateurPropriete::PROPRIETE_GENERIQUE, pclVM,
                                             pclErreur)
          : nullptr;
  if (pclChaine == nullptr) {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, stPropriete.pszGetNom());
    }
    return nullptr;
  }
  auto* pcl = new CObjetProprieteGenerique(this, pclChaine);
  pclChaine->Release();
  return pcl;
}

CGeneriqueObjet* CObjetDINO::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  const STElementDINO* pclAccesseur = nullptr;
  if (pclClasse != nullptr && clIndices.nGetNb() == 1) pclAccesseur = pclClasse->pclGetAccesseurUneDimensionImplicite(true);
  if (pclClasse != nullptr && clIndices.nGetNb() == 2) pclAccesseur = pclClasse->pclGetAccesseurDeuxDimensionsImplicite();
  CGeneriqueObjet* pcl =
      pclAccesseur != nullptr ? vpclGetSousElementAccesseur(*pclAccesseur, clIndices, pclVM, pclErreur) : nullptr;
  if (pcl == nullptr && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  }
  return pcl;
}

CGeneriqueObjet* CObjetDINO::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  CGeneriqueAccesPropriete* pclChaine =
      pclClasse != nullptr ? pclClasse->pclConstruitPropriete(clNom, EOperateurPropriete::PROPRIETE, pclVM, pclErreur)
                           : nullptr;
  if (pclChaine == nullptr) {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, clNom.pszGetNom());
    }
    return nullptr;
  }
  auto* pcl = new CObjetProprieteGenerique(this, pclChaine);
  pclChaine->Release();
  return pcl;
}

int CObjetDINO::vnGetDimension(CVM* pclVM, CXError* pclErreur) {
  IObjetBase* pi = piAccesseurElements(*this, pclVM, pclErreur);
  if (pi == nullptr) return 0;
  IObjetCollection* piCollection = pi->vpiGetIObjetCollection();
  const int n = piCollection != nullptr ? piCollection->vnGetNbElementCollection() : 0;
  pi->vRelease();
  return n < 0 ? 0 : n;
}

void CObjetDINO::LibereInstance(CVM*) {
  if (IObjetComposante* pi = vpiGetObjetComposante(); pi != nullptr) pi->vNotifieLiberationExplicite();
  vRelease();
}

}  // namespace vj
