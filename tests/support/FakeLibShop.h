// A library shop that serves the objects a test registers by (object,
// component), with a module handle and a library path per component, and
// counts what it is asked. Nothing is loaded. "Hasard", the random-number
// object of component 8, is served on request as a seeded stand-in
// (FakeHasard.h) that the shop owns.
//
//   test::CFakeLibShop shop;
//   shop.Sert(18, 1, &passerelle);        // object 18 of component 1
//   shop.ServeHasard(56);                 // "Hasard", seed 56
//   shop.ServeMainPnt();                  // the image component, 61/47
//   OBJ_bInit(&shop, &err);
#pragma once

#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/IHasard.h"
#include "include/ILibShop.h"
#include "tests/support/FakeHasard.h"
#include "tests/support/FakeMainPnt.h"
#include "util/errors/CXError.h"

namespace vj::test {

class CFakeLibShop final : public ILibShop {
 public:
  void Sert(int nObjet, int nComposante, void* p) { m_tabObjets[{nObjet, nComposante}] = p; }
  void Retire(int nObjet, int nComposante) { m_tabObjets.erase({nObjet, nComposante}); }
  void SetChemin(int nComposante, const std::wstring& s) { m_tabChemins[nComposante] = s; }
  // The module handle answered for a component (a library the test opened,
  // or null for one that cannot be loaded) instead of a handle of its own.
  void SetModule(int nComposante, HINSTANCE__* h) { m_tabModules[nComposante] = h; }
  // The objects of a component that the test did not register come from
  // that library's pQueryProxy (null: none).
  void SertBibliotheque(int nComposante, void* (*pfnQueryProxy)(int)) {
    if (pfnQueryProxy == nullptr) {
      m_tabBibliotheques.erase(nComposante);
    } else {
      m_tabBibliotheques[nComposante] = pfnQueryProxy;
    }
  }
  // An object asked for and not served fills the caller's error with that
  // number (at level 3), as the real shop does for a missing library; 0:
  // the error is left as it was.
  void SetErreurAbsent(unsigned int n) { m_nErreurAbsent = n; }
  // "Hasard" with that seed (or with those draws), owned by the shop.
  CFakeHasard& ServeHasard(unsigned int nGraine) { return __ServeHasard(std::make_unique<CFakeHasard>(nGraine)); }
  CFakeHasard& ServeHasard(std::vector<int> tabTirages) {
    return __ServeHasard(std::make_unique<CFakeHasard>(std::move(tabTirages)));
  }

  // The image component (interface 47 "MainPnt" of component 61), owned
  // by the shop.
  CFakeMainPnt& ServeMainPnt() {
    m_pclMainPnt = std::make_unique<CFakeMainPnt>();
    Sert(IMainPnt::kINTERFACE, IMainPnt::kCOMPOSANTE, static_cast<IMainPnt*>(m_pclMainPnt.get()));
    return *m_pclMainPnt;
  }

  int nGetVersion() override { return 12; }
  int nGetCompatSince() override { return 3; }
  int nGetDllNum() override { return 0; }
  void Release_DEPRECATED() override {}
  void* pGetInterface1(int nObjet, int nLibrairie, const wchar_t* pszNom, CXError* e) override {
    ++m_nDemandes;
    m_sDernierNom = pszNom != nullptr ? pszNom : L"";
    auto it = m_tabObjets.find({nObjet, nLibrairie});
    if (it != m_tabObjets.end()) return it->second;
    auto itBibliotheque = m_tabBibliotheques.find(nLibrairie);
    void* p = itBibliotheque != m_tabBibliotheques.end() ? itBibliotheque->second(nObjet) : nullptr;
    if (p == nullptr && m_nErreurAbsent != 0 && e != nullptr) {
      e->SetUserErrorCode(m_nErreurAbsent);
      e->SetErrorLevel(CXError::ERRORLEVEL_3);
    }
    return p;
  }
  void* pGetInterface2(int nObjet, int nLibrairie, int, bool, const wchar_t* pszNom, CXError* e) override {
    return pGetInterface1(nObjet, nLibrairie, pszNom, e);
  }
  void* pGetInterface3(void* p, int, int, bool, const wchar_t*, CXError*) override { return p; }
  bool bAddDllListFromReg_1_OBSOLETE() override { return false; }
  HINSTANCE__* hGetDllInstance(int nLibrairie, CXError*) override {
    auto it = m_tabModules.find(nLibrairie);
    return it != m_tabModules.end() ? it->second : hModule(nLibrairie);
  }
  bool bGetNomDLL(int nLibrairie, wchar_t* psz, CXError* e) override { return bGetEmplacementDLL(nLibrairie, psz, e); }
  void* pGetInterface4(int nObjet, int nLibrairie, int, bool, const wchar_t* pszNom, int, CXError* e) override {
    return pGetInterface1(nObjet, nLibrairie, pszNom, e);
  }
  IKLLibrary* piGetLib(int, bool, int, CXError*) override { return nullptr; }
  bool bDLLDisponible(int nLibrairie, unsigned int) override { return m_tabChemins.count(nLibrairie) != 0; }
  bool bAddDllListFromReg_2_OBSOLETE() override { return false; }
  HINSTANCE__* hGetDllInstanceSansChargement(int nLibrairie) override { return hModule(nLibrairie); }
  bool bGetEmplacementDLL(int nLibrairie, wchar_t* psz, CXError*) override {
    auto it = m_tabChemins.find(nLibrairie);
    const std::wstring s = it != m_tabChemins.end() ? it->second : L"";
    if (psz != nullptr) std::wcsncpy(psz, s.substr(0, 260).c_str(), 261);
    return true;
  }
  int veGetProduitVersionSpeciale() override { return 0; }

  // A handle of its own per component (never dereferenced).
  static HINSTANCE__* hModule(int nComposante) {
    return reinterpret_cast<HINSTANCE__*>(static_cast<std::uintptr_t>(0x1000 + nComposante));
  }

  int m_nDemandes = 0;
  std::wstring m_sDernierNom;

 private:
  CFakeHasard& __ServeHasard(std::unique_ptr<CFakeHasard> p) {
    Sert(IHasard::kOBJET, IHasard::kCOMPOSANTE, static_cast<IHasard*>(p.get()));
    m_pclHasard = std::move(p);
    return *m_pclHasard;
  }
  unsigned int m_nErreurAbsent = 0;
  std::unique_ptr<CFakeHasard> m_pclHasard;
  std::unique_ptr<CFakeMainPnt> m_pclMainPnt;
  std::map<std::pair<int, int>, void*> m_tabObjets;
  std::map<int, std::wstring> m_tabChemins;
  std::map<int, HINSTANCE__*> m_tabModules;
  std::map<int, void* (*)(int)> m_tabBibliotheques;
};

}  // namespace vj::test
