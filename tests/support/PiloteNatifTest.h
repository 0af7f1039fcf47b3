// The test driver library (bibliotheques/DriverTest.cpp) served to the
// engine manager's driver registry for the connections of providers 3, 5,
// 6, 10 and 13 (the XML driver's), and native tables made over it. Without a running engine
// manager one is started for the test (and ended after the tables, which
// the test releases first). The state of the driver's tables (what they
// were told, what the test sets) is read through pstEtat once a table is
// made.
#pragma once

#include <dlfcn.h>

#include <memory>
#include <string>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/tests/ManagerQBTest.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableNative.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CProxyDll.h"
#include "util/platform/WinUtf8.h"

namespace vj::test {

class CPiloteNatifDuTest {
 public:
  CPiloteNatifDuTest() {
    if (gpclQBManager == nullptr) m_pclManager = std::make_unique<CManagerQBDuTest>();
    m_piShopAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    CProxyDll::SetCheminLib(plateforme::swUTF8VersWide(VJ_TEST_BIBLIOTHEQUES).c_str());
    // The driver numbers of providers 3, 5, 6, 10 and 13.
    for (int n : {15, 101, 19, 35, 47}) m_clShop.SetChemin(n, L"vjtestdriver33.dylib");
  }
  ~CPiloteNatifDuTest() {
    CInformationDLL::ms_piLibShop = m_piShopAvant;
    CProxyDll::SetCheminLib(nullptr);
  }
  CPiloteNatifDuTest(const CPiloteNatifDuTest&) = delete;
  CPiloteNatifDuTest& operator=(const CPiloteNatifDuTest&) = delete;

  // A native table on the description over its connection, else over one
  // of that provider,
  // with one reference of the engine manager's (dwReleaseQBManager(0))
  // unless told otherwise; its driver table's state cleared, of interface
  // version 12.
  CTableNative* pclTable(CTableDesc* pclDesc, int eFournisseur = 3, const wchar_t* pszNom = L"NATIVE",
                         bool bReference = true) {
    auto* pclConnexion = new CNAQBConnectionDescription(L"Native", eFournisseur);
    pclConnexion->dwAddRef();
    // The description carries the connection, as a native table's does (a
    // connection it has already is the one used).
    if (pclDesc != nullptr && pclDesc->pclGetConnection() == nullptr) pclDesc->SetConnection(pclConnexion);
    CNAQBConnectionDescription* pclUtilisee = pclDesc != nullptr ? pclDesc->pclGetConnection() : pclConnexion;
    auto* pcl = new CTableNative(pszNom, CTableDisk::kMODE_MULTI, 0);
    if (bReference) pcl->_AddRefQBManager(0);
    try {
      pcl->xInit(nullptr, pclDesc, pclUtilisee, nullptr, nullptr);
    } catch (...) {
      pclConnexion->dwRelease();
      if (bReference) {
        pcl->dwReleaseQBManager(0);
      } else {
        delete pcl;
      }
      throw;
    }
    pclConnexion->dwRelease();
    if (test_driver::STEtatTableTest* pst = pstEtat()) {
      const int nTables = pst->nTables;
      *pst = test_driver::STEtatTableTest{};
      pst->nTables = nTables;
      pst->nVersionTable = 12;
    }
    return pcl;
  }
  // The shop that serves the libraries the tables reach (the SQL library's
  // fake, for one).
  CFakeLibShop& clShop() { return m_clShop; }
  // Null while the library is not loaded.
  static test_driver::STEtatTableTest* pstEtat() {
    return pstDeLaBibliotheque<test_driver::STEtatTableTest>("TEST_pstEtatTable");
  }
  // What the library's driver object was told; null while it is not loaded.
  static test_driver::STEtatDriverTest* pstEtatDriver() {
    return pstDeLaBibliotheque<test_driver::STEtatDriverTest>("TEST_pstEtat");
  }

 private:
  // The state the loaded library gives by that function.
  template <class TEtat>
  static TEtat* pstDeLaBibliotheque(const char* pszFonction) {
    const std::string s = std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtestdriver33.dylib";
    void* h = dlopen(s.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) return nullptr;
    auto pfn = reinterpret_cast<TEtat* (*)()>(dlsym(h, pszFonction));
    dlclose(h);
    return pfn != nullptr ? pfn() : nullptr;
  }

  std::unique_ptr<CManagerQBDuTest> m_pclManager;
  CFakeLibShop m_clShop;
  ILibShop* m_piShopAvant = nullptr;
};

}  // namespace vj::test
