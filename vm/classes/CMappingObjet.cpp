/*
 * Copies values between two objects link by link, using descriptions that a manager caches per
 * source and destination pair. An operation carries the VM, the error and both sides' pointers;
 * eConstruitOperation must give it a description before bExecute walks the links and lets each
 * destination member pull from its source member. Collection members can call the transfer
 * methods, which copy element by element through a VM slot. s_eAffecteMembreAMembre runs the whole
 * sequence for a slot value and a class's memory, and the table near the middle decides which type
 * words can take part.
 */
#include "vm/classes/CMappingObjet.h"

#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CElementConstructionMappingObjetClasse.h"
#include "vm/module/ErrorDef0.h"
#include "util/errors/CXError.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

// Takes its own reference on each member, so the creator's initial reference remains the creator's
// to release. This is what lets the two descriptions of a pair share the same members and be
// destroyed in either order.
CLiaisonMappingObjet::CLiaisonMappingObjet(CMembreMappingObjet* pclSource, CMembreMappingObjet* pclDestination)
    : m_pclSource(pclSource), m_pclDestination(pclDestination) {
  if (m_pclSource != nullptr) m_pclSource->AddRef();
  if (m_pclDestination != nullptr) m_pclDestination->AddRef();
}

CLiaisonMappingObjet::~CLiaisonMappingObjet() {
  if (m_pclSource != nullptr) m_pclSource->Release();
  if (m_pclDestination != nullptr) m_pclDestination->Release();
}

// Linear search, first match wins. Direction counts: a description made for A to B does not answer
// a request for B to A, which needs its own entry.
CDescriptionMappingObjet* CManagerMappingObjet::pclCherche(CElementConstructionMappingObjet& clSource,
                                                           CElementConstructionMappingObjet& clDestination) {
  for (const auto& pcl : m_tab) {
    if (clSource.vbMemeElement(pcl->clGetSource()) && clDestination.vbMemeElement(pcl->clGetDestination())) {
      return pcl.get();
    }
  }
  return nullptr;
}

// The returned pointer stays valid when the vector grows, because growth moves the unique_ptrs and
// not the descriptions they own. No duplicate check is made here; eConstruitOperation searches
// before it asks for a build.
CDescriptionMappingObjet* CManagerMappingObjet::pclAjoute(std::unique_ptr<CDescriptionMappingObjet> pcl) {
  m_tab.push_back(std::move(pcl));
  return m_tab.back().get();
}

int CManagerMappingObjet::eConstruitOperation(COperationMappingObjet& clOperation,
                                              CElementConstructionMappingObjet& clSource,
                                              CElementConstructionMappingObjet& clDestination) {
  if (CDescriptionMappingObjet* pcl = pclCherche(clSource, clDestination); pcl != nullptr) {
    for (const auto& pclLiaison : pcl->tabGetLiaison()) {
      // Cached members are shared by successive operations, so both ends of each link are made
      // ready for this one before any value is copied.
      if (!pclLiaison->pclGetSource()->vbReinitialise(clOperation) ||
          !pclLiaison->pclGetDestination()->vbReinitialise(clOperation)) {
        return CElementConstructionMappingObjet::kDESCRIPTION_ECHEC;
      }
    }
    // Set only once every link is ready, so a failed preparation leaves the operation's
    // description as it was.
    clOperation.m_pclDescription = pcl;
    return CElementConstructionMappingObjet::kDESCRIPTION_FAITE;
  }
  // Double dispatch: the destination knows its own kind and is handed the source, which then
  // builds the pair through the matching veConstruitDescription variant. The manager is passed
  // along so that the new description can be cached.
  return clDestination.veConstruitDescription(clOperation, *this, clSource);
}

