// CQBLoad: the one process-wide loader through which a Java program reaches
// the database engine when no host has started the run-time. It loads the
// machine library ("vj210vm.dylib") from a directory (by default the
// bridge's own), binds the machine's host entries, takes its library shop,
// checks that the engine accepts the bridge, binds the machine's value
// operators, starts the main machine in external mode and registers the
// bridge as component 11; then it hands out the engine context, the engine
// manager and the SQL analyser.
//
// States: unloaded (no shop) and loaded (the shop is known). A failed start
// ends unloaded, so that the next request starts over. The engine manager and
// the machine data are taken once per loaded period; the engine context is
// asked for on every request. CloseInterface (also run when the machine
// announces its end) lets go of what was taken and forgets the shop; Term
// also stops and unloads the machine library.
//
// Threads: every operation takes the library's recursive mutex
// (CMainCommun11), so that two first requests start the machine once and
// the errors they report do not mix. Callers that pass the shared last
// error hold that mutex themselves.
#pragma once

#include "util/module/CProxyDll.h"

namespace vj {

class CXError;
class ILibShop;
namespace test {
class CChargeurSimule;
}
class IQBContextExtended;
class IQBManager;
class ISqlAnalyse;
class IVMData;

class CQBLoad : public CProxyDll {
 public:
  CQBLoad(HINSTANCE__* hModule, unsigned int nComposante, unsigned int nVersion, unsigned int nVersionMinQB);
  ~CQBLoad();

  // Creates the single instance (every interface null, no directory).
  static void s_InitQBLoad(HINSTANCE__* hModule, unsigned int nComposante, unsigned int nVersion,
                           unsigned int nVersionMinQB);
  // Destroys it (as the destructor says) and clears the pointer.
  static void s_TermQBLoad();
  static CQBLoad* gpclQBLoad;

  // Keeps at most 260 characters of the directory the machine library is
  // loaded from; loads nothing.
  void SetDLLPath(const wchar_t* pszRepertoire);
  // The current engine context (object 72 of the engine); null when the
  // start or the request fails.
  IQBContextExtended* piGetQBContext(CXError* pclErreur);
  // The engine manager (object 76), taken once with the machine data and
  // introduced to it; null when none could be had.
  IQBManager* piGetQBManager(CXError* pclErreur);
  // The SQL analyser (object 5 of the SQL library), taken once.
  ISqlAnalyse* piGetSQLAnalyse(CXError* pclErreur);
  // With the shop: releases the SQL analyser and the manager, forgets the
  // shop. Nothing otherwise.
  void CloseInterface();
  // With the shop: CloseInterface, the end of the bridge's execution
  // object, the machine's end, then the machine library unloaded.
  void Term();

  // The shop of the started machine; null while unloaded.
  ILibShop* piGetLibShop() const { return m_piLibShop; }
  // The machine data taken with the engine manager; null before.
  IVMData* piGetVMData() const { return m_piVMData; }
  const wchar_t* pszGetRepertoire() const { return m_szRepertoire; }

  // Starts the run-time; true at once when loaded.
  bool __bLoad(CXError* pclErreur);
  // Whether the engine accepts the bridge (component number, version).
  bool __bQBCompatible(CXError* pclErreur);

 private:
  // A test's stand-in for a started machine (java/jni/tests/ChargeurSimule.h).
  friend class test::CChargeurSimule;

  // Forgets the shop, stops the machine and unloads it: a failed start.
  void __Abandonne();

  ILibShop* m_piLibShop = nullptr;
  IVMData* m_piVMData = nullptr;
  wchar_t m_szRepertoire[kTAILLE_CHEMIN_DLL + 1] = {};
  HINSTANCE__* m_hModule;
  unsigned int m_nComposante;
  unsigned int m_nVersion;
  unsigned int m_nVersionMinQB;
  IQBManager* m_piQBManager = nullptr;
  ISqlAnalyse* m_piSqlAnalyse = nullptr;
};

}  // namespace vj
