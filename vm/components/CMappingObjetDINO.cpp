/*
 * Copies values between a native-class object and another object, member by member, matched by
 * name. A construction object picks a member kind for each name (property, sub-element or
 * attribute) and builds descriptions in pairs, one per direction, which the manager then owns; the
 * one for the requested direction is also left in the operation. At copy time the destination
 * member drives: it asks the source member to push its value on a temporary stack slot, then
 * assigns that slot to its own element. Results are passed up as done, absent or failed, and
 * absent is what lets a sub-element fall back on a property of the same name.
 */
#include "vm/components/CMappingObjetDINO.h"

#include "vm/classes/CElementConstructionMappingObjetClasse.h"

#include "vm/context/CElementConstructionMappingObjetFichier.h"

#include "include/IObjetBase.h"
#include "include/IObjetSousElement.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A reference held for a scope.
template <typename T>
struct STTenu {
  // Takes over a reference that is already counted and adds none, so the pointer must come from a
  // call that gives one to its caller. A copy of the holder would release the same reference
  // twice. Null is accepted and ignored.
  T* p;
  ~STTenu() {
    if (p != nullptr) p->vRelease();
  }
};

// The result carries a reference that the caller must release, which is why each use goes straight
// into an STTenu. Null means either no object or an object that gave no native one.
CObjetDINO* pclObjetDINO(CGeneriqueObjet* pclObjet, COperationMappingObjet& clOperation) {
  return pclObjet != nullptr ? pclObjet->vpclGetObjetDINO(clOperation.m_pclVM, clOperation.m_pclErreur) : nullptr;
}

// A slot purged on every path.
struct STNiveauTemporaire {
  // The slot cannot purge itself without the VM, so the two are kept together. Declared before a
  // holder, it is purged after that holder's release, since locals are destroyed in reverse order.
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveauTemporaire(CVM* pcl) : pclVM(pcl) {}
  ~STNiveauTemporaire() { cl.Purge(pclVM); }
};

constexpr int kATTRIBUT_MAPPING = 34;
constexpr int kCOMPOSANTE_ATTRIBUT = 4;

// Modes of the sub-element lookups: reading a source, writing a
// destination.
constexpr int kMODE_LECTURE = 3;
constexpr int kMODE_ECRITURE = 2;

}  // namespace

// ---- Property member ----------------------------------------------------------------------------------

CMembreMappingObjetDINO_Propriete::CMembreMappingObjetDINO_Propriete(const STElementDINO* pclPropriete)
    : CMembreMappingObjetDINO(pclPropriete->sNom), m_pclPropriete(pclPropriete) {}

// Gives kFAIT or kECHEC and never kABSENT: the property record was found when the member was
// built, so a missing object or a refused read is a real failure.
int CMembreMappingObjetDINO_Propriete::veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) {
  STTenu<CObjetDINO> clObjet{pclObjetDINO(clOperation.m_pclSource, clOperation)};
  if (clObjet.p == nullptr) return kECHEC;
  return clObjet.p->vbEmpilePropriete(*m_pclPropriete, pclNiveau, clOperation.m_pclVM, clOperation.m_pclErreur)
             ? kFAIT
             : kECHEC;
}

int CMembreMappingObjetDINO_Propriete::veAffecteDestination(COperationMappingObjet& clOperation,
                                                            CMembreMappingObjet& clSource) {
  STNiveauTemporaire clTemp(clOperation.m_pclVM);
  // The source is read before the destination object is resolved. If the source is absent or
  // fails, its code is returned unchanged and the destination has not been touched.
  const int e = clSource.veEmpileSource(clOperation, &clTemp.cl);
  if (e != kFAIT) return e;
  STTenu<CObjetDINO> clObjet{pclObjetDINO(clOperation.m_pclDestination, clOperation)};
  if (clObjet.p == nullptr) return kECHEC;
  return clObjet.p->vbAffectePropriete(*m_pclPropriete, &clTemp.cl, clOperation.m_pclVM, clOperation.m_pclErreur)
             ? kFAIT
             : kECHEC;
}

// ---- Sub-element member -------------------------------------------------------------------------------

