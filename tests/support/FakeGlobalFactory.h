// A global factory that makes binding links which record what they are
// asked, installed as the module's global factory for its scope (the one
// before comes back after). The links are the object model's own until the
// data bindings have their home.
//
//   test::CFakeGlobalFactory fabrique;          // version 3: renaming offered
//   CObjetCible cible;  cible.bSourceVersCible(&err, 0);
//   EXPECT_EQ(fabrique.m_tabCibles[0]->m_tabAppels.back(), "vbSourceVersCible");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "include/IGlobalFactory.h"
#include "include/ILiaisonCible.h"
#include "util/errors/ModuleInfo.h"
#include "vm/objects/CLiaisonSource.h"
#include "vm/objects/CObjetSource.h"

namespace vj::test {

// A target link: every operation is recorded by name; the b operations
// answer m_bReponse.
class CFakeLiaisonCible final : public ILiaisonCible {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  int vnGetVersionILiaisonCible() override { return 1; }
  bool vbSetLiaisonSource(const wchar_t* psz, signed char& bEtat, CXError*) override {
    m_tabAppels.push_back("vbSetLiaisonSource");
    m_sDernier = psz != nullptr ? psz : L"";
    bEtat = 1;
    return m_bReponse;
  }
  bool vbSetLiaisonRubrique(IObjetBase*, const wchar_t*, const wchar_t* psz, signed char& bEtat, CXError*) override {
    m_tabAppels.push_back("vbSetLiaisonRubrique");
    m_sDernier = psz != nullptr ? psz : L"";
    bEtat = 1;
    return m_bReponse;
  }
  void vSupprimeLiaison() override { m_tabAppels.push_back("vSupprimeLiaison"); }
#define VJ_FAKE_B(nom, ...)             \
  bool nom(__VA_ARGS__) override {      \
    m_tabAppels.push_back(#nom);        \
    return m_bReponse;                  \
  }
  VJ_FAKE_B(vbSourceVersCible, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleObjet, IObjetBase*, IObjetBase*, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleObjetOBJ, IObjetBase*, IObjetAPCodeOBJ*, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleObjetPAGE, IObjetBase*, IObjetAPCodePage*, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleObjetETAT, IObjetBase*, IObjetAPCodeETA*, CXError*, int)
  VJ_FAKE_B(vbGetValeurSource, CAny*, CXError*, int)
  VJ_FAKE_B(vbGetValeurSourceObjet, IObjetBase*, CAny*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSource, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceObjet, IObjetBase*, IObjetBase*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceObjetOBJ, IObjetBase*, IObjetAPCodeOBJ*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceObjetPAGE, IObjetBase*, IObjetAPCodePage*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceObjetETAT, IObjetBase*, IObjetAPCodeETA*, CXError*, int)
  VJ_FAKE_B(vbSetValeurSource, const CAny*, CXError*, int)
  VJ_FAKE_B(vbSetValeurSourceObjet, IObjetBase*, const CAny*, CXError*, int)
  VJ_FAKE_B(vbNotifieModification, int, int, CXError*)
  VJ_FAKE_B(vbNotifieModificationObjet, IObjetBase*, int, int, CXError*)
  VJ_FAKE_B(vbNotifieModificationObjetOBJ, IObjetAPCodeOBJ*, int, int, CXError*)
  VJ_FAKE_B(vbNotifieModificationObjetPAGE, IObjetAPCodePage*, int, int, CXError*)
  VJ_FAKE_B(vbNotifieModificationObjetETAT, IObjetAPCodeETA*, int, int, CXError*)
  VJ_FAKE_B(vbSourceVersCibleIndice, int, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleIndiceOBJ, int, IObjetAPCodeOBJ*, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleIndicePAGE, int, IObjetAPCodePage*, CXError*, int)
  VJ_FAKE_B(vbSourceVersCibleIndiceETAT, int, IObjetAPCodeETA*, CXError*, int)
  VJ_FAKE_B(vbGetValeurSourceIndice, int, CAny*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceIndice, int, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceIndiceOBJ, int, IObjetAPCodeOBJ*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceIndicePAGE, int, IObjetAPCodePage*, CXError*, int)
  VJ_FAKE_B(vbCibleVersSourceIndiceETAT, int, IObjetAPCodeETA*, CXError*, int)
  VJ_FAKE_B(vbSetValeurSourceIndice, int, const CAny*, CXError*, int)
  VJ_FAKE_B(vbLectureSource)
  VJ_FAKE_B(vbEcritureSource)
#undef VJ_FAKE_B
  CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* psz, const wchar_t*, const wchar_t* pszNouveau) override {
    m_tabAppels.push_back("vcsRenommeLiaisonSource");
    return CXYString<wchar_t>((std::wstring(L"lien:") + pszNouveau + L"/" + psz).c_str());
  }

  int m_nRef = 1;
  bool m_bReponse = false;
  std::vector<std::string> m_tabAppels;
  std::wstring m_sDernier;
};

class CFakeLiaisonSource final : public CLiaisonSource {
 public:
  CFakeLiaisonSource() : CLiaisonSource(nullptr) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  void vSupprimeLiaison() override { ++m_nSupprimees; }
  int m_nRef = 1;
  int m_nSupprimees = 0;
};

class CFakeGlobalFactory final : public IGlobalFactory {
 public:
  explicit CFakeGlobalFactory(int nVersion = 3) : m_nVersion(nVersion), m_piAvant(CInformationDLL::ms_piGlobalFactory) {
    CInformationDLL::ms_piGlobalFactory = this;
  }
  ~CFakeGlobalFactory() { CInformationDLL::ms_piGlobalFactory = m_piAvant; }
  CFakeGlobalFactory(const CFakeGlobalFactory&) = delete;
  CFakeGlobalFactory& operator=(const CFakeGlobalFactory&) = delete;

  int vnGetVersionIGlobalFactory() override { return m_nVersion; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  ILiaisonSource* vpiCreeLiaisonSource(IObjetSource*) override {
    if (!m_bFabrique) return nullptr;
    m_tabSources.push_back(std::make_unique<CFakeLiaisonSource>());
    return m_tabSources.back().get();
  }
  ILiaisonCible* vpiCreeLiaisonCible(IObjetCible*) override {
    if (!m_bFabrique) return nullptr;
    m_tabCibles.push_back(std::make_unique<CFakeLiaisonCible>());
    m_tabCibles.back()->m_bReponse = m_bReponseLiens;
    return m_tabCibles.back().get();
  }
  CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* psz, const wchar_t*, const wchar_t* pszNouveau) override {
    ++m_nRenommages;
    return CXYString<wchar_t>((std::wstring(L"fabrique:") + pszNouveau + L"/" + psz).c_str());
  }

  int m_nVersion;
  bool m_bFabrique = true;       // false: no link can be made
  bool m_bReponseLiens = false;  // what the links' b operations answer
  int m_nRenommages = 0;
  std::vector<std::unique_ptr<CFakeLiaisonCible>> m_tabCibles;
  std::vector<std::unique_ptr<CFakeLiaisonSource>> m_tabSources;

 private:
  IGlobalFactory* m_piAvant;
};

}  // namespace vj::test
