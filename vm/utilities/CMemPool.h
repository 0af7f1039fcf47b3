// CMemPoolBase, CMemPoolST, CMemPoolMS: fixed-size block pools on pages,
// for one thread (ST, no lock) or several (MS: one current page per slot,
// a pool mutex for the lists). A block is preceded by an 8-byte header that
// holds its page; a freed block goes back to its page, and pages move
// between the list of pages with room and the list of full pages.
//
// The library has no page supply: pTabAlloc gives no page, so a pool holds
// no page and every allocation answers null. The accounting (stride, page
// size, page count) is the pool's all the same. CGestionMemoire::s_Init,
// the memory management hook of the library's start, has nothing to do.
#pragma once

#include <atomic>
#include <mutex>

#include "util/platform/VJTypes.h"

namespace vj {

// A page of blocks. Pages come from a page supply; none exists here.
class CMemPage {
 public:
  // Answers of Free.
  static constexpr int kPAGE_VIDE = 2;        // the page has become empty
  static constexpr int kPAGE_LIBEREE = 3;     // a full page has room again
  virtual ~CMemPage() = default;
  virtual void Reinitialise() = 0;
  virtual void* pAlloue(u32 nStride) = 0;     // null when full
  virtual int nLibere(void* pBloc) = 0;
  CMemPage* m_pclSuivant = nullptr;
  CMemPage* m_pclPrecedent = nullptr;
  std::recursive_mutex m_clMutex;             // used by the multi-thread pool
};

class CMemPoolBase {
 public:
  static constexpr u32 kTAILLE_ENTETE = 8;
  static constexpr u32 kSTRIDES_PAR_DEFAUT = 100;
  // The stride is (size + 15) with the low three bits cleared; the page
  // holds a whole number of strides (100 when 0 is asked).
  CMemPoolBase(unsigned long nTailleBloc, unsigned long nTaillePage);
  virtual ~CMemPoolBase() = default;
  CMemPoolBase(const CMemPoolBase&) = delete;
  CMemPoolBase& operator=(const CMemPoolBase&) = delete;

  u32 nGetStride() const { return m_nStride; }
  u32 nGetTaillePage() const { return m_nTaillePage; }
  int nGetNbPage() const { return m_nNbPage; }
  // The block goes back to its page (its header names it).
  void Free(void* pBloc);

 protected:
  // The page supply: none in this library.
  virtual CMemPage* pTabAlloc() { return nullptr; }
  virtual void TabFree(CMemPage*) {}
  static void __Insere(CMemPage*& pclTete, CMemPage* pcl);
  static void __Retire(CMemPage*& pclTete, CMemPage* pcl);
  // The free step under the lists' owner lock.
  void __Libere(CMemPage* pclPage, int nReponse);
  void __DetruitListes();

  u32 m_nStride;
  u32 m_nTaillePage;
  int m_nNbPage = 0;
  int m_nNbPageGardee = 0;          // empty pages kept rather than destroyed
  CMemPage* m_pclAvecPlace = nullptr;
  CMemPage* m_pclPleine = nullptr;
};

class CMemPoolST final : public CMemPoolBase {
 public:
  CMemPoolST(unsigned long nTailleBloc, unsigned long nTaillePage) : CMemPoolBase(nTailleBloc, nTaillePage) {}
  ~CMemPoolST() override { SupprimeTout(); }
  // Takes a first current page; without a page supply it counts one page
  // and answers false.
  bool bInit();
  void* pAlloc();
  void SupprimeTout();

 private:
  CMemPage* m_pclCourante = nullptr;
};

class CMemPoolMS final : public CMemPoolBase {
 public:
  CMemPoolMS(unsigned long nTailleBloc, int nNbSlot, unsigned long nTaillePage)
      : CMemPoolBase(nTailleBloc, nTaillePage), m_nNbSlot(nNbSlot) {}
  ~CMemPoolMS() override;
  // Makes the slot table and gives every slot a page; false at the first
  // slot left without one.
  bool bInit();
  void* pAlloc();
  void Free(void* pBloc);
  void SupprimeTout();
  int nGetNbSlot() const { return m_nNbSlot; }

 private:
  int m_nNbSlot;
  CMemPage** m_tabSlot = nullptr;
  std::atomic<int> m_nTour{0};
  std::recursive_mutex m_clMutex;
};

class CGestionMemoire {
 public:
  // The memory management of the library's start: nothing to prepare.
  static void s_Init() {}
};

}  // namespace vj