bool COperationMappingObjet::bExecute() {
  if (m_pclDescription == nullptr) return false;
  for (const auto& pcl : m_pclDescription->tabGetLiaison()) {
    // The destination member drives the copy and asks the source for its value. Links run in the
    // order they were added, and a failure stops the loop without undoing the members already
    // copied. A description with no links succeeds.
    const int e = pcl->pclGetDestination()->veAffecteDestination(*this, *pcl->pclGetSource());
    if (e != CMembreMappingObjet::kFAIT && e != CMembreMappingObjet::kABSENT) return false;
  }
  return true;
}

namespace {

constexpr unsigned char kTYPE_BUFFER = 29;

// Evaluated at compile time to fill the table below. 29 is left out on purpose, since
// bTypeTransfertVMQB accepts it before reading the table.
constexpr bool bAdmis(int n) {
  return (n >= 1 && n <= 13) || (n >= 16 && n <= 19) || (n >= 21 && n <= 28) || n == 30 || n == 31 || n == 110 ||
         n == 128 || n == 129 || n == 135 || n == 136;
}

}  // namespace

#define VJ_T(n) (bAdmis(n) ? 1 : 0)
#define VJ_T10(n) VJ_T(n), VJ_T(n + 1), VJ_T(n + 2), VJ_T(n + 3), VJ_T(n + 4), VJ_T(n + 5), VJ_T(n + 6), VJ_T(n + 7), \
                  VJ_T(n + 8), VJ_T(n + 9)
// Sixteen groups of ten make the 160 entries; VJ_T10(10), for instance, covers 10 to 19 and gives
// 0 for 14 and 15 only. The extern declaration in the header is needed: a const at namespace scope
// would otherwise be local to this file.
const unsigned char gbTabTypeCompatibleTransfertVMQB[160] = {
    VJ_T10(0),  VJ_T10(10),  VJ_T10(20),  VJ_T10(30),  VJ_T10(40),  VJ_T10(50),  VJ_T10(60),  VJ_T10(70),
    VJ_T10(80), VJ_T10(90), VJ_T10(100), VJ_T10(110), VJ_T10(120), VJ_T10(130), VJ_T10(140), VJ_T10(150)};
#undef VJ_T10
#undef VJ_T

bool bTypeTransfertVMQB(unsigned short wType) {
  // Only the low byte selects the type: 0x0110 gives 16 and is accepted, 0x011D gives 29 and
  // passes as a buffer, 0x00A0 gives 160 and falls outside the table.
  const unsigned int n = wType & 0xFFu;
  if (n == kTYPE_BUFFER) return true;
  return n < sizeof gbTabTypeCompatibleTransfertVMQB && gbTabTypeCompatibleTransfertVMQB[n] != 0;
}

namespace {

// Pushes the source element and assigns it to the destination element.
bool bCopieElement(CGeneriqueObjet* pclDestination, CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) {
  CSLevel clNiveau;
  const bool b = pclSource->vbEmpile(&clNiveau, pclVM, pclErreur, 0) &&
                 pclDestination->vbAffecte(&clNiveau, pclVM, pclErreur, 3);
  // Purged on success and on failure alike, so a value pushed before a refused assignment does not
  // remain in the slot.
  clNiveau.Purge(pclVM);
  return b;
}

}  // namespace

int COperationMappingObjet::eTransfertCollectionFixe(CGeneriqueCollection& clDestination, CGeneriqueCollection& clSource) {
  const int nDestination = clDestination.vnGetNbElement_USC();
  const int nSource = clSource.vnGetNbElement_USC();
  if (nDestination == -1 || nSource == -1) return CMembreMappingObjet::kECHEC;
  // With 5 destination elements and 3 source elements, 0 to 2 are copied while 3 and 4 keep their
  // values. If either side is empty, nothing is copied and the result is kFAIT.
  const int n = nDestination < nSource ? nDestination : nSource;
  for (int i = 0; i < n; ++i) {
    CGeneriqueObjet* pclD = clDestination.vpclGetElement_USC(i, m_pclVM, m_pclErreur);
    CGeneriqueObjet* pclS = clSource.vpclGetElement_USC(i, m_pclVM, m_pclErreur);
    const bool b = pclD != nullptr && pclS != nullptr && bCopieElement(pclD, pclS, m_pclVM, m_pclErreur);
    // Both elements are released before the result is tested, so the failure return keeps no
    // reference, even when just one of the two was obtained.
    if (pclD != nullptr) pclD->vRelease();
    if (pclS != nullptr) pclS->vRelease();
    if (!b) return CMembreMappingObjet::kECHEC;
  }
  return CMembreMappingObjet::kFAIT;
}

