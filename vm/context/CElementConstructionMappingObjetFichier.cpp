/*
 * Links a data file's current record to another element (a class, a DINO object or a second file)
 * and moves the values across those links. The veConstruitDescription methods called on the source
 * side prepare one description per direction; the DINO one has bRemplitMappingObjet pair the
 * members by name through veGetMembreMapping. When a copy runs, the destination member drives it:
 * veAffecteDestination asks the source for its value or its elements. Item members must first be
 * bound by vbReinitialise, which places a database context in the shared operation.
 */
#include "vm/context/CElementConstructionMappingObjetFichier.h"

#include <array>
#include <memory>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/components/CMappingObjetDINO.h"
#include "vm/classes/CElementConstructionMappingObjetClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteQB.h"
#include "vm/objects/CRubrique.h"

namespace vj {

namespace {
// A slot that gives back what it holds when it goes.
struct STNiveauTemporaire {
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveauTemporaire(CVM* pcl) : pclVM(pcl) {}
  // Purging in the destructor covers each way out of the scope, including an early return after a
  // failed push. The slot needs the machine to purge, hence the pointer kept beside it.
  ~STNiveauTemporaire() { cl.Purge(pclVM); }
};

}  // namespace

// ---- Items as members -----------------------------------------------------------------------------

CMembreMappingObjetRubrique::~CMembreMappingObjetRubrique() {
  // The constructor adds no reference, so the one released here is the one its caller handed over.
  // Code that builds a member must not release the item itself.
  if (m_pclRubrique != nullptr) m_pclRubrique->vRelease();
}

bool CMembreMappingObjetRubrique::vbReinitialise(COperationMappingObjet& clOperation) {
  // The context is created on first need and stored in the operation, so members bound later in
  // the same operation reuse it instead of creating another.
  if (clOperation.m_pclContexteQB == nullptr && clOperation.m_pclVM != nullptr) {
    clOperation.m_pclContexteQB = clOperation.m_pclVM->pclCreeContexteQB(clOperation.m_pclErreur);
  }
  if (clOperation.m_pclContexteQB == nullptr || m_pclRubrique == nullptr) return false;
  return m_pclRubrique->bReinitialiseContexteQB(clOperation.m_pclContexteQB, clOperation.m_pclVM,
                                                clOperation.m_pclErreur);
}

// The item is used directly here. vbReinitialise answers false for a null item, so it must have
// succeeded before this call.
int CMembreMappingObjetRubrique::veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) {
  return m_pclRubrique->vbEmpile(pclNiveau, clOperation.m_pclVM, clOperation.m_pclErreur, 0) ? kFAIT : kECHEC;
}

int CMembreMappingObjetRubrique::veAffecteDestination(COperationMappingObjet& clOperation,
                                                      CMembreMappingObjet& clSource) {
  STNiveauTemporaire clTemp(clOperation.m_pclVM);
  const int e = clSource.veEmpileSource(clOperation, &clTemp.cl);
  // Nothing is written to the item unless the source really pushed a value, so its previous
  // content stays when the source fails or has no single value.
  if (e != kFAIT) return e;
  return m_pclRubrique->vbAffecte(&clTemp.cl, clOperation.m_pclVM, clOperation.m_pclErreur, 3) ? kFAIT : kECHEC;
}

int CMembreMappingObjetRubrique_Tableau::vnGetNbElement_USC() const { return m_pclRubrique->nGetDimension(); }

CGeneriqueObjet* CMembreMappingObjetRubrique_Tableau::vpclGetElement_USC(int nIndice, CVM*, CXError*) {
  // Indexes are zero-based here and one-based in the item. With a dimension of 3, indexes 0 to 2
  // select elements 1 to 3, while -1 and 3 answer null and leave the item's index untouched.
  if (nIndice < 0 || nIndice >= vnGetNbElement_USC()) return nullptr;
  m_pclRubrique->SetIndice(nIndice + 1);
  m_pclRubrique->vAddRef();
  return m_pclRubrique;
}

int CMembreMappingObjetRubrique_Tableau::veConstruitGeneriqueSource(COperationMappingObjet&,
                                                                   CConstructeurGenerique* pclConstructeur) {
  // Only a collection constructor can take an array. It receives this member itself, not a copy of
  // the elements, so reading them later moves the item's index.
  auto* pcl = dynamic_cast<CConstructeurGeneriqueCollection*>(pclConstructeur);
  return pcl != nullptr ? pcl->eCollectionMembre(this) : kGENERIQUE_ECHEC;
}

int CMembreMappingObjetRubrique_Tableau::veAffecteDestination(COperationMappingObjet& clOperation,
                                                              CMembreMappingObjet& clSource) {
  auto* pclSource = dynamic_cast<CMembreMappingObjetRubrique_Tableau*>(&clSource);
  // Both indexes are saved first because vpclGetElement_USC moves them during the transfer. If the
  // item stood on element 2 and three elements are copied, it would otherwise be left on element
  // 3. The result is held in e so that the indexes are restored on failure too.
  const int nIndice = m_pclRubrique->nGetIndice();
  const int nIndiceSource = pclSource != nullptr ? pclSource->pclGetRubrique()->nGetIndice() : 0;
  const int e = clOperation.eTransfertCollectionFixe(*this, clSource);
  m_pclRubrique->SetIndice(nIndice);
  if (pclSource != nullptr) pclSource->pclGetRubrique()->SetIndice(nIndiceSource);
  return e;
}

