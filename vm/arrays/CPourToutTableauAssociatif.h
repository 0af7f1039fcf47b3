// CPourToutTableauAssociatif: the FOR EACH iterator over an associative
// array. Ascending (loop flag bit 0 set) from the oldest entry, descending
// from the newest; with a filter key, only the occurrences of that key, in
// order of addition (or the reverse). The cursor always points past the
// current entry, so deleting the current entry during the loop leaves the
// walk intact, and deleting the next one moves the cursor past it
// (SuitRetrait). Removing every entry, or copying another array over them,
// ends the walk: the current element is gone (OublieEntrees).
//
// The iterator holds a reference on the array and on the filter key, and,
// for a synchronised array while several threads run, the array's lock for
// the whole loop (its guard).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/objects/CPourToutConteneurBase.h"

namespace vj {

class CPourToutTableauAssociatif final : public CPourToutTableauBase {
 public:
  // Per-thread recycling of the objects' memory (TRecyclage,
  // CRecyclageThread.h); a derived class of another size uses the heap.
  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_TABLEAU_ASSOCIATIF;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutTableauAssociatif>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutTableauAssociatif>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutTableauAssociatif>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutTableauAssociatif>::Libere(p, n); }

  // Takes one reference on the array and on the filter key (may be null)
  // and one on the key variable (may be null).
  CPourToutTableauAssociatif(CVM* pclVM, const STInfoInitParcours& stInfo, CObjetAssociatif* pclTableau,
                             CAny* pclFiltre, CGeneriqueObjet* pclVariableCle);
  ~CPourToutTableauAssociatif() override;

  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  // The ascending next entry without a filter nor a key variable, the
  // cursor an entry in use, the element lent to pclVariable (or to none).
  bool vbSuivantDirect(const CGeneriqueObjet* pclVariable) noexcept override;
  // vbSuivantDirect, then, when it took the next entry, that entry
  // validated as vValideCondition validates the current element: the steps
  // of a walk's next element by the run loop, without their virtual calls.
  bool bSuivantDirectValide(const CGeneriqueObjet* pclVariable) noexcept;
  // The given key of the current entry.
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbTableauAssociatifCourant(CObjetAssociatif* pcl) override { return pcl == m_pclTableau; }

  XISectionCritiqueRelease& clGetSection() { return m_clSection; }
  int nGetCourant() const { return m_nCourant; }
  // The array's entries moved from the nTaille bytes at nAncien to
  // pbyNouveau: the views that designated an element there designate it
  // at its new place (a view elsewhere, or moved already, stays).
  void SuitDeplacement(std::uintptr_t nAncien, std::size_t nTaille, unsigned char* pbyNouveau) noexcept;
  // The array's entries are gone (all removed, or another array's copied
  // over them) and their block with them: the walk has no current element
  // nor a validated one (their reads fail as for no element, never reading
  // the freed block), and its next step ends it.
  void OublieEntrees() noexcept;
  // The entry n leaves the array, its links still as they were: when it
  // was the walk's next entry, the next one is the entry after it (a walk
  // never goes to a removed entry).
  void SuitRetrait(int n) noexcept;
  // The next walk over the same array (the array's list).
  CPourToutTableauAssociatif* m_pclParcoursSuivant = nullptr;

 private:
  int __eParcours(bool bPremier, CVM* pclVM, CXError* pclErreur);

  CObjetAssociatif* m_pclTableau;
  XISectionCritiqueRelease m_clSection;
  CAny* m_pclFiltre;
  i32 m_nCurseur = -1;
  CGeneriqueObjet* m_pclVariableCle;
};

}  // namespace vj
