// The walk over an associative array's entries and its FOR EACH iterator.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Modes: low byte 0 block order, 1 ascending, 2 descending; 0x100 starts
// from the beginning of the order (else from the cursor). With a filter
// key only the key's chain is followed. The cursor becomes -1 at the end.
bool CObjetAssociatif::bParcoursElement(int nMode, int& nCurseur, const CAny* pclFiltre, int& nCourant,
                                        unsigned char*& pbyValeur, CGeneriqueObjet* pclVariableCle, CVM* pclVM,
                                        CXError* pclErreur) {
  // Returns false only when the key variable does not accept the key. The end of the walk is a
  // true result with pbyValeur null, so a caller has to test both. Links and buckets hold an entry
  // index plus one, 0 meaning none: a link of 5 leads to entry 4, and a link of 0 gives -1, which
  // ends the walk.
  const bool bDebut = (nMode & kPARCOURS_DEBUT) != 0;
  int nTrouve = -1;
  switch (nMode & 0xFF) {
    case kPARCOURS_BLOC:
      // Block order follows no chain, so a filter key here gives the end at once rather than
      // unfiltered entries.
      if (pclFiltre != nullptr) break;
      for (int n = bDebut ? 0 : nCurseur; n >= 0 && n < m_nNbPret; ++n) {
        // Entries below m_nNbPret may be free and are passed over. With 0 and 2 in use and 1 free,
        // a cursor of 1 finds 2 and becomes 3.
        if (__pstEntete(n)->nPrecedentChaine != kLIBRE) {
          nTrouve = n;
          nCurseur = n + 1;
          break;
        }
      }
      break;
    case kPARCOURS_CROISSANT:
      if (pclFiltre == nullptr) {
        const int n = bDebut ? m_nPremier : nCurseur;
        if (n >= 0 && n < m_nNbPret) {
          nTrouve = n;
          // The cursor moves on before the caller sees the entry, so the entry just returned can
          // be removed without losing the place.
          nCurseur = static_cast<int>(__pstEntete(n)->nSuivantOrdre) - 1;
        }
      } else {
        int n = bDebut ? static_cast<int>(m_pnAlveoles[__nCalculeCleHash(*pclFiltre)]) - 1 : nCurseur;
        while (n >= 0 && n < m_nNbPret) {
          const STEnteteElement* pst = __pstEntete(n);
          const int nSuivant = static_cast<int>(pst->nSuivantChaine) - 1;
          // Different keys can share a bucket, so the key is compared for each entry met on the
          // chain.
          if (pst->nPrecedentChaine != kLIBRE && __bCleEgale(pst->clCle, *pclFiltre)) {
            nTrouve = n;
            nCurseur = nSuivant;
            break;
          }
          n = nSuivant;
        }
      }
      break;
    case kPARCOURS_DECROISSANT:
      if (pclFiltre == nullptr) {
        const int n = bDebut ? m_nDernier : nCurseur;
        if (n >= 0 && n < m_nNbPret) {
          nTrouve = n;
          nCurseur = static_cast<int>(__pstEntete(n)->nPrecedentOrdre) - 1;
        }
      } else {
        const int nTete = static_cast<int>(m_pnAlveoles[__nCalculeCleHash(*pclFiltre)]) - 1;
        // For a chain 2, 5, 7 the head 2 stores 8 as its predecessor, so the walk starts at 7,
        // then goes to 5 and 2. nTete is worked out again on later calls because it marks the last
        // step: following the head's predecessor would lead back to 7.
        int n = bDebut ? (nTete >= 0 ? static_cast<int>(__pstEntete(nTete)->nPrecedentChaine) - 1 : -1) : nCurseur;
        while (n >= 0 && n < m_nNbPret) {
          const STEnteteElement* pst = __pstEntete(n);
          // Walking back: the chain's first entry holds the last, so the
          // walk stops after the first.
          const int nPrecedent = n == nTete ? -1 : static_cast<int>(pst->nPrecedentChaine) - 1;
          if (pst->nPrecedentChaine != kLIBRE && __bCleEgale(pst->clCle, *pclFiltre)) {
            nTrouve = n;
            nCurseur = nPrecedent;
            break;
          }
          n = nPrecedent;
        }
      }
      break;
    default:
      break;
  }
  if (nTrouve < 0) {
    nCurseur = -1;
    pbyValeur = nullptr;
    return true;
  }
  // Searches compare clCle, but the key variable receives clCleOrigine. On failure pbyValeur and
  // nCourant keep the caller's values, although the cursor has already advanced.
  if (pclVariableCle != nullptr && !pclVariableCle->vbAffecteAny(__pstEntete(nTrouve)->clCleOrigine, pclVM, pclErreur)) {
    return false;
  }
  pbyValeur = pbyGetValeur(nTrouve);
  nCourant = nTrouve;
  return true;
}