int COperationMappingObjet::eTransfertCollection(CGeneriqueCollectionModifiable& clDestination,
                                                 CGeneriqueCollection& clSource) {
  const u32 e = clDestination.veSupprimeTout_USC(m_pclVM, m_pclErreur);
  // A container that does not offer emptying is reported as absent, not failed, a result that
  // bExecute ignores when a member passes it on.
  if (e == CGeneriqueConteneur::kNON_OFFERT) return CMembreMappingObjet::kABSENT;
  if (e != 0) return CMembreMappingObjet::kECHEC;
  // The modifiable interface is used to empty and append, the collection interface to count and
  // fetch. The destination object must implement both, otherwise the transfer fails.
  auto* pclVue = dynamic_cast<CGeneriqueCollection*>(&clDestination);
  const int n = clSource.vnGetNbElement_USC();
  if (n == -1 || pclVue == nullptr) return CMembreMappingObjet::kECHEC;
  for (int i = 0; i < n; ++i) {
    CGeneriqueObjet* pclS = clSource.vpclGetElement_USC(i, m_pclVM, m_pclErreur);
    if (pclS == nullptr) return CMembreMappingObjet::kECHEC;
    CAny clPosition;
    CGeneriqueObjet* pclD = nullptr;
    if (clDestination.veAjouteElementVide_USC(&clPosition, m_pclVM, m_pclErreur) == 0) {
      // The new element is fetched as the last one, after the append has raised the count: with 4
      // elements now present, index 3 is read. The position returned in clPosition is not used.
      pclD = pclVue->vpclGetElement_USC(pclVue->vnGetNbElement_USC() - 1, m_pclVM, m_pclErreur);
    }
    const bool b = pclD != nullptr && bCopieElement(pclD, pclS, m_pclVM, m_pclErreur);
    if (pclD != nullptr) pclD->vRelease();
    pclS->vRelease();
    if (!b) return CMembreMappingObjet::kECHEC;
  }
  return CMembreMappingObjet::kFAIT;
}

namespace {

// The collection a source member hands to a collection constructor: 3 when
// the member fails, 2 when it hands none, else 1 with the collection.
int eCollectionSource(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource,
                      CConstructeurGeneriqueCollection& clConstructeur, CGeneriqueCollection*& pclCollection) {
  // Looks for the collection in a fixed order: the member's own, then the adaptor, then the view.
  // Only kGENERIQUE_ECHEC (0) stops early, translated to kECHEC (3) because the two sets of codes
  // differ; a non-container answer ends as kABSENT if all three lookups give null.
  pclCollection = nullptr;
  const int e = clSource.veConstruitGeneriqueSource(clOperation, &clConstructeur);
  if (e == CMembreMappingObjet::kGENERIQUE_ECHEC) return CMembreMappingObjet::kECHEC;
  pclCollection = clConstructeur.pclGetCollectionMembre();
  if (pclCollection == nullptr) pclCollection = dynamic_cast<CGeneriqueCollection*>(clConstructeur.pclGetAdaptateur());
  if (pclCollection == nullptr) pclCollection = dynamic_cast<CGeneriqueCollection*>(clConstructeur.pclGetVue());
  return pclCollection != nullptr ? CMembreMappingObjet::kFAIT : CMembreMappingObjet::kABSENT;
}

}  // namespace

