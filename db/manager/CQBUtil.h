// CQBUtil: the engine's utility object, the interface (IQBUtil) through which
// the SQL library reaches the engine's helpers. Created by bInitLibrary,
// deleted by TermLibrary; it holds no state and forwards to the running
// engine manager (gpclQBManager). The slots whose engine parts are not
// there yet keep the interface's neutral answers.
#pragma once

#include "include/IQBUtil.h"

namespace vj {

class CQBUtil final : public IQBUtil {
 public:
  CQBUtil() = default;
  ~CQBUtil() = default;

  // The physical size of an item of the type, declared size and digits.
  long nQB6PhysicalItemSize(unsigned int eType, unsigned short nTaille, int nPrecision) override;
  // The key form of a value as the engine's indexes compare it: the
  // sortable key bytes of the type as a binary value; NULL for NULL. With
  // bBorneSup, the first key past every key that begins with the value's.
  void xCalculateGenericKeyValue(CAny* pclCle, CAny* pclValeur, unsigned int eType, unsigned short wTypeCle,
                                 signed char bBorneSup) override;
  // Two key types merged: their bits or-ed.
  unsigned short wMergeKeyType(unsigned short a, unsigned short b) override { return a | b; }
  // The target gets, in the source's order, the copies for the target
  // engine context of the source's item data (those the copy map already
  // holds, else new ones); with bAddRef one reference on each. Null items
  // stay null.
  void xCopyArrayIItemData(CTTableau<IItemData*>* ptabCible, CTTableau<IItemData*>* ptabSource,
                           CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned int nOptions,
                           signed char bAddRef) override;
  unsigned int dwGetIdFromObject(const void* p, unsigned char byKind) override;
  // The engine errors of the two below are copied into the argument, and
  // null is answered.
  ICompilateur* piGetDynCompile(CXError* pclErreur) override;
  // The machine of the current client thread, from the machine's server pool.
  IVM* piGetIVMCouranteClient(CXError* pclErreur) override;
  void ReleaseIVMCouranteCliente() override;
  IUnicodeManager* piGetUnicodeManager() override;
  IQBManager* piGetQBManager() override;
  // A new, empty item description (IQBItemDescription*) and a new, empty
  // table description (IQBDataSourceDescription*), each with one external
  // reference for the caller, who ends it with nExternalRelease.
  void* piGetQBItemDescription() override;
  void* piGetQBDataSourceDescription() override;
  // 0 is ignored.
  void RemoveId(unsigned int nId) override;
};

}  // namespace vj
