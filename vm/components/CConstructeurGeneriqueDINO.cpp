/*
 * Turns a component object, or a value that pairs an object with one of its accessors, into a
 * container view. eObjetDINO checks the object, unwraps the machine's variant when it meets one
 * and leaves the rest to the derived _veObjetDINO, which picks the accessor and creates the view.
 * veAccesseurObjetDINO skips these steps and asks the object for the view of the accessor the
 * value carries. A new view ends in the constructor's guard, and the integer answer tells whether
 * one was made.
 */
#include "vm/components/CConstructeurGeneriqueDINO.h"

#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// Each adapter is released through its own operation.
void Libere(CGeneriqueConteneur* pcl) { CManipuleAccesseur::s_Libere(pcl); }

bool bGenre(const STElementDINO* pcl, int a, int b) { return pcl != nullptr && (pcl->nGenre == a || pcl->nGenre == b); }

}  // namespace

CConstructeurGeneriqueDINO::~CConstructeurGeneriqueDINO() { Libere(m_pclAdaptateur); }

int CConstructeurGeneriqueDINO::_eGardeAdaptateur(CGeneriqueConteneur* pcl) {
  // The old view goes first, so passing the view already held would keep a pointer to a released
  // one. Null is a valid argument: it empties the guard and answers VUE_REFUSEE.
  Libere(m_pclAdaptateur);
  m_pclAdaptateur = pcl;
  return pcl != nullptr ? VUE_FAITE : VUE_REFUSEE;
}

int CConstructeurGeneriqueDINO::eObjetDINO(CObjetDINO* pcl) {
  const int nMode = (m_nOptions & kOPTION_NUL_ACCEPTE) != 0 ? CObjetDINO::kMODE_ABSENCE_AUTORISEE : 0;
  const int e = CObjetDINO::s_eVerifieValidite(pcl, nullptr, m_pclErreur, nMode);
  // The option only changes the mode of the check; what the check reports as null or released is
  // told apart here from every other failure, which is refused.
  if (e == CObjetDINO::kOBJET_NULL || e == CObjetDINO::kOBJET_LIBERE) return kVUE_NULLE;
  if (e != CObjetDINO::kOBJET_VALIDE) return VUE_REFUSEE;
  // The machine's own variant.
  CClasseDINOExec* pclClasse = pcl->vpclGetClasseDINO();
  if (pclClasse != nullptr && pclClasse->nGetComposante() == CObjetAny::kCOMPOSANTE &&
      pclClasse->nGetClasse() == CObjetAny::kCLASSE) {
    IObjetComposante* piComposante = pcl->vpiGetObjetComposante();
    IObjetBase* piBase = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
    CObjetAny* pclVariant = piBase != nullptr ? piBase->vpclGetCObjetAny() : nullptr;
    int eResultat = VUE_REFUSEE;
    // An object with the variant's numbers that yields no CObjetAny is treated as an ordinary one
    // and goes to _veObjetDINO below.
    bool bObjet = pclVariant == nullptr;
    if (pclVariant != nullptr) {
      switch (_vePrepareObjetAny(pclVariant)) {
        case ANY_PRIS: eResultat = VUE_FAITE; break;
        case ANY_VALEUR: {
          // The construction goes on with the variant's value.
          const CAny clValeur = pclVariant->GetValeur();
          // The level takes the value and is given this same constructor, so the value decides the
          // view, not the variant around it. A failed conversion leaves eResultat at VUE_REFUSEE.
          CSLevel clNiveau;
          if (clNiveau.bConvertTypeANY(&clValeur, m_pclErreur)) {
            eResultat = clNiveau.eConstruitGenerique(this, m_pclVM, m_pclErreur);
          }
          // Runs after a failed conversion too. The cases break instead of returning so that this
          // purge and the two releases below are not skipped.
          clNiveau.Purge(m_pclVM);
          break;
        }
        case ANY_NON_PRIS: eResultat = VUE_NON_PRISE; break;
        case ANY_OBJET: bObjet = true; break;
        default: break;
      }
      pclVariant->vRelease();
    }
    if (piBase != nullptr) piBase->vRelease();
    // Only ANY_OBJET or a missing variant gets past this point; the builder then works on the
    // object itself.
    if (!bObjet) return eResultat;
  }
  return _veObjetDINO(pcl);
}

