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
// pVJCacheChainesMoteur(): below. VJUnicodeClesMoteur(manager): the Unicode
// manager of the key forms the object makes (as the engine's running
// manager gives its own): without one, a Unicode key ignoring accents or
// punctuation would keep them in the forms. pVJTableManagerReel, VJFinTableManagerReel,
// llVJAjouteReel (the last identifier of a context, which only an INSERT
// statement sets), piVJAccesReel, llVJAjouteTextesReel, bVJLitReel and
// VJPiloteNatifReel: further below.
#include "db/files/CQBConvertKey.h"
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

VJ_TEST_EXPORT void VJUnicodeClesMoteur(vj::IUnicodeManager* pi) { vj::CQBConvertKey::SetUnicodeManager(pi); }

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

// pVJTableManagerReel(folder, analysis): a real engine context of the
// library's core whose tables lie in the folder, on the analysis written
// there (as the fixture assembler's analysis writer reads it, file
// "a.vjd"), and its table manager; the previous context made so is ended
// first. Null, with the reason in the text given, when it cannot be made.
// VJFinTableManagerReel(): ends the context and the engine manager.
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

namespace {

struct STMoteurReel {
  std::unique_ptr<vj::CQBManager> pclManager;
  std::unique_ptr<vj::CContext> pclContexte;
};

STMoteurReel& stMoteurReel() {
  static STMoteurReel s_st;
  return s_st;
}

}  // namespace

VJ_TEST_EXPORT void VJFinTableManagerReel() {
  STMoteurReel& st = stMoteurReel();
  st.pclContexte.reset();
  vj::gpclQBManager = nullptr;
  st.pclManager.reset();
}

VJ_TEST_EXPORT vj::ITableManager* pVJTableManagerReel(const wchar_t* pszDossier, const char* pszAnalyse,
                                                      std::string* psRaison) {
  VJFinTableManagerReel();
  STMoteurReel& st = stMoteurReel();
  const std::wstring sDossier(pszDossier);
  const std::wstring sAnalyse = sDossier + L"/a.vjd";
  vj::test::SErreurAnalyse stErreur;
  if (!vj::test::bEcritFichierAnalyse(pszAnalyse, sAnalyse, &stErreur)) {
    *psRaison = std::to_string(stErreur.nLigne) + ": " + stErreur.sMessage;
    return nullptr;
  }
  try {
    st.pclManager = std::make_unique<vj::CQBManager>();
    vj::gpclQBManager = st.pclManager.get();
    st.pclContexte = std::make_unique<vj::CContext>(1);
    vj::CTableManager* pclTM = st.pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(pszDossier, false);
    pclTM->xOpenAnalysis(sAnalyse.c_str(), nullptr, nullptr, nullptr);
    return pclTM;
  } catch (...) {
    *psRaison = "the engine context could not be made";
    VJFinTableManagerReel();
    return nullptr;
  }
}