CGeneriquePourTout* CObjetAssociatif::vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  CVariable* pclCle = nullptr;
  // A second variable of 0xFFFF means the loop has no key variable; pclCle then stays null and the
  // walk assigns no key.
  if (pclVM != nullptr && stInfo.nSecondeVariable != 0xFFFF &&
      !pclVM->bRecupereVariableParcours(static_cast<int>(stInfo.nSecondeVariable), CTypeCommun(static_cast<u16>(nGetTypeCle())),
                                        &pclCle)) {
    // A caller with its own error object gets a copy of the VM's error; when both are the same
    // object there is nothing to copy.
    if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
    return nullptr;
  }
  return pclCreePourTout(stInfo, pclCle, pclVM, pclErreur);
}

CGeneriquePourTout* CObjetAssociatif::pclCreePourTout(STInfoInitParcours& stInfo, CGeneriqueObjet* pclVariableCle,
                                                      CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return nullptr;
  if (stInfo.pclTypeVariable != nullptr &&
      !CVM::s_bTypeCompatibleParcours(clGetTypeElement(), *stInfo.pclTypeVariable, pclErreur)) {
    return nullptr;
  }
  // The key prepared here is the very object the iterator keeps as its filter, so the walk hashes
  // and compares the prepared form.
  if (stInfo.pclCle != nullptr && !bPrepareCle(*stInfo.pclCle, pclErreur)) return nullptr;
  auto* pcl = new CPourToutTableauAssociatif(pclVM, stInfo, this, stInfo.pclCle, pclVariableCle);
  // The iterator keeps the lock the check entered for the whole loop.
  if (CReleasableWaitableRefMutex* p = clSection.pclGetSection(0)) {
    // This hold is separate from the one in clSection, which is local to this function; the
    // iterator's destructor gives it back through m_clSection.
    p->lock();
    pcl->clGetSection().Tient(p);
  }
  return pcl;
}

CPourToutTableauAssociatif::CPourToutTableauAssociatif(CVM* pclVM, const STInfoInitParcours& stInfo,
                                                       CObjetAssociatif* pclTableau, CAny* pclFiltre,
                                                       CGeneriqueObjet* pclVariableCle)
    : CPourToutTableauBase(pclVM, stInfo),
      m_pclTableau(pclTableau),
      m_pclFiltre(pclFiltre),
      m_pclVariableCle(pclVariableCle) {
  // The iterator holds its own references, so a loop body that drops the last outside reference to
  // the array does not destroy it during the walk. Registering comes last and lets the array
  // correct this iterator when entries move or disappear.
  m_pclTableau->AddRef();
  if (m_pclFiltre != nullptr) m_pclFiltre->dwAddRef();
  if (m_pclVariableCle != nullptr) m_pclVariableCle->vAddRef();
  m_pclTableau->InscritParcours(this);
}

CPourToutTableauAssociatif::~CPourToutTableauAssociatif() {
  // The iterator leaves the array's list while the array is sure to exist. The lock is let go
  // before the array's reference, since that reference may be the last one.
  m_pclTableau->RetireParcours(this);
  if (m_pclVariableCle != nullptr) m_pclVariableCle->vRelease();
  if (m_pclFiltre != nullptr) m_pclFiltre->dwRelease();
  m_clSection.Libere();
  m_pclTableau->LibereReference(pclGetVM());
}