int CConstructeurGeneriqueDINO::eObjetClasse(CInstanceClasse* pcl) {
  const bool bLibere = pcl == nullptr || (pcl->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT) != 0;
  if (bLibere) return (m_nOptions & kOPTION_NUL_ACCEPTE) != 0 ? kVUE_NULLE : VUE_REFUSEE;
  return _veObjetClasse(pcl);
}

int CConstructeurGeneriqueDINO::eObjetStructureDynamique(CObjetStructureDynamique* pcl) {
  // A structure without memory counts as freed; null is tested first because the memory is read
  // through the pointer.
  if (pcl == nullptr || pcl->pbyGetMemoire() == nullptr) {
    return (m_nOptions & kOPTION_NUL_ACCEPTE) != 0 ? kVUE_NULLE : VUE_REFUSEE;
  }
  return _veObjetStructureDynamique(pcl);
}

int CConstructeurGeneriqueDINO::_vePrepareObjetAny(CObjetAny* pclVariant) {
  // Both tests must hold for the variant to count as empty; one that has members or a type is left
  // as it is.
  if ((pclVariant->dwGetFlags() & CObjetAny::kFLAG_MEMBRES) == 0 && pclVariant->nGetType(3) == 0) {
    CObjetTableau* pclTableau = CObjetAny::s_pclCreeTableau(0, m_pclVM, m_pclErreur);
    if (pclTableau == nullptr) return VUE_REFUSEE;
    auto* piFace = new CFaceTableauVariant(pclTableau);
    pclVariant->SetTableauVariant(piFace);
    piFace->vRelease();
  }
  return ANY_VALEUR;
}

int CConstructeurGeneriqueCollection::_veObjetDINO(CObjetDINO* pcl) {
  CClasseDINOExec* pclClasse = pcl->vpclGetClasseDINO();
  const STElementDINO* pclAccesseur =
      pclClasse != nullptr ? pclClasse->pclGetAccesseurUneDimensionImplicite(false) : nullptr;
  // A null accessor fails both tests, so a missing class, a missing accessor and a wrong kind
  // share one exit. It goes through the guard to drop an earlier view, which a plain return would
  // leave in pclGetAdaptateur.
  if (!bGenre(pclAccesseur, 4, 16) && !bGenre(pclAccesseur, 8, 17)) return _eGardeAdaptateur(nullptr);
  return _eGardeAdaptateur(CManipuleAccesseur::s_pclCree(pcl, pclAccesseur, m_pclVM, m_pclErreur));
}

int CConstructeurGeneriqueTableauModifiable::_veObjetDINO(CObjetDINO* pcl) {
  CClasseDINOExec* pclClasse = pcl->vpclGetClasseDINO();
  const STElementDINO* pclAccesseur = pclClasse != nullptr ? pclClasse->pclGetAccesseurDeuxDimensionsImplicite() : nullptr;
  if (!bGenre(pclAccesseur, 5, 18) && !bGenre(pclAccesseur, 9, 19)) return _eGardeAdaptateur(nullptr);
  CGeneriqueConteneur* pclVue = CManipuleAccesseur::s_pclCree(pcl, pclAccesseur, m_pclVM, m_pclErreur);
  // Only a modifiable array serves.
  if (dynamic_cast<CManipuleTableauModifiable*>(pclVue) == nullptr &&
      dynamic_cast<CManipuleTableauCleModifiable*>(pclVue) == nullptr) {
    // A failed creation comes here too, since dynamic_cast of null gives null. The view is not yet
    // in the guard, so it has to be released here.
    Libere(pclVue);
    pclVue = nullptr;
  }
  return _eGardeAdaptateur(pclVue);
}

// ---- The machine's constructors over component objects and accessor values ----
// Each view is made by the component object (CObjetDINOVue.cpp) for the
// accessor the value carries; the adapter goes to the constructor's guard,
// which ends it (the view held before released).

