// IQBUtil: the engine's utility object as the SQL library sees it (given by
// the engine with ISQLManager::SetQBUtil): item sizes, key values, object
// ids, the engine manager, descriptions, the Unicode manager and the machine
// of the current client thread. Slots in the engine's order; there are no
// version slots. Slots whose engine part is not there yet have neutral
// answers here.
#pragma once

namespace vj {

template <typename T>
class CXYString;
template <typename T>
class CTTableau;
class CAny;
class CHashTableBounce;
class CXError;
class ICompilateur;
class ICopyContextInfo;
class IItemData;
class IQBContextExtended;
class IQBManager;
class IUnicodeManager;
class IVM;

class IQBUtil {
 public:
  virtual long nQB6PhysicalItemSize(unsigned int /*eType*/, unsigned short /*nTaille*/, int) { return 0; }  // 0
  // The key form of pclValeur into pclCle (a binary value; NULL for a NULL
  // value) for an engine item type and a key type.
  virtual void xCalculateGenericKeyValue(CAny* /*pclCle*/, CAny* /*pclValeur*/, unsigned int /*eType*/,
                                         unsigned short /*wTypeCle*/, signed char) {}                // 1
  virtual unsigned short wMergeKeyType(unsigned short a, unsigned short b) { return a | b; }           // 2
  virtual void xCopyArrayIItemData(CTTableau<IItemData*>*, CTTableau<IItemData*>*, CHashTableBounce*,
                                   ICopyContextInfo*, unsigned int, signed char) {}                    // 3
  virtual unsigned int dwGetIdFromObject(const void* /*p*/, unsigned char /*byKind*/) { return 0; }     // 4
  virtual ICompilateur* piGetDynCompile(CXError* /*pclErreur*/) { return nullptr; }          // 5
  virtual void* piGetSQLStoredProc() { return nullptr; }                                               // 6
  virtual IVM* piGetIVMCouranteClient(CXError* /*pclErreur*/) { return nullptr; }                     // 7
  virtual void ReleaseIVMCouranteCliente() {}                                                          // 8
  virtual bool bKLFunctionAllowed() { return true; }                                                   // 9
  virtual IQBContextExtended* piGetQBContextForStoredProc(IQBContextExtended* pi) { return pi; }      // 10
  virtual IUnicodeManager* piGetUnicodeManager() { return nullptr; }                                   // 11
  virtual IQBManager* piGetQBManager() { return nullptr; }                                             // 12
  virtual void* piGetQBItemDescription() { return nullptr; }                                           // 13
  virtual void* piGetQBDataSourceDescription() { return nullptr; }                                     // 14
  virtual void RemoveId(unsigned int /*nId*/) {}                                                       // 15
  virtual void GetUserLoginName(CXYString<wchar_t>& /*sNom*/) {}                                       // 16

 protected:
  ~IQBUtil() = default;
};

}  // namespace vj