int CPourToutTableauAssociatif::__eParcours(bool bPremier, CVM* pclVM, CXError* pclErreur) {
  // Bit 0 of the options selects ascending order; when it is clear the walk is descending.
  const bool bCroissant = (nGetOptions() & 0x1) != 0;
  int nMode = bCroissant ? CObjetAssociatif::kPARCOURS_CROISSANT : CObjetAssociatif::kPARCOURS_DECROISSANT;
  if (bPremier) {
    SetTypeElement(m_pclTableau->clGetTypeElement());
    m_nCurseur = 0;
    m_nCourant = 0;
    nMode |= CObjetAssociatif::kPARCOURS_DEBUT;
  }
  unsigned char* pby = nullptr;
  if (!m_pclTableau->bParcoursElement(nMode, m_nCurseur, m_pclFiltre, m_nCourant, pby, m_pclVariableCle, pclVM,
                                      pclErreur)) {
    return PARCOURS_ERREUR;
  }
  if (pby == nullptr) {
    m_nCourant = -1;
    if (bPremier) m_nCurseur = -1;
    Designe(nullptr);
    return PARCOURS_FIN;
  }
  Designe(pby);
  return PARCOURS_ELEMENT;
}

void CPourToutTableauAssociatif::SuitDeplacement(std::uintptr_t nAncien, std::size_t nTaille,
                                                 unsigned char* pbyNouveau) noexcept {
  // Only pointers inside the old block are shifted, each keeping its offset. With nAncien 1000 and
  // nTaille 200, address 1048 becomes pbyNouveau + 48, while 1200 is outside and stays as it is.
  // The cursor and current entry are indexes, so a move does not affect them.
  const auto Suit = [&](void* pv) -> void* {
    const auto n = reinterpret_cast<std::uintptr_t>(pv);
    if (pv == nullptr || n < nAncien || n - nAncien >= nTaille) return pv;
    return pbyNouveau + (n - nAncien);
  };
  m_pclCourant->SetMemoire(Suit(m_pclCourant->pbyGetMemoire()));
  m_pclValide->SetMemoire(Suit(m_pclValide->pbyGetMemoire()));
  m_pValide = Suit(m_pValide);
}

void CPourToutTableauAssociatif::OublieEntrees() noexcept {
  // A cursor of -1 makes the next veSuivant report the end, and a current entry of -1 makes
  // vbEmpileCleCourant return false. Both views are cleared too, so neither still designates a
  // forgotten value.
  m_nCurseur = -1;
  m_nCourant = -1;
  Designe(nullptr);
  m_pclValide->SetMemoire(nullptr);
  m_pValide = nullptr;
}

void CPourToutTableauAssociatif::SuitRetrait(int n) noexcept {
  // The cursor names the entry to return next, so only the removal of that entry matters. With the
  // order 3, 6, 9 and 3 current, removing 6 moves the cursor to 9. The links of entry n must still
  // be intact when this is called.
  if (m_nCurseur != n) return;
  const int nMode = (nGetOptions() & 0x1) != 0 ? CObjetAssociatif::kPARCOURS_CROISSANT
                                               : CObjetAssociatif::kPARCOURS_DECROISSANT;
  m_nCurseur = m_pclTableau->nCurseurApres(nMode, n, m_pclFiltre);
}

int CObjetAssociatif::nCurseurApres(int nMode, int n, const CAny* pclFiltre) const {
  // These steps must agree with those bParcoursElement takes after returning n; otherwise a
  // removal during a loop would skip or repeat entries.
  const STEnteteElement* pst = __pstEntete(n);
  switch (nMode & 0xFF) {
    case kPARCOURS_CROISSANT:
      // With a filter key the walk follows the key's chain (and passes over
      // the other keys of the chain).
      return static_cast<int>(pclFiltre == nullptr ? pst->nSuivantOrdre : pst->nSuivantChaine) - 1;
    case kPARCOURS_DECROISSANT:
      if (pclFiltre == nullptr) return static_cast<int>(pst->nPrecedentOrdre) - 1;
      // Walking back the chain ends after its first entry.
      if (n == static_cast<int>(m_pnAlveoles[__nCalculeCleHash(*pclFiltre)]) - 1) return -1;
      return static_cast<int>(pst->nPrecedentChaine) - 1;
    default:
      return -1;
  }
}