// llVJAjouteReel(table): adds an empty record to the table of the real
// context, its automatic identifier drawn by the engine, and makes that
// identifier the context's last one, as an INSERT statement of the SQL
// library does; the identifier, or -1 when the record cannot be added. A
// missing data file is created.
VJ_TEST_EXPORT long long llVJAjouteReel(const wchar_t* pszTable) {
  STMoteurReel& st = stMoteurReel();
  if (st.pclContexte == nullptr) return -1;
  try {
    st.pclContexte->FixeAutoCreateMode(true);
    vj::CDataAccess* pcl = st.pclContexte->xpclGetUserDataAccess(pszTable);
    pcl->xHOuvre(vj::IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    pcl->vxHRAZ(L"*", 0, nullptr);
    pcl->vpclCastToTableAccess()->xHAjoute(0);
    vj::CItemData* pclId = pcl->pclGetIdAutoItemData();
    if (pclId == nullptr || pclId->pclGetItem() == nullptr) return -1;
    vj::CAny clValeur;
    pcl->vxGetItemValue(pclId->pclGetItem(), &clValeur, -1, nullptr);
    long long ll = -1;
    if (clValeur.bEstNull() || clValeur.nGetINT_64(&ll) != 0) return -1;
    st.pclContexte->SetLastIdAuto(ll);
    return ll;
  } catch (...) {
    return -1;
  }
}

// piVJAccesReel(table): the real context's data access on the table, open
// (a missing data file created), as the SQL library sees it; null when it
// cannot be had.
VJ_TEST_EXPORT vj::IDataAccess* piVJAccesReel(const wchar_t* pszTable) {
  STMoteurReel& st = stMoteurReel();
  if (st.pclContexte == nullptr) return nullptr;
  try {
    st.pclContexte->FixeAutoCreateMode(true);
    vj::CDataAccess* pcl = st.pclContexte->xpclGetUserDataAccess(pszTable);
    pcl->xHOuvre(vj::IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    return pcl;
  } catch (...) {
    return nullptr;
  }
}

// llVJAjouteTextesReel(table, items, texts, n): adds to the table of the real
// context a record whose n items take the 8-bit texts given (the others
// empty); its record number, or -1 when it cannot be added. The access then
// stands on that record.
#include <cstring>

#include "util/errors/CXError.h"

VJ_TEST_EXPORT long long llVJAjouteTextesReel(const wchar_t* pszTable, const wchar_t* const* ppszRubriques,
                                              const char* const* ppszTextes, int n) {
  STMoteurReel& st = stMoteurReel();
  if (st.pclContexte == nullptr) return -1;
  try {
    st.pclContexte->FixeAutoCreateMode(true);
    vj::CDataAccess* pcl = st.pclContexte->xpclGetUserDataAccess(pszTable);
    pcl->xHOuvre(vj::IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    pcl->vxHRAZ(L"*", 0, nullptr);
    for (int i = 0; i < n; ++i) {
      vj::CItemData* pclDonnee = pcl->pclGetItemData(ppszRubriques[i]);
      if (pclDonnee == nullptr) return -1;
      vj::CAny clTexte;
      clTexte.__SetType(18);
      clTexte.pclGetKind()->SetValue(ppszTextes[i], static_cast<unsigned long>(std::strlen(ppszTextes[i])));
      clTexte.SetFlags(0);
      vj::CXError clErreur(nullptr);
      if (!pclDonnee->bSetValue(&clTexte, -1, &clErreur)) return -1;
    }
    vj::CTableAccess* pclTable = pcl->vpclCastToTableAccess();
    pclTable->xHAjoute(0);
    return pclTable->_xllGetRealRecNum(0);
  } catch (...) {
    return -1;
  }
}

// bVJLitReel(table, record): the real context's access on the table reads
// that record (it becomes the current one); false when it cannot.
VJ_TEST_EXPORT bool bVJLitReel(const wchar_t* pszTable, long long nNumero) {
  STMoteurReel& st = stMoteurReel();
  if (st.pclContexte == nullptr) return false;
  try {
    vj::CDataAccess* pcl = st.pclContexte->xpclGetUserDataAccess(pszTable);
    pcl->xHLit(nNumero, 0, 0, false);
    return true;
  } catch (...) {
    return false;
  }
}

// VJPiloteNatifReel(folder): the driver numbers of providers 3, 5, 6, 10 and
// 13 (15, 101, 19, 35, 47) served to the real context's engine by the test
// driver library of the folder (vjtestdriver33.dylib), through a library
// shop that lives as long as this library.
#include "tests/support/FakeLibShop.h"
#include "util/module/CProxyDll.h"

VJ_TEST_EXPORT void VJPiloteNatifReel(const wchar_t* pszDossier) {
  static vj::test::CFakeLibShop s_clShop;
  vj::CInformationDLL::ms_piLibShop = &s_clShop;
  vj::CProxyDll::SetCheminLib(pszDossier);
  for (int n : {15, 101, 19, 35, 47}) s_clShop.SetChemin(n, L"vjtestdriver33.dylib");
}