int CMembreMappingObjetEnregistrement::veAffecteDestination(COperationMappingObjet& clOperation,
                                                            CMembreMappingObjet& clSource) {
  auto* pclSource = dynamic_cast<CMembreMappingObjetEnregistrement*>(&clSource);
  // A whole record can only be filled from another whole record; another kind of member answers
  // kABSENT before a context is created.
  if (pclSource == nullptr) return kABSENT;
  // vbReinitialise does nothing for this kind of member, so the context is obtained here when no
  // item member has already supplied one.
  if (clOperation.m_pclContexteQB == nullptr && clOperation.m_pclVM != nullptr) {
    clOperation.m_pclContexteQB = clOperation.m_pclVM->pclCreeContexteQB(clOperation.m_pclErreur);
  }
  CExecContexteQB* pcl =
      clOperation.m_pclContexteQB != nullptr ? clOperation.m_pclContexteQB->vpclGetContexteExec() : nullptr;
  if (pcl == nullptr) return kECHEC;
  return pcl->bHCopieEnreg(m_sFichier.c_str(), pclSource->sGetFichier().c_str(), clOperation.m_pclErreur) ? kFAIT
                                                                                                        : kECHEC;
}

// ---- The file's element ----------------------------------------------------------------------------

CElementConstructionMappingObjetFichier::CElementConstructionMappingObjetFichier(CContexteQB* pclContexte,
                                                                                 const wchar_t* pszFichier,
                                                                                 const wchar_t* pszRubrique,
                                                                                 CVM* pclVM, CXError* pclErreur)
    : COperationFichierQB(pclContexte, nullptr, nullptr, pclVM, pclErreur),
      m_sFichier(pszFichier != nullptr ? pszFichier : L""),
      m_sRubrique(pszRubrique != nullptr ? pszRubrique : L"") {
  // The operation reads the names this element owns.
  m_pszFichier = m_sFichier.c_str();
  // The base class was built with null names because the strings did not exist yet; the pointers
  // are set once they do. They stay valid only while the strings are not modified. A null item
  // name stays null, which keeps it distinct from an empty one.
  m_pszRubrique = pszRubrique != nullptr ? m_sRubrique.c_str() : nullptr;
}

int CElementConstructionMappingObjetFichier::veGetMembreMapping(const std::wstring& sNom,
                                                                CMembreMappingObjet*& pclMembre,
                                                                const CListeAttributCommun*) {
  // The caller's pointer must be null or hold a reference it is ready to lose. It is cleared at
  // once, so each failure below leaves it null.
  if (pclMembre != nullptr) {
    pclMembre->Release();
    pclMembre = nullptr;
  }
  CXPtr_vRelease<CRubrique> clRubrique;
  const int e = eGetRubrique(sNom.c_str(), clRubrique);
  if (e != 0) return e;
  if (!bTypeTransfertVMQB(clRubrique->vwGetFullType(m_pclVM))) return kMEMBRE_ABSENT;
  // The member works on its own copy of the item's value object.
  auto* pclCopie = static_cast<CRubrique*>(clRubrique->vpiCopie());
  // The composite key test comes before the dimension test, so such a key gets the read-only
  // member whatever its dimension. Otherwise a dimension of 0 or 1 gives a simple member, and 2 or
  // more an array.
  if (pclCopie->bCleComposee()) {
    pclMembre = new CMembreMappingObjetRubrique_CleComposee(pclCopie);
  } else if (pclCopie->nGetDimension() < 2) {
    pclMembre = new CMembreMappingObjetRubrique_Simple(pclCopie);
  } else {
    pclMembre = new CMembreMappingObjetRubrique_Tableau(pclCopie);
  }
  return kMEMBRE_TROUVE;
}