void CObjetAssociatif::__OublieParcours() noexcept {
  for (CPourToutTableauAssociatif* pcl = m_pclParcours; pcl != nullptr; pcl = pcl->m_pclParcoursSuivant) {
    pcl->OublieEntrees();
  }
}

void CObjetAssociatif::InscritParcours(CPourToutTableauAssociatif* pcl) {
  // The list is linked through the iterators themselves, so registering allocates nothing. Nested
  // loops over one array each have their place in it, the newest first.
  pcl->m_pclParcoursSuivant = m_pclParcours;
  m_pclParcours = pcl;
}

void CObjetAssociatif::RetireParcours(CPourToutTableauAssociatif* pcl) {
  // pp points at the link rather than at the iterator, so the head is removed like any other. An
  // iterator that is not in the list changes nothing.
  for (CPourToutTableauAssociatif** pp = &m_pclParcours; *pp != nullptr; pp = &(*pp)->m_pclParcoursSuivant) {
    if (*pp == pcl) {
      *pp = pcl->m_pclParcoursSuivant;
      pcl->m_pclParcoursSuivant = nullptr;
      return;
    }
  }
}

int CPourToutTableauAssociatif::vePremier(CVM* pclVM, CXError* pclErreur) { return __eParcours(true, pclVM, pclErreur); }

int CPourToutTableauAssociatif::veSuivant(CVM* pclVM, CXError* pclErreur) {
  if (m_nCurseur < 0) {
    m_nCourant = -1;
    Designe(nullptr);
    return PARCOURS_FIN;
  }
  // The qualified name bypasses virtual dispatch, and the null argument skips the test on the
  // variable. On false the general walk resumes from the same cursor.
  if (CPourToutTableauAssociatif::vbSuivantDirect(nullptr)) return PARCOURS_ELEMENT;
  return __eParcours(false, pclVM, pclErreur);
}

bool CPourToutTableauAssociatif::vbSuivantDirect(const CGeneriqueObjet* pclVariable) noexcept {
  // The next entry in ascending order, without a filter nor a key variable,
  // when the cursor is an entry in use: what the general walk finds there
  // (the entry, the cursor on its successor in the order, its value), read
  // here. Any other case, the cursor's end among them, is the walk's. (The
  // element's object is the view, the same for the whole walk.)
  const int n = m_nCurseur;
  // False is returned before any field changes, which is what lets the caller fall back on the
  // general walk.
  if (m_pclFiltre != nullptr || m_pclVariableCle != nullptr || (nGetOptions() & 0x1) == 0 ||
      !m_pclTableau->bEntreeUtilisee(n) ||
      (pclVariable != nullptr && pclVariable != static_cast<const CGeneriqueObjet*>(m_pclCourant))) {
    return false;
  }
  m_nCurseur = static_cast<int>(m_pclTableau->__pstEntete(n)->nSuivantOrdre) - 1;
  m_nCourant = n;
  // (Designe's step: the view over the entry's value.)
  m_pclCourant->SetMemoire(m_pclTableau->pbyGetValeur(n));
  return true;
}

bool CPourToutTableauAssociatif::bSuivantDirectValide(const CGeneriqueObjet* pclVariable) noexcept {
  if (!CPourToutTableauAssociatif::vbSuivantDirect(pclVariable)) return false;
  // (vValideCondition's steps, the class's own: the validated element is
  // the current one, its view over the same value.)
  m_pValide = m_pclCourant->pbyGetMemoire();
  m_pclValide->SetMemoire(m_pValide);
  return true;
}

bool CPourToutTableauAssociatif::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError* pclErreur) {
  // The loop body may have removed the current entry, as SuitRetrait adjusts only the cursor; its
  // key is therefore read only if the entry is still in use. This false leaves pclErreur unfilled.
  if (m_nCourant < 0 || !m_pclTableau->bEntreeUtilisee(m_nCourant)) return false;
  return pclNiveau->bConvertTypeANY(m_pclTableau->pclGetCleOrigine(m_nCourant), pclErreur);
}

}  // namespace vj