CMembreMappingObjetDINO_SousElement::CMembreMappingObjetDINO_SousElement(const std::wstring& sNom,
                                                                         const STElementDINO* pclPropriete,
                                                                         const STElementDINO* pclAccesseur)
    : CMembreMappingObjetDINO(sNom), m_pclAccesseur(pclAccesseur) {
  // The fallback property is owned by this member: created here with one reference, released in
  // the destructor. It exists only when the class also declares a property of that name, so each
  // use tests it for null.
  if (pclPropriete != nullptr) m_pclPropriete = new CMembreMappingObjetDINO_Propriete(pclPropriete);
}

CMembreMappingObjetDINO_SousElement::~CMembreMappingObjetDINO_SousElement() {
  if (m_pclPropriete != nullptr) m_pclPropriete->Release();
}

namespace {

// The named element of the object through the object's accessor interface
// of that accessor record (sub-element or attribute), for reading (mode 3)
// or writing (mode 2); one reference on the element given.
int eGetElementAccesseur(const STElementDINO& clAccesseur, const CNomStandard& clNom, CGeneriqueObjet* pclObjet,
                         COperationMappingObjet& clOperation, CGeneriqueObjet*& pclSortie, int nMode) {
  // Cleared before any exit, so callers can put the output in a holder whatever code comes back.
  pclSortie = nullptr;
  STTenu<CObjetDINO> clObjet{pclObjetDINO(pclObjet, clOperation)};
  if (clObjet.p == nullptr) return CMembreMappingObjet::kECHEC;
  // Each step of the chain object, accessor interface, sub-element interface, element holds its
  // own reference, released in reverse order on leaving. A break before the element lookup is
  // kECHEC, not kABSENT, so it does not trigger the property fallback.
  STTenu<IObjetBase> clInterface{
      clObjet.p->vpiGetAccesseurIndice(clAccesseur.nIndice, clOperation.m_pclVM, clOperation.m_pclErreur)};
  STTenu<IObjetSousElement> clSousElement{clInterface.p != nullptr ? clInterface.p->vpiGetIObjetSousElement()
                                                                     : nullptr};
  if (clSousElement.p == nullptr) return CMembreMappingObjet::kECHEC;
  // The lookup reports into a local error, so that a name that is simply not there leaves no error
  // in the operation.
  CXError clErreur(&gstMyModuleInfo0);
  CCtxInfo clCtx(clOperation.m_pclVM);
  STTenu<IObjetBase> clElement{clSousElement.p->vpiGetSousElement(clNom, nMode, &clCtx, &clErreur)};
  if (clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE && clElement.p != nullptr) {
    // The holder gives up its reference on the raw element at the end of the scope; what the
    // caller receives and must release is the generic object made from it. If that object cannot
    // be made, the result is kECHEC, because the element does exist.
    pclSortie = CVM::s_pclGetCGeneriqueObjetPourIObjetBase(clElement.p);
    return pclSortie != nullptr ? CMembreMappingObjet::kFAIT : CMembreMappingObjet::kECHEC;
  }
  // Only this level counts as a true failure and is copied to the operation, when the operation
  // has an error object.
  if (clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_3) {
    if (clOperation.m_pclErreur != nullptr) clOperation.m_pclErreur->Copy(clErreur);
    return CMembreMappingObjet::kECHEC;
  }
  // Reached when the lookup gave no element without an error, or reported a level other than none
  // and 3. In the second case the element is ignored even if one was returned.
  return CMembreMappingObjet::kABSENT;
}

}  // namespace

int CMembreMappingObjetDINO_SousElement::__eGetSousElement(CGeneriqueObjet* pclObjet,
                                                           COperationMappingObjet& clOperation,
                                                           CGeneriqueObjet*& pclSortie, int nMode) {
  return eGetElementAccesseur(*m_pclAccesseur, _clNom(), pclObjet, clOperation, pclSortie, nMode);
}

int CMembreMappingObjetDINO_SousElement::veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) {
  CGeneriqueObjet* pcl = nullptr;
  const int e = __eGetSousElement(clOperation.m_pclSource, clOperation, pcl, kMODE_LECTURE);
  STTenu<CGeneriqueObjet> clElement{pcl};
  if (e == kFAIT) return pcl->vbEmpile(pclNiveau, clOperation.m_pclVM, clOperation.m_pclErreur, 0) ? kFAIT : kECHEC;
  // The property is tried only when the sub-element is absent. After kECHEC it is not, otherwise a
  // real error would be hidden by a value read from elsewhere. With no property, kABSENT goes up
  // to the caller.
  if (e == kABSENT && m_pclPropriete != nullptr) return m_pclPropriete->veEmpileSource(clOperation, pclNiveau);
  return e;
}