int CConstructeurGeneriqueCollection::veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) {
  // Refused before the guard is touched, so a view held earlier stays; callers must go by the
  // answer.
  if (pcl == nullptr || pcl->pclGetObjet() == nullptr) return VUE_REFUSEE;
  return _eGardeAdaptateur(pcl->pclGetObjet()->pclCreeCollection(pcl->pclGetAccesseur(), m_pclVM, m_pclErreur));
}

int CConstructeurGeneriqueTableauModifiable::veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) {
  if (pcl == nullptr || pcl->pclGetObjet() == nullptr) return VUE_REFUSEE;
  return _eGardeAdaptateur(pcl->pclGetObjet()->pclCreeTableau(pcl->pclGetAccesseur(), m_pclVM, m_pclErreur));
}

int CConstructeurGeneriqueConteneur::veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) {
  if (pcl == nullptr || pcl->pclGetObjet() == nullptr) return VUE_REFUSEE;
  return _eGardeSiPresente(
      pcl->pclGetObjet()->pclCreeConteneur(pcl->pclGetAccesseur(), m_pclVMTableau, m_pclErreurTableau));
}

int CConstructeurGeneriqueConteneurModifiable::veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) {
  if (pcl == nullptr || pcl->pclGetObjet() == nullptr) return VUE_REFUSEE;
  // The typed pointer to the view handed to the guard. It is overwritten even when the creation
  // gives null, so no older view shows through it.
  m_pcl = pcl->pclGetObjet()->pclCreeConteneurModifiable(pcl->pclGetAccesseur(), m_pclVMTableau, m_pclErreurTableau);
  return _eGardeSiPresente(m_pcl);
}

int CConstructeurGeneriqueConteneurConcatenable::veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) {
  if (pcl == nullptr || pcl->pclGetObjet() == nullptr) return VUE_REFUSEE;
  m_pcl = pcl->pclGetObjet()->pclCreeConteneurConcatenable(pcl->pclGetAccesseur(), m_pclSource, m_pclVM,
                                                            m_pclErreurTableau);
  return _eGardeSiPresente(m_pcl);
}

namespace {

// The modifiable collection of one accessor (null: the class's implicit
// one) by the object's holder rule, kept in the constructor's guard: 1 when
// one is held, 2 when there is no accessor at all, else 0.
int eCollectionModifiable(CObjetDINO* pcl, const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur,
                          CGeneriqueCollectionModifiable*& pclNouvelle) {
  pclNouvelle = nullptr;
  if (pcl == nullptr) return CConstructeurGenerique::VUE_REFUSEE;
  const int e = pcl->eCreeCollectionModifiable(pclNouvelle, pclAccesseur, pclVM, pclErreur);
  // The pointer decides, not the code: an answer of 1 without a collection becomes 0, and
  // VUE_NON_PRISE is the only code passed on.
  if (pclNouvelle != nullptr) return CConstructeurGenerique::VUE_FAITE;
  return e == CConstructeurGenerique::VUE_NON_PRISE ? CConstructeurGenerique::VUE_NON_PRISE
                                                     : CConstructeurGenerique::VUE_REFUSEE;
}

}  // namespace

int CConstructeurGeneriqueCollectionModifiable::_veObjetDINO(CObjetDINO* pcl) {
  CGeneriqueCollectionModifiable* pclNouvelle = nullptr;
  const int e = eCollectionModifiable(pcl, nullptr, m_pclVMTableau, m_pclErreurTableau, pclNouvelle);
  if (pclNouvelle == nullptr) return e;
  // Reached only with a new collection, so a failure leaves m_pcl as it was.
  m_pcl = pclNouvelle;
  return _eGarde(pclNouvelle);
}

int CConstructeurGeneriqueCollectionModifiable::veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) {
  if (pcl == nullptr) return VUE_REFUSEE;
  CGeneriqueCollectionModifiable* pclNouvelle = nullptr;
  const int e =
      eCollectionModifiable(pcl->pclGetObjet(), pcl->pclGetAccesseur(), m_pclVMTableau, m_pclErreurTableau, pclNouvelle);
  if (pclNouvelle == nullptr) return e;
  m_pcl = pclNouvelle;
  return _eGarde(pclNouvelle);
}

}  // namespace vj
