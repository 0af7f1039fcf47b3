// vjtestutilmoteur.dylib: the engine's utility object (CQBUtil) for the
// tests of the SQL library, which cannot link the engine's core beside its
// own (both hold the module entry points and the item-type table). The
// library holds its own copy of the engine's core and of the utility
// library, as the engine library does.
//
// pVJUtilitaireMoteur(hMachine, allocator): makes the given allocator that
// of the library's strings, binds its conversion and calculation functions
// to the machine library (version 2, compatibility 1) and gives the
// object, which lives as long as the library; null when the binding fails.
// pVJCacheChainesMoteur(): below.
#include "db/manager/CQBUtil.h"
#include "db/manager/CStringCache.h"
#include "include/IQBManager.h"
#include "include/IStrMemAlloc.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/ModuleInfo.h"

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

VJ_TEST_EXPORT vj::IQBUtil* pVJUtilitaireMoteur(void* hMachine, vj::IStrMemAlloc* piAllocateur) {
  vj::CInformationModule::ms_piStrMemAlloc = piAllocateur;
  if (!vj::bInitKLConvFromVM(hMachine, 2, 1) || !vj::bInitKLCalcFromVM(hMachine, 2, 1)) return nullptr;
  static vj::CQBUtil s_clUtil;
  return &s_clUtil;
}

namespace {

// The engine's case-sensitive string cache behind the manager's interface,
// without the rest of a manager.
class CManagerCacheChaines final : public vj::IQBManager {
 public:
  const wchar_t* __vpszGetStringFromCaseSensitiveCache__(const wchar_t* psz) override {
    return m_clCache.pszGetString(psz);
  }
  void __vReleaseStringFromCaseSensitiveCache__(const wchar_t* psz) override { m_clCache.ReleaseString(psz); }
  void __vAddRefFromCaseSensitiveCache__(const wchar_t* psz) override {
    if (psz != nullptr) m_clCache.AddRef(psz);
  }
  vj::IQBContextExtended* piGetCopyOfContext(vj::IQBContext*, int, vj::CXError*) override { return nullptr; }

 private:
  vj::CStringCache m_clCache{1};
};

}  // namespace

// pVJCacheChainesMoteur(): the engine's case-sensitive string cache, seen
// through the manager's interface; lives as long as the library.
VJ_TEST_EXPORT vj::IQBManager* pVJCacheChainesMoteur() {
  static CManagerCacheChaines s_clCache;
  return &s_clCache;
}