int CMembreMappingObjetDINO_SousElement::veAffecteDestination(COperationMappingObjet& clOperation,
                                                              CMembreMappingObjet& clSource) {
  CGeneriqueObjet* pcl = nullptr;
  // The destination element is looked up before the source is read, the reverse of the property
  // member. If it is absent, the property member below pushes the source itself, so the source is
  // read once on either path.
  const int e = __eGetSousElement(clOperation.m_pclDestination, clOperation, pcl, kMODE_ECRITURE);
  STTenu<CGeneriqueObjet> clElement{pcl};
  if (e == kFAIT) {
    // Declared after the element's holder, so the slot is purged while the element is still held.
    STNiveauTemporaire clTemp(clOperation.m_pclVM);
    const int eSource = clSource.veEmpileSource(clOperation, &clTemp.cl);
    if (eSource != kFAIT) return eSource;
    return pcl->vbAffecte(&clTemp.cl, clOperation.m_pclVM, clOperation.m_pclErreur, 3) ? kFAIT : kECHEC;
  }
  if (e == kABSENT && m_pclPropriete != nullptr) return m_pclPropriete->veAffecteDestination(clOperation, clSource);
  return e;
}

// ---- Attribute member ---------------------------------------------------------------------------------

int CMembreMappingObjetDINO_Attribut::__eGetAttribut(CGeneriqueObjet* pclObjet, COperationMappingObjet& clOperation,
                                                     CGeneriqueObjet*& pclSortie, int nMode) {
  return eGetElementAccesseur(*m_pclAccesseur, _clNom(), pclObjet, clOperation, pclSortie, nMode);
}

// Unlike a sub-element, an attribute has no property to fall back on: kABSENT is returned as it
// is.
int CMembreMappingObjetDINO_Attribut::veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) {
  CGeneriqueObjet* pcl = nullptr;
  const int e = __eGetAttribut(clOperation.m_pclSource, clOperation, pcl, kMODE_LECTURE);
  STTenu<CGeneriqueObjet> clAttribut{pcl};
  if (e != kFAIT) return e;
  return pcl->vbEmpile(pclNiveau, clOperation.m_pclVM, clOperation.m_pclErreur, 0) ? kFAIT : kECHEC;
}

int CMembreMappingObjetDINO_Attribut::veAffecteDestination(COperationMappingObjet& clOperation,
                                                           CMembreMappingObjet& clSource) {
  CGeneriqueObjet* pcl = nullptr;
  // The attribute must be reachable for writing before the source is evaluated; when it is not,
  // the source is never read.
  const int eAttribut = __eGetAttribut(clOperation.m_pclDestination, clOperation, pcl, kMODE_ECRITURE);
  STTenu<CGeneriqueObjet> clAttribut{pcl};
  if (eAttribut != kFAIT) return eAttribut;
  STNiveauTemporaire clTemp(clOperation.m_pclVM);
  const int e = clSource.veEmpileSource(clOperation, &clTemp.cl);
  if (e != kFAIT) return e;
  return pcl->vbAffecte(&clTemp.cl, clOperation.m_pclVM, clOperation.m_pclErreur, 0) ? kFAIT : kECHEC;
}

// ---- The native class's face --------------------------------------------------------------------------

bool CElementConstructionMappingObjetDINO::__bMappingAttribut(const CListeAttributCommun* pclAttributs) const {
  // The cheap tests on the class come first: without a list, or with a component other than 4 or a
  // class other than 11 and 15, the attributes are not scanned. After that one matching attribute
  // is enough: types 12 then 34 give true on the second.
  if (pclAttributs == nullptr || m_pclClasse->nGetComposante() != kCOMPOSANTE_ATTRIBUT ||
      (m_pclClasse->nGetClasse() != 11 && m_pclClasse->nGetClasse() != 15)) {
    return false;
  }
  for (int i = 0; i < pclAttributs->nGetNbAttribut(); ++i) {
    if (static_cast<int>(pclAttributs->pclGetAttribut(i)->veGetTypeAttribut()) == kATTRIBUT_MAPPING) return true;
  }
  return false;
}

