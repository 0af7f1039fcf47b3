// The FOR EACH iterators over arrays.
//
// CPourToutTableauCommun walks the elements by linear position (row-major
// order over all dimensions), forward from the first when option bit 0x1
// of the loop is set, else backward from the last; the key of the current
// element is its position + 1. The position is an index, not a pointer:
// each step reads the element count again and __ePrepareElement finds the
// element's address from the current storage, so a loop survives the
// storage moving, elements appended during a forward loop are visited, and
// deleting elements shortens the loop. The loop takes no copy. Assignment
// through the loop variable writes into the element itself.
//
// CPourToutTableau (a dynamic array, one reference held) is one of the
// array's running loops from its creation until it lets the array go: the
// array tells it when its storage moves or goes, so that the views follow
// (the loop variable of a loop by reference is the current view, read by
// the body between two steps). It keeps the array's
// section that its creation's access check entered until it is destroyed:
// for a shared array, or when the check took the section, other threads
// wait for the loop to end while the looping thread may still change it.
// CPourToutTableauFixe walks a fixed array: elements in its owner's memory
// (a variable or a slot, which outlives the loop), described by the
// array's type.
//
// Both come from per-thread recycling pools (TRecyclage).
#pragma once

#include <cstddef>

#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CPourToutConteneurBase.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"

namespace vj {

class CKLCommunArray;

class CPourToutTableauCommun : public CPourToutTableauBase {
 public:
  // Both views take the element type; no element: 1 (the loop ends at
  // once); else the position at one end and the element prepared.
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  // The next position (forward or backward); outside 0 .. count - 1 the
  // position becomes -1 and the result is 1 (end).
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  // Position + 1 as a signed 32-bit integer (type 8).
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // The loop's body may change the array (add, delete, resize: the storage
  // moves or goes, elements shift): the validated element is kept as a
  // position, found again when the loop's end reads it; a position that the
  // array no longer has gives false (the loop variable keeps its own value)
  // and no current element (null). The current view itself follows the
  // array, which tells its dynamic loops (CPourToutTableau::SuitStockage).
  void vValideCondition() override;
  bool vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiGetElementCourant(CXError* pclErreur) override;

 protected:
  CPourToutTableauCommun(CVM* pclVM, const STInfoInitParcours& stInfo, const CKLCommunArray* pclDescription)
      : CPourToutTableauBase(pclVM, stInfo), m_pclDescription(pclDescription) {}
  // The element count now.
  virtual int __vnGetNbElement() const = 0;
  // The storage of now (null: none).
  virtual unsigned char* __vpbyStockage() const = 0;
  // Points the current element variable at the element of the current
  // position: 0; 2 for a position outside 0 .. count - 1 or no storage.
  int __ePrepareElement() { return _ePrepareElement(__vpbyStockage()); }
  // The shared step of the two kinds: the address storage + position ×
  // element size.
  int _ePrepareElement(unsigned char* pbyStockage);
  // The address of the element at a position in the storage of now; null
  // outside 0 .. count - 1 or without storage.
  unsigned char* _pbyElement(int nPosition) const;
  bool _bAvant() const noexcept { return (nGetOptions() & 0x1) != 0; }

  const CKLCommunArray* m_pclDescription;
  i32 m_nValide = -1;  // the position of the validated element; -1 none
};

class CPourToutTableau final : public CPourToutTableauCommun {
 public:
  // A dynamic array (one reference taken).
  CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, CObjetTableau* pclTableau);
  // Releases the held section first, then the array (destroyed at its
  // last reference).
  ~CPourToutTableau() override;
  // The holder the creation's access check fills.
  XISectionCritiqueRelease& clGetSection() noexcept { return m_clSection; }
  // Called by the array (under its list's lock) when its storage moved or
  // went: the current and the validated views designate their positions'
  // elements in the storage of now, or nothing.
  void SuitStockage() noexcept;
  // Before the iterator goes back to its pool: the array released with the
  // machine (its elements ended at its last reference). The section stays
  // held until destruction.
  bool _vbAvantLiberation(CVM* pclVM) override;

  // Per-thread recycling of the iterators' memory (TRecyclage,
  // CRecyclageThread.h).
  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_TABLEAU;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutTableau>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutTableau>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutTableau>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutTableau>::Libere(p, n); }

 protected:
  int __vnGetNbElement() const override;
  unsigned char* __vpbyStockage() const override;

 private:
  CObjetTableau* m_pclTableau;
  XISectionCritiqueRelease m_clSection;
  CPourToutTableau* m_pclParcoursSuivant = nullptr;  // the array's next running loop
  friend class CObjetTableau;
};

class CPourToutTableauFixe final : public CPourToutTableauCommun {
 public:
  CPourToutTableauFixe(CVM* pclVM, const STInfoInitParcours& stInfo, const CKLCommunArray* pclDescription,
                       unsigned char* pbyMemoire)
      : CPourToutTableauCommun(pclVM, stInfo, pclDescription), m_pbyMemoire(pbyMemoire) {}
  ~CPourToutTableauFixe() override { Designe(nullptr); }

  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_TABLEAU_FIXE;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutTableauFixe>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutTableauFixe>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutTableauFixe>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutTableauFixe>::Libere(p, n); }

 protected:
  int __vnGetNbElement() const override;
  unsigned char* __vpbyStockage() const override { return m_pbyMemoire; }

 private:
  unsigned char* m_pbyMemoire;
};

}  // namespace vj
