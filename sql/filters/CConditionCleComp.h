// CConditionCleComp: the range on one composite key of a table that the
// pre-filter derives from the bounds of a WHERE condition: one bound per
// leading component of the key (equalities on the first components, a
// range or a starts-with range on the last), turned into the key values of
// the range's two ends, then into the engine's key form; it also tells
// whether the key's order serves an ORDER BY.
//
// The interval part holds the two ends as values of the whole key: as the
// engine builds them from the component values, then, after xFormateIndex,
// in the engine's key form.
//
// A starts-with bound (a LIKE prefix) compares as LIKE does, ignoring case
// and accents: it bounds the range only on a component whose key ignores
// both; on another component the range stops before it and the rows are
// checked one by one.
#pragma once

#include "sql/filters/CInterval.h"
#include "util/strings/CXYString.h"

namespace vj {

class CBorne;
class IDataAccess;
class IItem;

class CConditionCleComp : public CInterval {
 public:
  // The bound of one component of the key.
  struct stBORNECLECOMP {
    CXYString<wchar_t> sComposante;
    CInterval clIntervalle;
    bool bCommencePar = false;
  };

  CConditionCleComp() = default;
  CConditionCleComp(const wchar_t* pszCle, u32 nIndiceCle, u32 nTailleCle)
      : m_sCle(pszCle), m_nIndiceCle(nIndiceCle), m_nTailleCle(nTailleCle) {}
  ~CConditionCleComp() override { VideTabBorne(); }

  const CXYString<wchar_t>& sGetCle() const { return m_sCle; }
  u32 nGetIndiceCle() const { return m_nIndiceCle; }
  u32 nGetTailleCle() const { return m_nTailleCle; }
  i64 llGetNbEnr() const { return m_llNbEnr; }
  void SetNbEnr(i64 ll) { m_llNbEnr = ll; }
  bool bFusionne() const { return m_bFusionne; }
  void SetFusionne(bool b) { m_bFusionne = b; }
  int nGetNbBornes() const { return m_tabBornes.nGetNbElement(); }
  const stBORNECLECOMP* pstGetBorne(int i) const { return m_tabBornes[i]; }

  // Appends the bound of the next component.
  void xAjouteBorne(const CBorne* pclBorne);
  void VideTabBorne();
  // The last bound is a starts-with range.
  bool bIsCommancePar() const;

  // Builds the key values of the two ends on the access.
  void xConstruitValCondition(IDataAccess* piAcces);
  // Turns them into the engine's key form.
  void xFormateIndex(IDataAccess* piAcces, bool bInutilise);
  // Whether browsing the key gives the rows in the order of an ORDER BY,
  // given by its entries: item names and directions (true descending); an
  // entry that is not an item (kind 1 or 2) is given as a null name.
  bool bCleCompOkPourTri(IDataAccess* piAcces, const wchar_t* const* ppszNoms, const bool* pbDescendant,
                         int nEntrees);

  using CInterval::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CConditionCleComp* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CInterval* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                              unsigned nFlags) override;

 private:
  // The key item of the access's table; throws when there is none.
  IItem* __xpiGetCle(IDataAccess* piAcces) const;

  CXYString<wchar_t> m_sCle;
  u32 m_nIndiceCle = 0;
  CTTableau<stBORNECLECOMP*> m_tabBornes{4, 0};
  i64 m_llNbEnr = -1;
  u32 m_nTailleCle = 0;
  bool m_bFusionne = false;
  // The bounds that the key values were built from (a starts-with bound
  // on a key that keeps case or accents is left out, with those after it).
  int m_nBornesUtiles = 0;
};

}  // namespace vj