int CElementConstructionMappingObjetDINO::veGetMembreMapping(const std::wstring& sNom, CMembreMappingObjet*& pclMembre,
                                                             const CListeAttributCommun* pclAttributs) {
  // A member left from an earlier call is released here, so the caller may reuse its variable but
  // must set it to null before the first call. The member returned carries one reference for the
  // caller.
  if (pclMembre != nullptr) {
    pclMembre->Release();
    pclMembre = nullptr;
  }
  if (__bMappingAttribut(pclAttributs)) {
    // Without accessor 11 the attribute request is not an error; the choice goes on with
    // sub-elements and properties.
    if (const STElementDINO* pcl = m_pclClasse->pclGetAccesseurTypeImplicite(11); pcl != nullptr) {
      pclMembre = new CMembreMappingObjetDINO_Attribut(sNom, pcl);
      return kMEMBRE_TROUVE;
    }
  }
  const STElementDINO* pclPropriete = m_pclClasse->pclGetPropriete(sNom.c_str());
  // With accessor 6 every name is reported as found, even one that matches no property, because
  // the real lookup happens at copy time. The property, possibly null, is passed along as the
  // fallback. This test must stay ahead of the plain property one, or sub-elements would be hidden
  // by properties of the same name.
  if (const STElementDINO* pcl = m_pclClasse->pclGetAccesseurTypeImplicite(6); pcl != nullptr) {
    pclMembre = new CMembreMappingObjetDINO_SousElement(sNom, pclPropriete, pcl);
    return kMEMBRE_TROUVE;
  }
  if (pclPropriete != nullptr) {
    pclMembre = new CMembreMappingObjetDINO_Propriete(pclPropriete);
    return kMEMBRE_TROUVE;
  }
  return kMEMBRE_ABSENT;
}

bool CElementConstructionMappingObjetDINO::__s_bRemplitMappingObjet(CClasseDINOExec& a, CClasseDINOExec& b,
                                                                    CDescriptionMappingObjet* pclAB,
                                                                    CDescriptionMappingObjet* pclBA) {
  a.ConstruitDescription();
  const STKLOClasse* pst = a.pstGetClasse();
  // A class without a record counts as having no properties: nothing is linked and the result is
  // still true.
  const int n = pst != nullptr ? static_cast<int>(pst->nNbPropriete) : 0;
  CElementConstructionMappingObjetDINO clFaceB(&b);
  for (int i = 0; i < n; ++i) {
    const STElementDINO* pcl = a.pclGetProprieteLangue(i, 0);
    if (pcl == nullptr) continue;
    CMembreMappingObjet* pclMembreB = nullptr;
    // Names come from a and are resolved in b. No attribute list is passed, so b answers with a
    // sub-element or a property, never with an attribute member.
    const int e = clFaceB.veGetMembreMapping(pcl->sNom, pclMembreB, nullptr);
    if (e == kMEMBRE_ECHEC) return false;
    // A name unknown to b is left out without failing. If a has x, y, z and b has x and z as
    // properties, each description gets two links.
    if (e != kMEMBRE_TROUVE) continue;
    auto* pclMembreA = new CMembreMappingObjetDINO_Propriete(pcl);
    // The same two members serve both directions with their roles swapped: a is the source in
    // pclAB and the destination in pclBA. The local references are dropped just after, so a link
    // has to hold its own.
    if (pclAB != nullptr) pclAB->AjouteLiaison(pclMembreA, pclMembreB);
    if (pclBA != nullptr) pclBA->AjouteLiaison(pclMembreB, pclMembreA);
    pclMembreA->Release();
    pclMembreB->Release();
  }
  return true;
}