int COperationMappingObjet::eTransfertCollectionFixe(CGeneriqueCollection& clDestination,
                                                     CMembreMappingObjet& clSource) {
  // Declared here so that it outlives the transfer, since the collection pointer is obtained from
  // it.
  CConstructeurGeneriqueCollection clConstructeur(m_pclVM, m_pclErreur);
  CGeneriqueCollection* pclSource = nullptr;
  const int e = eCollectionSource(*this, clSource, clConstructeur, pclSource);
  return e == CMembreMappingObjet::kFAIT ? eTransfertCollectionFixe(clDestination, *pclSource) : e;
}

int COperationMappingObjet::eTransfertCollection(CGeneriqueCollectionModifiable& clDestination,
                                                 CMembreMappingObjet& clSource) {
  CConstructeurGeneriqueCollection clConstructeur(m_pclVM, m_pclErreur);
  CGeneriqueCollection* pclSource = nullptr;
  const int e = eCollectionSource(*this, clSource, clConstructeur, pclSource);
  return e == CMembreMappingObjet::kFAIT ? eTransfertCollection(clDestination, *pclSource) : e;
}

extern const _stMyModuleInfo gstMyModuleInfo0;

int COperationMappingObjet::s_eAffecteMembreAMembre(unsigned char* pbyMemoire, CKLClass* pclClasse, CSLevel* pclSource,
                                                    unsigned int nOption, CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr || pclClasse == nullptr || pbyMemoire == nullptr || pclSource == nullptr) {
    return kMEMBRE_A_MEMBRE_NON_PRIS;
  }
  // Visits the slot's value to learn which mapping element represents it. It stays in scope until
  // bExecute returns, as the operation uses the object and memory it supplies.
  CConstruitElementMappingObjet clSource(pclVM, pclErreur, nOption);
  const int e = pclSource->eConstruitGenerique(&clSource, pclVM, pclErreur);
  // The value built the whole copy itself.
  constexpr int kVUE_CONSTRUITE = 3;
  if (e == kVUE_CONSTRUITE) return kMEMBRE_A_MEMBRE_FAIT;
  if (e == CConstructeurGenerique::VUE_REFUSEE) return kMEMBRE_A_MEMBRE_ECHEC;
  if (e != CConstructeurGenerique::VUE_FAITE || clSource.pclGetElement() == nullptr) return kMEMBRE_A_MEMBRE_NON_PRIS;
  CElementConstructionMappingObjetClasse clDestination(pclClasse);
  COperationMappingObjet clOperation(nullptr, pclVM, pclErreur);
  clOperation.m_pclSource = clSource.pclGetObjet();
  clOperation.m_pbySource = clSource.pbyGetMemoire();
  // The destination is plain class memory, so only this pointer is set and m_pclDestination stays
  // null.
  clOperation.m_pbyDestination = pbyMemoire;
  switch (pclVM->clGetManagerMappingObjet().eConstruitOperation(clOperation, *clSource.pclGetElement(),
                                                                 clDestination)) {
    case CElementConstructionMappingObjet::kDESCRIPTION_FAITE:
      return clOperation.bExecute() ? kMEMBRE_A_MEMBRE_FAIT : kMEMBRE_A_MEMBRE_ECHEC;
    case CElementConstructionMappingObjet::kDESCRIPTION_ECHEC:
      return kMEMBRE_A_MEMBRE_ECHEC;
    // Any other builder answer means that the pair does not map, which is kept distinct from a
    // copy that failed.
    default:
      return kMEMBRE_A_MEMBRE_NON_PRIS;
  }
}

bool COperationMappingObjet::s_bAffecteMembreAMembre(unsigned char* pbyMemoire, CKLClass* pclClasse,
                                                     CSLevel* pclSource, CVM* pclVM, CXError* pclErreur) {
  const int e = s_eAffecteMembreAMembre(pbyMemoire, pclClasse, pclSource, 0, pclVM, pclErreur);
  if (e == kMEMBRE_A_MEMBRE_FAIT) return true;
  // The general error is set only when none is present, so a more precise one filled during the
  // copy survives. It mainly serves the kMEMBRE_A_MEMBRE_NON_PRIS result.
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION_IMPOSSIBLE);
  }
  return false;
}

}  // namespace vj
