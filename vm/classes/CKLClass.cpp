/*
 * Resolves the code a class runs for its constructor and property accessors, casts instances
 * within their hierarchy, and gives back references on them. Both code lookups ask the class's
 * execution context first and keep only answers that were found, so a failed search is made again
 * on the next request. Casting and releasing hold no state here: they work from the instance, its
 * class and the manipulator nodes.
 */
#include "vm/classes/CKLClass.h"
#include "vm/classes/FinInstanceLangage.h"

#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

CCodeTraitement* CKLClass::vpclGetTraitement(u32, u32) { return nullptr; }

// Null stands both for an index out of range and for a base entry that is not a CKLClass, so a
// caller looping over the bases must test each answer.
CKLClass* CKLClass::vpclGetClasseBase(int i) const {
  if (i < 0 || i >= nGetNbBase()) return nullptr;
  const CInfoBase* pcl = pclGetBase(i);
  return pcl != nullptr ? dynamic_cast<CKLClass*>(pcl->pclClasse) : nullptr;
}

CCodeInfo* CKLClass::pclGetInfoConstructorExecMulti(unsigned int nSyntaxe, CVM* pclVM) {
  CInfoMethode* pclConstructeur = pclGetConstructeur();
  if (pclConstructeur == nullptr) return nullptr;
  // Held through the whole search, so that the kept description and the syntax it answers for
  // change together.
  std::lock_guard<std::mutex> clVerrou(m_mtxConstructeur);
  if (m_pclInfoConstructeur != nullptr && m_nSyntaxeConstructeur == nSyntaxe) return m_pclInfoConstructeur;
  CContexteExecution* pclContexte = vpclGetContexteExecution();
  if (pclContexte == nullptr && pclVM != nullptr) pclContexte = pclVM->pclGetContexteExecution();
  if (pclContexte == nullptr) return nullptr;
  CInfoProchainAppel clInfo;
  const CTableauSyntaxeMultiple* pclTable = pclConstructeur->pclTabSyntaxe.get();
  CCodeInfo* pcl = nullptr;
  if (nSyntaxe != 0xFFFFFFFFu && pclTable != nullptr) {
    // A syntax of the overload table, by its identifiers.
    if (nSyntaxe < static_cast<unsigned int>(pclTable->nGetNbSyntaxe())) {
      const CTableauSyntaxeMultiple::STEntree& st = pclTable->tabEntree[nSyntaxe];
      pcl = pclContexte->vpclGetInfoTraitementMono(st.qwIdObjet, st.dwIdCode, clInfo, pclVM, nullptr);
    }
  } else {
    pcl = pclContexte->vpclGetInfoTraitementMulti(pclConstructeur->nIdCode, pclConstructeur->nGenreCode, clInfo, pclVM,
                                                  nullptr);
    if (nSyntaxe == 0xFFFFFFFFu) {
      // The overload is chosen from the stack, among the description's
      // chain or the overload table.
      if (pcl != nullptr && pclConstructeur->pclTabSyntaxe != nullptr) {
        pcl->m_pclTableauSyntaxe = pclConstructeur->pclTabSyntaxe.get();
      }
    } else {
      // Without a table the syntax is a number of links to follow: 0 keeps the first description,
      // 2 gives the third, and a chain that ends earlier gives null.
      for (unsigned int i = 0; pcl != nullptr && i < nSyntaxe; ++i) pcl = pcl->m_pclSyntaxeSuivante;
    }
  }
  if (pcl != nullptr) {
    m_pclInfoConstructeur = pcl;
    m_nSyntaxeConstructeur = nSyntaxe;
  }
  return pcl;
}

CCodeInfo* CAccesPropriete::s_pclChercheTraitement(CKLClass* pclClasse, const CInfoPropriete* pclDescription,
                                                   u32 nGenre) {
  if (pclClasse == nullptr || pclDescription == nullptr) return nullptr;
  if (CContexteExecution* pclContexte = pclClasse->vpclGetContexteExecution()) {
    CInfoProchainAppel clInfo;
    if (CCodeInfo* pcl = pclContexte->vpclGetInfoTraitementMono(pclDescription->nIdCode, nGenre, clInfo, nullptr,
                                                                 nullptr)) {
      return pcl;
    }
  }
  // Reached when the context is absent or has no answer. An identifier of 0 means no accessor, so
  // the class is not asked.
  const u32 nId = pclDescription->nGetIdTraitement(nGenre);
  CCodeTraitement* pcl = nId != 0 ? pclClasse->vpclGetTraitement(nId, nGenre) : nullptr;
  return pcl != nullptr ? pcl->pclGetDescription() : nullptr;
}