int CElementConstructionMappingObjetDINO::veConstruitDescriptionDINO(COperationMappingObjet& clOperation,
                                                                     CManagerMappingObjet& clManager,
                                                                     CClasseDINOExec* pclDestination) {
  CClasseDINOExec& clSource = *m_pclClasse;
  // Both descriptions stay in local owners until they are filled, so a failed return frees them
  // and the manager never receives a partial one.
  auto pclSD = std::make_unique<CDescriptionMappingObjet>(std::make_unique<CElementDescriptionMappingObjetDINO>(&clSource),
                                                         std::make_unique<CElementDescriptionMappingObjetDINO>(pclDestination));
  auto pclDS = std::make_unique<CDescriptionMappingObjet>(std::make_unique<CElementDescriptionMappingObjetDINO>(pclDestination),
                                                         std::make_unique<CElementDescriptionMappingObjetDINO>(&clSource));
  const bool bSousElementSource = clSource.pclGetAccesseurTypeImplicite(6) != nullptr;
  const bool bSousElementDestination = pclDestination->pclGetAccesseurTypeImplicite(6) != nullptr;
  // The fill walks the declared properties of one class and looks them up in the other. With
  // sub-elements on both sides, those of the walked class would never be considered, so the pair
  // is refused, with an error if the operation can carry one.
  if (bSousElementSource && bSousElementDestination) {
    if (clOperation.m_pclErreur != nullptr) {
      clOperation.m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MAPPING_SOUS_ELEMENTS, clSource.vpszGetNom(),
                                            pclDestination->vpszGetNom());
    }
    return kDESCRIPTION_ECHEC;
  }
  // The class without sub-elements is the one walked, since its properties give the list of names.
  // For a source with sub-elements and a destination with properties name and age, the destination
  // is walked as a, so pclDS goes in as pclAB and pclSD as pclBA; pclSD then links sub-element
  // name to property name, and likewise for age.
  const bool bOk = bSousElementSource
                       ? __s_bRemplitMappingObjet(*pclDestination, clSource, pclDS.get(), pclSD.get())
                       : __s_bRemplitMappingObjet(clSource, *pclDestination, pclSD.get(), pclDS.get());
  if (!bOk) return kDESCRIPTION_ECHEC;
  // The operation receives the source to destination description; the reverse one is only stored
  // with the manager.
  clOperation.m_pclDescription = clManager.pclAjoute(std::move(pclSD));
  clManager.pclAjoute(std::move(pclDS));
  return kDESCRIPTION_FAITE;
}

int CElementConstructionMappingObjetDINO::veConstruitDescriptionFichier(
    COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
    CElementConstructionMappingObjetFichier* pclFichier) {
  if (pclFichier == nullptr) return kDESCRIPTION_ECHEC;
  auto pclFD = std::make_unique<CDescriptionMappingObjet>(
      std::make_unique<CElementDescriptionMappingObjetFichier>(pclFichier->sGetFichier()),
      std::make_unique<CElementDescriptionMappingObjetDINO>(m_pclClasse));
  auto pclDF = std::make_unique<CDescriptionMappingObjet>(
      std::make_unique<CElementDescriptionMappingObjetDINO>(m_pclClasse),
      std::make_unique<CElementDescriptionMappingObjetFichier>(pclFichier->sGetFichier()));
  // The file side does the filling and receives this object to resolve member names in the native
  // class. Here the native class is the source, so the operation gets pclDF below, and pclFD is
  // just stored.
  if (!pclFichier->bRemplitMappingObjet(*this, pclFD.get(), pclDF.get())) return kDESCRIPTION_ECHEC;
  clManager.pclAjoute(std::move(pclFD));
  clOperation.m_pclDescription = clManager.pclAjoute(std::move(pclDF));
  return kDESCRIPTION_FAITE;
}

int CElementConstructionMappingObjetDINO::veConstruitDescriptionClasse(COperationMappingObjet& clOperation,
                                                                       CManagerMappingObjet& clManager,
                                                                       CKLClass* pclDestination) {
  if (pclDestination == nullptr || m_pclClasse == nullptr) return kDESCRIPTION_ECHEC;
  CElementConstructionMappingObjetClasse clDestination(pclDestination);
  CClasseDINOExec* pclSource = m_pclClasse;
  // The pair is built by the destination class's own construction object, with this one passed in
  // for the native side. The last argument is a factory because each description owns its element
  // through a unique_ptr, so one element could not be shared by the two directions. It captures
  // the class pointer by value and does not depend on this object.
  return clDestination.eConstruitPaire(
      clOperation, clManager, false, CElementConstructionMappingObjetClasse::s_nGenreAttributDINO(pclSource), *this,
      [pclSource] {
        return std::unique_ptr<CElementDescriptionMappingObjet>(
            std::make_unique<CElementDescriptionMappingObjetDINO>(pclSource));
      });
}

}  // namespace vj
