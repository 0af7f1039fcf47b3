// CInterval: one key range that the SQL library hands to the engine's
// filters: a minimum and a maximum value (owned, each optional: none means
// unbounded on that side), whether each end belongs to the range, and
// whether the range is in use. The engine reads it through ISQLInterval.
//
// Ownership: counted (CVJUnknown); the filters' lists hold one reference
// each. Threads: counts change atomically; everything else is written by
// the one thread that builds the range, other engine contexts get copies.
#pragma once

#include <cstddef>

#include "include/ISQLInterval.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/containers/CTTableau.h"

namespace vj {

class CContext;

class CInterval : public ISQLInterval, public CVJUnknown {
 public:
  CInterval() = default;
  CInterval(const CInterval&) = delete;
  CInterval& operator=(const CInterval&) = delete;
  ~CInterval() override { _Reset(); }
  // A statement's planner makes one a key interval it reads, freed at its end:
  // blocks of the class's own size come from the library's recycler (at most
  // kMAX_INTERVALLES_LIBRES kept), a derived object's of another size from the
  // heap.
  static constexpr std::size_t kMAX_INTERVALLES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- ISQLInterval, in slot order.
  CAny* pclGetValMin() override { return m_pclMin; }
  bool bIsMinIn() override { return m_bMinIn; }
  CAny* pclGetValMax() override { return m_pclMax; }
  bool bIsMaxIn() override { return m_bMaxIn; }
  bool bIsActif() override { return m_bActif; }
  ISQLInterval* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;
  bool bGetInterfaceHashReference(ISQLInterval** ppiCopie, CHashTableBounce* pclCopies, unsigned nFlags) override;

  // Registers the source in the map (unless there), then copies its flags
  // and values.
  virtual void vxCopyContext(CContext* pclContexte, CInterval* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new copy (count 0); failures throw, the new object freed first.
  virtual CInterval* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      unsigned nFlags);
  // Both values freed, the three flags cleared.
  void _Reset();
  // The two values' objects handed out emptied (of no kind, no flags; null
  // where there is none), the sides left without values: their rooms kept
  // for a new interval (a statement's filter makes one and frees it with
  // its two values at its end). The objects are the caller's.
  void _RendPlaces(CAny** ppclMin, CAny** ppclMax);
  // A new interval (no values) takes the empty objects as its values' rooms
  // (null: none); they are its own.
  void _PrendPlaces(CAny* pclMin, CAny* pclMax);
  // Every value there is empty (of no kind, no flags): what a new
  // interval's missing values are to the one who fills it.
  bool bValeursVides() const {
    return (m_pclMin == nullptr || m_pclMin->nGetType() == 0) && (m_pclMax == nullptr || m_pclMax->nGetType() == 0);
  }

  const CAny* pclGetValMin() const { return m_pclMin; }
  const CAny* pclGetValMax() const { return m_pclMax; }
  bool bMinIn() const { return m_bMinIn; }
  bool bMaxIn() const { return m_bMaxIn; }
  bool bActif() const { return m_bActif; }
  // The new value copied in place of the previous one (into its room when
  // both are there), none for null.
  void SetValMin(const CAny* pcl) { __Remplace(&m_pclMin, pcl); }
  void SetValMax(const CAny* pcl) { __Remplace(&m_pclMax, pcl); }
  // The upper side's own room, an empty value made when there is none, for
  // a value written there in place.
  CAny* pclPlaceMax() {
    if (m_pclMax == nullptr) m_pclMax = new CAny();
    return m_pclMax;
  }
  void SetMinIn(bool b) { m_bMinIn = b; }
  void SetMaxIn(bool b) { m_bMaxIn = b; }
  void SetActif(bool b) { m_bActif = b; }

  // Whether the value lies in the range (the active flag is not looked at);
  // a comparison that gives no answer (a null) is false.
  bool bValeurEstDansInterval(const CAny& clValeur) const;
  // Same ends present, same inclusion of the maximum (and minimum), equal
  // values; the active flag is not compared.
  bool operator==(const CInterval& other) const;

  // Each source interval in order: its copy from the map, else a new one,
  // one reference added, inserted at the same index.
  static void xCopyArrayIInterval(CTTableau<ISQLInterval*>* ptabCible, CTTableau<ISQLInterval*>* ptabSource,
                                  CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags);

  // Copies the interval part of the source (no map registration).
  void _CopieIntervalle(const CInterval& clSource);

 private:
  static void __Remplace(CAny** ppcl, const CAny* pclNouveau);

  CAny* m_pclMin = nullptr;
  bool m_bMinIn = false;
  CAny* m_pclMax = nullptr;
  bool m_bMaxIn = false;
  bool m_bActif = false;
};

}  // namespace vj