bool CElementConstructionMappingObjetFichier::bRemplitMappingObjet(CElementConstructionMappingObjet& clAutre,
                                                                   CDescriptionMappingObjet* pclVersAutre,
                                                                   CDescriptionMappingObjet* pclDepuisAutre) {
  CExecContexteQB* pclContexte = _pclGetContexteExec();
  if (pclContexte == nullptr) return false;
  CTString strListe;
  if (!pclContexte->bHListeRubriqueMapping(m_pszFichier, strListe, m_pclErreur)) return false;
  // A null list counts as empty: the loop does not run and the method answers true with no link
  // added.
  const std::wstring sListe = strListe.pszGet() != nullptr ? strListe.pszGet() : L"";
  std::size_t nDebut = 0;
  while (nDebut < sListe.size()) {
    std::size_t nFin = sListe.find(L"\r\n", nDebut);
    if (nFin == std::wstring::npos) nFin = sListe.size();
    const std::wstring sNom = sListe.substr(nDebut, nFin - nDebut);
    // Skips the two separator characters. For "A\r\nBC", the first pass takes "A" and moves to 3;
    // the second finds no separator, takes "BC" up to 5 and moves to 7, which ends the loop.
    nDebut = nFin + 2;
    if (sNom.empty()) continue;
    CMembreMappingObjet* pclMembreAutre = nullptr;
    // The other element is asked first, so no file member is built for a name it does not have.
    int e = clAutre.veGetMembreMapping(sNom, pclMembreAutre, nullptr);
    if (e == kMEMBRE_ECHEC) return false;
    if (e != kMEMBRE_TROUVE) continue;
    CMembreMappingObjet* pclMembreFichier = nullptr;
    e = veGetMembreMapping(sNom, pclMembreFichier, nullptr);
    if (e == kMEMBRE_TROUVE) {
      // The same two members serve both directions with their roles swapped, which is why they are
      // released only after both calls.
      if (pclVersAutre != nullptr) pclVersAutre->AjouteLiaison(pclMembreFichier, pclMembreAutre);
      if (pclDepuisAutre != nullptr) pclDepuisAutre->AjouteLiaison(pclMembreAutre, pclMembreFichier);
      pclMembreFichier->Release();
    }
    pclMembreAutre->Release();
    // Tested after the release, so the other side's member is not leaked on failure. Links already
    // added stay in the descriptions, which the caller has to discard.
    if (e == kMEMBRE_ECHEC) return false;
  }
  return true;
}

int CElementConstructionMappingObjetFichier::veConstruitDescriptionDINO(COperationMappingObjet& clOperation,
                                                                        CManagerMappingObjet& clManager,
                                                                        CClasseDINOExec* pclDestination) {
  if (pclDestination == nullptr) return kDESCRIPTION_ECHEC;
  auto pclFD = std::make_unique<CDescriptionMappingObjet>(
      std::make_unique<CElementDescriptionMappingObjetFichier>(m_sFichier),
      std::make_unique<CElementDescriptionMappingObjetDINO>(pclDestination));
  auto pclDF = std::make_unique<CDescriptionMappingObjet>(
      std::make_unique<CElementDescriptionMappingObjetDINO>(pclDestination),
      std::make_unique<CElementDescriptionMappingObjetFichier>(m_sFichier));
  CElementConstructionMappingObjetDINO clAutre(pclDestination);
  // The manager receives nothing until the filling has succeeded. On failure both descriptions are
  // destroyed here and the operation keeps its previous description.
  if (!bRemplitMappingObjet(clAutre, pclFD.get(), pclDF.get())) return kDESCRIPTION_ECHEC;
  // The operation gets the file-to-object description, the direction being asked for. The reverse
  // one is only stored in the manager.
  clOperation.m_pclDescription = clManager.pclAjoute(std::move(pclFD));
  clManager.pclAjoute(std::move(pclDF));
  return kDESCRIPTION_FAITE;
}

int CElementConstructionMappingObjetFichier::veConstruitDescriptionFichier(
    COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
    CElementConstructionMappingObjetFichier* pclDestination) {
  if (pclDestination == nullptr) return kDESCRIPTION_ECHEC;
  auto pclSD = std::make_unique<CDescriptionMappingObjet>(
      std::make_unique<CElementDescriptionMappingObjetFichier>(m_sFichier),
      std::make_unique<CElementDescriptionMappingObjetFichier>(pclDestination->sGetFichier()));
  auto pclDS = std::make_unique<CDescriptionMappingObjet>(
      std::make_unique<CElementDescriptionMappingObjetFichier>(pclDestination->sGetFichier()),
      std::make_unique<CElementDescriptionMappingObjetFichier>(m_sFichier));
  // One link stands for the whole record, so neither file's item list is read here; the items are
  // matched when the record is copied.
  auto* pclSource = new CMembreMappingObjetEnregistrement(m_sFichier);
  auto* pclCible = new CMembreMappingObjetEnregistrement(pclDestination->sGetFichier());
  pclSD->AjouteLiaison(pclSource, pclCible);
  pclDS->AjouteLiaison(pclCible, pclSource);
  pclSource->Release();
  pclCible->Release();
  clOperation.m_pclDescription = clManager.pclAjoute(std::move(pclSD));
  clManager.pclAjoute(std::move(pclDS));
  return kDESCRIPTION_FAITE;
}

int CElementConstructionMappingObjetFichier::veConstruitDescriptionClasse(COperationMappingObjet& clOperation,
                                                                         CManagerMappingObjet& clManager,
                                                                         CKLClass* pclDestination) {
  if (pclDestination == nullptr) return kDESCRIPTION_ECHEC;
  CElementConstructionMappingObjetClasse clDestination(pclDestination);
  const std::wstring sFichier = m_sFichier;
  // The class side does the pairing and looks up this file's items through *this. The function
  // makes a new file description at each call, from its own copy of the name, so it does not
  // depend on this element's string.
  return clDestination.eConstruitPaire(clOperation, clManager, false, CKLClass::kATTRIBUT_MAPPING, *this, [sFichier] {
    return std::unique_ptr<CElementDescriptionMappingObjet>(
        std::make_unique<CElementDescriptionMappingObjetFichier>(sFichier));
  });
}

}  // namespace vj
