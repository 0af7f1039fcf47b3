// The SQL library (component 28) as the engine binds it: the real library
// (VJ_SQL_PATH) for its handshake and its SQL manager (object 32), beside
// scripted stand-ins of the objects it does not serve yet (5, 6, 30, 31),
// which count their releases, served through a test library shop. The
// query manager (30) is the scripted one of FakeRequeteManager.h; the saved
// form (6) is scripted too. Form 73 is a library too old for the engine
// (bibliotheques/SQLTest.cpp), form 0 one without the compatibility entry.
//
//   test::CFakeLibShop shop;
//   test::CFakeSQL sql(shop, 74);   // handle and objects of component 28
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IRequeteManager.h"
#include "include/ISQLFilterManager.h"
#include "include/ISqlAnalyse.h"
#include "include/ISqlSauve.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/MachineCalculTest.h"
#include "util/module/CBaseExecutionDLL.h"

namespace vj::test {

template <typename I, int nVERSION>
class CFakeObjetSQLVersionne final : public I {
 public:
  int nGetVersion() override { return nVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override { return ++m_nReleases, 0; }
  int m_nReleases = 0;
};

// The saved form of a query (object 6): the test sets its parameter names
// and text; a read records the query name and the buffer, and fails with
// the engine's error m_nErreur (raised) when it is set. Putting values in
// records their type codes and appends them to the text after " -- "
// (a Unicode string as it is, an ANSI one as 'a', others as nothing);
// with m_nErreurValeurs set it fails with that error instead.
class CFakeSqlSauve final : public ISqlSauve {
 public:
  void Release() override { ++m_nReleases; }
  void Reset() override {}
  CXError* pclGetXError() override { return &m_clErreur; }
  bool bFillSvgBuffer(CSimpleBuffer*) override { return false; }
  bool bRemplaceValParam(ITableManager*, unsigned int nNombre, CAny* pclValeurs) override {
    m_tabTypesValeurs.clear();
    if (m_nErreurValeurs != 0) {
      m_clErreur.RAZ();
      m_clErreur.SetUserError(&gstMyModuleInfo7, m_nErreurValeurs);
      return false;
    }
    std::wstring sValeurs;
    for (unsigned int i = 0; i < nNombre; ++i) {
      m_tabTypesValeurs.push_back(pclValeurs[i].nGetTypeCode());
      const wchar_t* psz = nullptr;
      CAny cl = pclValeurs[i];
      sValeurs += (i == 0 ? L" -- " : L",");
      const u16 nType = cl.nGetTypeCode();
      if (nType == 16 && cl.__nCastToString(&psz, nullptr) == 0 && psz != nullptr) sValeurs += psz;
      if (nType == 19) sValeurs += L"'a'";
    }
    m_sTexte += sValeurs;
    return true;
  }
  bool bRemplaceValParamEx(IGlobalAnalyse*, unsigned int, CAny*) override { return false; }
  const wchar_t* pszGetRequeteSQL() override { return m_sTexte.c_str(); }
  void xDeserialiseBuffer(const wchar_t* pszNom, CSimpleBuffer* pclEntree) override {
    m_tabLus.emplace_back(pszNom != nullptr ? pszNom : L"");
    m_pclDernier = pclEntree;
    if (m_nErreur != 0) xThrowError(28, 6, m_nErreur);
  }
  int nGetNbParam() override { return static_cast<int>(m_tabParametres.size()); }
  bool bAddSQLString(const wchar_t* psz) override {
    m_sTexte = psz != nullptr ? psz : L"";
    return true;
  }
  bool bAddParameter(const wchar_t* pszNom, unsigned int) override {
    if (pszNom == nullptr || *pszNom == L'\0') return false;
    m_tabParametres.emplace_back(pszNom);
    return true;
  }
  void AddParcoursDynamique(bool) override {}
  const wchar_t* pszGetParamName(int n) override {
    if (n < 0) return L"";
    if (static_cast<std::size_t>(n) >= m_tabParametres.size()) m_tabParametres.resize(static_cast<std::size_t>(n) + 1);
    return m_tabParametres[static_cast<std::size_t>(n)].c_str();
  }
  void AddHSansCorrectionQB(bool) override {}
  void AddUnicodeLiteral(bool b) override { m_bUnicode = b; }
  bool vbIsUnicodeLiteral() override { return m_bUnicode; }

