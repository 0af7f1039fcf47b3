// ISQLFilter: a filter of the SQL library on one data access of the
// engine: the key it browses, its order, and the saved places of its
// course, each counted by its users. Reference counted.
#pragma once

#include "include/IStdVersion.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CContext;
class CHashTableBounce;
class ICopyContextInfo;
class IDataAccess;
class IHFilter;
class IItem;
class IItemData;
class ISQLInterval;

// The intervals of a filter's current range.
struct stTabInterval {
  u32 nNombre = 0;
  ISQLInterval** ppiIntervalles = nullptr;
};

class ISQLFilter : public IStdVersion {
 public:
  static constexpr int kVERSION = 1;

  virtual int AddRef() = 0;   // 6
  virtual int Release() = 0;  // 7
  // Builds the filter from a condition alone (the engine passes the
  // options 64 and no key): the filter then chooses the key it browses.
  virtual void xInit(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle) = 0;
  // Builds the filter on a key between two bounds (a null bound is open),
  // with an optional condition. Both raise the engine's error on a bad
  // condition.
  virtual void xInit(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
                     const CXYString<wchar_t>& sCondition, int nOptions) = 0;
  // The key the filter browses, and its order (1010, 1011).
  virtual const wchar_t* pszGetParseKey() = 0;
  virtual int eGetOrder() = 0;
  // The intervals of the current range, and their number.
  virtual const stTabInterval* pclGetTabInterval() = 0;
  virtual int nGetNbInterval() = 0;
  // The language's filter of the table that the filter holds, active or
  // not; null when it holds none.
  virtual IHFilter* piGetHFilter() = 0;
  // Whether a record may belong to several ranges.
  virtual bool bDuplicateRecord() = 0;
  // The ranges of the filter (1 when none has more), the current one, and
  // the moves between them (false when there is none further).
  virtual int nGetNbPlage() = 0;
  virtual int nGetPlageEnCours() = 0;
  virtual void xChangePlage(int nPlage) = 0;
  virtual void xPremierePlage() = 0;
  virtual void xDernierePlage() = 0;
  virtual bool xbPlageSuivante() = 0;
  virtual bool xbPlagePrecedente() = 0;
  virtual void xReset(bool bFlag) = 0;
  // The filter can give no record in its current range.
  virtual bool bAucunEnreg() = 0;
  // The intervals express the whole condition.
  virtual bool bConditionDansFiltre() = 0;
  // The filter's condition on the current record.
  virtual bool xbEvalue(bool bFlag) = 0;
  // Re-aims the filter at a key, switched on or off.
  virtual void SwitchFilter(const wchar_t* pszCle, bool bActif) = 0;
  // Saves the filter's place (one user) and gives its number.
  virtual int xnSauvePosition() = 0;
  // Returns to a saved place, giving up its use when asked.
  virtual void xRestaurePosition(int nPosition, bool bLibere) = 0;
  // Its copy for another context, recorded in the copy map, with one
  // reference for the caller.
  virtual ISQLFilter* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) = 0;
  // The copy the map already holds of it (none: false, and null).
  virtual bool bGetInterfaceHashReference(ISQLFilter** ppiCopie, CHashTableBounce* pclCopies, u32 nFlags) = 0;
  // The current range of a filter of several ranges is empty.
  virtual bool bPlageVide() = 0;
  virtual void xSetParseKey(const wchar_t* pszCle) = 0;
  virtual void xLiberePosition_OBSOLETE(int nPosition) = 0;  // does nothing
  virtual int nGetVersionInterface() = 0;                    // 1
  // Places the filter in its ranges at the key value another filter had
  // reached (its interval index in and out); false when it is in none.
  virtual bool bRepositionneDansPlage(ISQLFilter* piAncien, const CAny* pclValeurCle, u32* pnIntervalle) = 0;
  virtual void AddRefPosition(int nPosition) = 0;
  virtual void ReleasePosition(int nPosition) = 0;
  // Up to nNombre users less.
  virtual void ReleasePosition(int nPosition, int nNombre) = 0;
  // Shares the saved place n of this filter, else copies the source's
  // under the same number.
  virtual void AddRefPositionCopyOfContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                           ICopyContextInfo* piInfo, ISQLFilter* piSource, int nPosition) = 0;
  // The engine's object id of the filter.
  virtual u32 dwGetIdFromObject() = 0;
  // Its conditions as SQL text, those of that data access (null: all).
  virtual void GetSQLCode(CXYString<wchar_t>* psCode, IDataAccess* piAcces) = 0;
  // Keeps only the conditions of that data access; the number left.
  virtual int vnIgnoreCondition(IDataAccess* piAcces) = 0;
  // Whether the parse key gives the records in the order of the sort item
  // (the order set to 1011 when reversed).
  virtual bool vbParseKeyHasSameOrder(IItemData* piCle, IItem* piTri, int* peOrdre) = 0;
  virtual void vRemplitTabItemDataRestant() = 0;
  // A mark of the parse key's characters (pszGetParseKey) that no other
  // write of any filter's key gives: the same mark says the same
  // characters. 0: no mark, the characters alone tell.
  virtual u64 nGetMarqueCle() = 0;

 protected:
  ~ISQLFilter() = default;
};

}  // namespace vj
