// IDataAccessForLink: a data access as the links and the integrity checks
// see it: its names and rights, the key items of its table, its current
// record, the link statuses of its context, the counting search in another
// table and the cascade into the linked records of another table.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CItem;
class CLink;
class CLinkedRecord;
class CLinkStatus;
class CRecord;

class IDataAccessForLink {
 public:
  // Cascade modes of vxRecurseModDel.
  enum eRECURSIONMODE : int {
    RM_SUPPRIME = 0,           // delete (or cross out) the linked records
    RM_RAZ_SUPPRESSION = 1,    // clear their foreign item on a deletion
    RM_NOUVELLE_CLE = 2,       // give them the new key value
    RM_RAZ_MODIFICATION = 3,   // clear their foreign item on a modification
  };

  virtual int veGetAccessType() const = 0;
  virtual bool vbAllowed(u64 nDroit) const = 0;
  virtual bool vbAllowedDataBase(u64 nDroit) const = 0;
  virtual const wchar_t* vpszGetName() const = 0;
  virtual const wchar_t* vpszGetDBName() const = 0;
  virtual const wchar_t* vpszGetUserName() const = 0;
  virtual int vnGetNumItemKey() const = 0;
  // Null when the key item value at the index has no item.
  virtual CItem* vpclGetItemKey(int i) const = 0;
  virtual CRecord* vpclGetCurrentRecord() const = 0;
  virtual bool vxbKeyHasChanged(const CItem* pclItem, const CRecord* pclNouveau, const CRecord* pclAncien) = 0;
  // Kinds: 1 cardinalities, 2 on-delete rules, 3 on-update rules. Side 1:
  // this access's table is the link's primary table.
  virtual bool vbAllLinkDisable(int eKind) const = 0;
  virtual bool vbAllLinkIgnored() const = 0;
  virtual bool vbLinkActif(const CLink* pclLink, int eKind, int nSide) const = 0;
  // Whether the number of records of the other table whose item holds the
  // record's value of pclItem lies between the bounds (-1: none).
  virtual bool vxbCardinalitySearch(const CRecord* pclRecord, const CItem* pclItem, const wchar_t* pszInutile,
                                    const wchar_t* pszTable, const wchar_t* pszItem, int nMin, int nMax,
                                    const wchar_t* pszLien, bool bTableAbsente, bool* pbTrouve) = 0;
  virtual void vxRecurseModDel(const CItem* pclItem, CLink* pclLink, CLinkedRecord* pclLinked, eRECURSIONMODE eMode,
                               const CRecord* pclRecord) = 0;
  virtual CLinkStatus* vpclGetLinkStatus() const = 0;

 protected:
  ~IDataAccessForLink() = default;
};

}  // namespace vj