  std::vector<std::wstring> m_tabParametres;
  std::wstring m_sTexte;
  unsigned int m_nErreur = 0;
  unsigned int m_nErreurValeurs = 0;
  std::vector<u16> m_tabTypesValeurs;
  std::vector<std::wstring> m_tabLus;
  CSimpleBuffer* m_pclDernier = nullptr;
  bool m_bUnicode = false;
  int m_nReleases = 0;

 private:
  _CXErrorModule7 m_clErreur;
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

  // nVersion: the form of the library opened (74 the real one, 73 one too
  // old); 0 for a library without the compatibility entry ("nu").
  CFakeSQL(CFakeLibShop& clShop, int nVersion, bool bSauveReelle = false) : m_clShop(clShop) {
    m_clRequetes.m_stProchaine.bCompile = false;  // the binding tests compile nothing
    const std::string sChemin = nVersion == 74 ? std::string(VJ_SQL_PATH)
                                               : std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtest" +
                                                     (nVersion == 0 ? "nu" : "sql" + std::to_string(nVersion)) + ".dylib";
    m_h = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_LOCAL);
    clShop.SetModule(kCOMPOSANTE, static_cast<HINSTANCE__*>(m_h));
    if (m_h != nullptr) {
      clShop.SertBibliotheque(kCOMPOSANTE, reinterpret_cast<void* (*)(int)>(dlsym(m_h, "pQueryProxy")));
      if (bSauveReelle) __Demarre();
    }
    clShop.Sert(ISqlAnalyse::kOBJET, kCOMPOSANTE, static_cast<ISqlAnalyse*>(&m_clAnalyse));
    if (!bSauveReelle) clShop.Sert(ISqlSauve::kOBJET, kCOMPOSANTE, static_cast<ISqlSauve*>(&m_clSauve));
    clShop.Sert(IRequeteManager::kOBJET, kCOMPOSANTE, static_cast<IRequeteManager*>(&m_clRequetes));
    clShop.Sert(ISQLFilterManager::kOBJET, kCOMPOSANTE, static_cast<ISQLFilterManager*>(&m_clFiltres));
  }
  ~CFakeSQL() {
    for (int n : {ISqlAnalyse::kOBJET, ISqlSauve::kOBJET, IRequeteManager::kOBJET, ISQLFilterManager::kOBJET})
      m_clShop.Retire(n, kCOMPOSANTE);
    m_clShop.SertBibliotheque(kCOMPOSANTE, nullptr);
    if (m_bInit) {
      m_pfnExecution(kEXECUTION_TERMINE, nullptr);
      reinterpret_cast<void (*)()>(dlsym(m_h, "TermLibrary"))();
    }
    if (m_h != nullptr) dlclose(m_h);
  }
  CFakeSQL(const CFakeSQL&) = delete;
  CFakeSQL& operator=(const CFakeSQL&) = delete;

  void* h() const { return m_h; }
  // The library was started on the machine (the real saved form asked).
  bool bDemarree() const { return m_bDemarree; }

  CFakeObjetSQLSimple<ISqlAnalyse> m_clAnalyse;
  CFakeSqlSauve m_clSauve;
  // Not installed into the engine manager: served through the shop.
  CFakeRequeteManager m_clRequetes{false};
  CFakeSQLFilterManager m_clFiltres;

 private:
  static constexpr int kEXECUTION_INIT = 3985;
  static constexpr int kEXECUTION_TERMINE = 4875;
  // bInitLibrary, then the start-up record naming the test's machine, and
  // the binding of the machine's conversions.
  void __Demarre() {
    auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(m_h, "bInitLibrary"));
    m_pfnExecution = reinterpret_cast<std::intptr_t (*)(int, void*)>(dlsym(m_h, "Execution"));
    auto pfnConversion = reinterpret_cast<bool (*)(void*, int, int)>(dlsym(m_h, "bInitKLConvFromVM"));
    void* hMachine = CMachineCalculTest::s_hMachine();
    if (pfnInit == nullptr || m_pfnExecution == nullptr || pfnConversion == nullptr || hMachine == nullptr) return;
    m_bInit = pfnInit(m_h);
    if (!m_bInit) return;
    STInitDLL st{sizeof(STInitDLL), static_cast<HINSTANCE__*>(hMachine), 0, 0, nullptr};
    m_bDemarree = m_pfnExecution(kEXECUTION_INIT, &st) == 1 && pfnConversion(hMachine, 2, 1);
  }

  CFakeLibShop& m_clShop;
  void* m_h = nullptr;
  std::intptr_t (*m_pfnExecution)(int, void*) = nullptr;
  bool m_bInit = false;
  bool m_bDemarree = false;
};

}  // namespace vj::test
