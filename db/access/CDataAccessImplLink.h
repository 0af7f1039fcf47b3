// CDataAccessImplLink: the referential-integrity checks around a record's
// insertion, modification, deletion and cross-out. The generic writing
// calls them once the record and its index entries are written or
// removed, and undoes its own work when they throw. They read the links of
// the access's key items: the links where the item is the primary key and
// the one link where it is a foreign key.
//
// Each entry returns at once for a null access or when every link is
// ignored on it, and throws on the first violation; nothing a cascade did
// is undone here (the caller cancels through the linked records).
// Option 0x10000 skips the restrictive checks (cardinalities and the
// refusing rule); cascades still run.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CItem;
class CLinkedRecord;
class CRecord;
class IDataAccessForLink;

class CDataAccessImplLink {
 public:
  static constexpr u64 kOPTION_SANS_RESTRICTION = 0x10000;

  static void xCheckInsertCardinality(IDataAccessForLink* pi, u64 nOptions);
  static void xCheckUpdateRule(IDataAccessForLink* pi, CLinkedRecord* pclLinked, const CRecord* pclAncien,
                               const CRecord* pclNouveau, u64 nOptions);
  static void xCheckModifyCardinality(IDataAccessForLink* pi, const CRecord* pclAncien, const CRecord* pclNouveau,
                                      u64 nOptions);
  static void xCheckDeleteRule(IDataAccessForLink* pi, CLinkedRecord* pclLinked, const CRecord* pclRecord,
                               u64 nOptions);
  static void xCheckDeleteCardinality(IDataAccessForLink* pi, const CRecord* pclRecord, u64 nOptions);

 private:
  static void __xInsertCardinality(IDataAccessForLink* pi, const CItem* pclItem);
  static void __xDeleteCardinality(IDataAccessForLink* pi, const CItem* pclItem, const CRecord* pclRecord);
  static void __xUpdateRule(IDataAccessForLink* pi, const CItem* pclItem, CLinkedRecord* pclLinked,
                            const CRecord* pclAncien, u64 nOptions);
  static void __xDeleteRule(IDataAccessForLink* pi, const CItem* pclItem, CLinkedRecord* pclLinked,
                            const CRecord* pclRecord, u64 nOptions, bool bPremierePasse);
};

}  // namespace vj
