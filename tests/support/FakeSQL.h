// The SQL library (component 28) as the engine binds it, while the real one
// is a shell: its compatibility entry (bibliotheques/SQLTest.cpp, stating
// version 74 or 73) opened for the test, and its objects 5, 6 and 30 to 32,
// which count their releases and keep the utility object they are given,
// served through a test library shop.
//
//   test::CFakeLibShop shop;
//   test::CFakeSQL sql(shop, 74);   // handle and objects of component 28
#pragma once

#include <dlfcn.h>

#include <string>

#include "include/IQBUtil.h"
#include "include/IRequeteManager.h"
#include "include/ISQLFilterManager.h"
#include "include/ISQLManager.h"
#include "include/ISqlAnalyse.h"
#include "include/ISqlSauve.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeSQLFilter.h"

namespace vj::test {

class CFakeSQLManager final : public ISQLManager {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return kCOMPOSANTE; }
  int Release() override { return ++m_nReleases, 0; }
  void SetQBUtil(IQBUtil* pi) override {
    m_piQBUtil = pi;
    ++m_nSetQBUtil;
  }
  IQBUtil* m_piQBUtil = nullptr;
  int m_nSetQBUtil = 0;
  int m_nReleases = 0;
};

template <typename I, int nVERSION>
class CFakeObjetSQLVersionne final : public I {
 public:
  int nGetVersion() override { return nVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override { return ++m_nReleases, 0; }
  int m_nReleases = 0;
};

// The query manager of the binding tests: versioned and counted, and it
// compiles nothing (CFakeRequeteManager scripts compilations).
class CFakeRequetesSQL final : public IRequeteManager {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override { return ++m_nReleases, 0; }
  IExpEvaluable* vpiGetExpression(CXYString<wchar_t>, IQBDataSourceDescription*, IDataAccessSqlOp*,
                                  INAConnectionDescription*, int, CXError*) override {
    return nullptr;
  }
  int m_nReleases = 0;
};

template <typename I>
class CFakeObjetSQLSimple final : public I {
 public:
  void Release() override { ++m_nReleases; }
  int m_nReleases = 0;
};

class CFakeSQL {
 public:
  static constexpr int kCOMPOSANTE = 28;

  // nVersion: the form of the library opened (74 or 73); 0 for a library
  // without the compatibility entry ("nu").
  CFakeSQL(CFakeLibShop& clShop, int nVersion) : m_clShop(clShop) {
    const std::string sForme = nVersion == 0 ? "nu" : "sql" + std::to_string(nVersion);
    m_h = dlopen((std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtest" + sForme + ".dylib").c_str(), RTLD_NOW | RTLD_LOCAL);
    clShop.SetModule(kCOMPOSANTE, static_cast<HINSTANCE__*>(m_h));
    clShop.Sert(ISqlAnalyse::kOBJET, kCOMPOSANTE, static_cast<ISqlAnalyse*>(&m_clAnalyse));
    clShop.Sert(ISqlSauve::kOBJET, kCOMPOSANTE, static_cast<ISqlSauve*>(&m_clSauve));
    clShop.Sert(IRequeteManager::kOBJET, kCOMPOSANTE, static_cast<IRequeteManager*>(&m_clRequetes));
    clShop.Sert(ISQLFilterManager::kOBJET, kCOMPOSANTE, static_cast<ISQLFilterManager*>(&m_clFiltres));
    clShop.Sert(ISQLManager::kOBJET, kCOMPOSANTE, static_cast<ISQLManager*>(&m_clManager));
  }
  ~CFakeSQL() {
    for (int n : {ISqlAnalyse::kOBJET, ISqlSauve::kOBJET, IRequeteManager::kOBJET, ISQLFilterManager::kOBJET,
                  ISQLManager::kOBJET})
      m_clShop.Retire(n, kCOMPOSANTE);
    if (m_h != nullptr) dlclose(m_h);
  }
  CFakeSQL(const CFakeSQL&) = delete;
  CFakeSQL& operator=(const CFakeSQL&) = delete;

  void* h() const { return m_h; }

  CFakeObjetSQLSimple<ISqlAnalyse> m_clAnalyse;
  CFakeObjetSQLSimple<ISqlSauve> m_clSauve;
  CFakeRequetesSQL m_clRequetes;
  CFakeSQLFilterManager m_clFiltres;
  CFakeSQLManager m_clManager;

 private:
  CFakeLibShop& m_clShop;
  void* m_h = nullptr;
};

}  // namespace vj::test