CCodeInfo* CAccesPropriete::pclGetTraitement(u32 nGenre) {
  // A reference to the slot, so the assignment below fills the cache itself.
  CCodeInfo*& pcl = m_apclTraitement[nGenre == kGENRE_TRAITEMENT_GETTER ? 0 : 1];
  if (pcl != nullptr || m_pclClasse == nullptr) return pcl;
  CVerrouCacheClasse clVerrou(*m_pclClasse);
  // Tested again because another thread may have filled the slot while this one waited for the
  // lock.
  if (pcl == nullptr) pcl = s_pclChercheTraitement(m_pclClasse, m_pclDescription, nGenre);
  return pcl;
}

bool CKLClass::s_bCaste(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur, CKLClass* pclCible,
                        CInstanceClasse*& pclResultat, CKLManipClass*& pclManipResultat) {
  pclResultat = nullptr;
  pclManipResultat = nullptr;
  // A null, destroyed or placeholder instance casts to null.
  if (pclInstance == nullptr ||
      (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) {
    // Success with null outputs: callers must test the instance as well as the result.
    return true;
  }
  if (pclCible == nullptr) return false;
  CKLManipClass* pclNoeud = pclManipulateur != nullptr ? pclManipulateur->pclGetManipClasseBase(pclCible) : nullptr;
  if (pclNoeud != nullptr && pclNoeud->pclGetClasse() == nullptr) pclNoeud = nullptr;
  // The instance's own class may reach a target that the given manipulator does not, so it is
  // tried before refusing. A node without a class counts as not found in both attempts.
  if (pclNoeud == nullptr && pclInstance->pclGetClasse() != nullptr) {
    pclNoeud = pclInstance->pclGetClasse()->pclGetManipulateur()->pclGetManipClasseBase(pclCible);
    if (pclNoeud != nullptr && pclNoeud->pclGetClasse() == nullptr) pclNoeud = nullptr;
  }
  if (pclNoeud == nullptr) {
    // A class whose tree is not prepared answers through its description.
    CKLClass* pclClasse = pclInstance->pclGetClasse();
    if (pclClasse == nullptr || (pclClasse != pclCible && pclClasse->nEstAncetre(pclCible) <= 0)) return false;
    pclNoeud = pclCible->pclGetManipulateur();
  }
  pclResultat = pclInstance;
  pclManipResultat = pclNoeud;
  return true;
}

bool CKLClass::s_bLibereInstance(CInstanceClasse* pclInstance, int nFlags, CVM* pclVM) {
  if (pclInstance == nullptr) return true;
  // The flag is tested first so that a total-only release leaves the language count untouched.
  // With flags 0 and a count going from 2 to 1, nothing ends here; from 1 to 0, the end runs.
  const bool bDerniere = (nFlags & kLIBERE_TOTAL_SEUL) == 0 && pclInstance->nRetireReferenceLangage() == 0;
  bool b = true;
  if (bDerniere || (nFlags & kLIBERE_FORCE) != 0) {
    // The last language reference, or an explicit release: the instance
    // ends for the language while the reference being given back still
    // holds its block.
    CKLClass* pclClasse = pclInstance->pclGetClasse();
    // Claiming the end comes before running it: when the claim is refused, the end code is skipped
    // and the result stays true.
    if (pclClasse != nullptr && pclInstance->bPrendFinLangage()) {
      b = bFinInstanceLangage(pclInstance, pclClasse, pclVM);
    }
  }
  // Done last and whatever the end code answered, since the block may go with this reference;
  // pclInstance must not be used after it.
  pclInstance->LibereReferenceFaible();
  return b;
}

}  // namespace vj
