// For the SQL library's tests: the real database engine reached the way the libraries reach each other at
// run time: the machine library (already bound by the test's fixture) is
// given a component directory, a folder of the test's own holding the
// engine library under its delivered name, and its library shop, started as
// an external start starts it, loads the engine and gives its current
// engine context (object 72 of component 7), whose table manager the SQL
// library's binders question. Analyses are written in the folder from the
// fixture assembler's text by the analysis writer program (in a child
// process) and opened through the context; the data files lie there too.
//
//   test::CMoteurParShop moteur(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
//   ASSERT_TRUE(moteur.bOuvreAnalyse(kANALYSE)) << moteur.sRaison();
//   ITableManager* pi = moteur.piTableManager();
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "include/ILibShop.h"
#include "include/IMainVM.h"
#include "include/IQBContextExtended.h"
#include "include/ITableManager.h"
#include "include/STVJExtern.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"
#include "tests/support/MachineCalculTest.h"
#include "sql/module/CXErrorModule28.h"
#include "util/platform/WinUtf8.h"

namespace vj::test {

class CMoteurParShop {
 public:
  CMoteurParShop(const char* pszMoteur, const char* pszEcrivain) : m_pszEcrivain(pszEcrivain) {
    if (!m_clDossier.bCree()) {
      m_sRaison = "no folder";
      return;
    }
    void* h = CMachineCalculTest::s_hMachine();
    m_pfnChemin = reinterpret_cast<bool (*)(const wchar_t*)>(dlsym(h, "KL_CheminDLL_W"));
    m_pfnParam = reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(dlsym(h, "KL_SetParam"));
    if (m_pfnChemin == nullptr || m_pfnParam == nullptr) {
      m_sRaison = "the machine library has no host entry points";
      return;
    }
    std::error_code e;
    std::filesystem::create_symlink(pszMoteur, m_clDossier.A("vj210qb.dylib"), e);
    if (e) {
      m_sRaison = "the engine library cannot be put in the folder";
      return;
    }
#ifdef VJ_UNI_PATH
    // The Unicode library beside it, which the engine's shop loads for the
    // collations of Unicode items.
    std::filesystem::create_symlink(VJ_UNI_PATH, m_clDossier.A("vj210uni.dylib"), e);
    if (e) {
      m_sRaison = "the Unicode library cannot be put in the folder";
      return;
    }
#endif
    // The engine's copy of the utility library keeps its table of lock
    // descriptors for as long as it is mapped (it outlives every disk file);
    // the engine stays mapped for the process, as in a run, so that a test
    // that loads it again does not leave one table unreachable each time.
    if (dlopen(pszMoteur, RTLD_NOW | RTLD_NODELETE) == nullptr) {
      m_sRaison = "the engine library cannot be loaded";
      return;
    }
    if (!m_pfnChemin(m_clDossier.wChemin().c_str())) {
      m_sRaison = "the component directory is refused";
      return;
    }
    m_piShop = reinterpret_cast<ILibShop*>(m_pfnParam(kPARAM_LIBSHOP, 0));
    if (m_piShop == nullptr) {
      m_sRaison = "no library shop";
      return;
    }
    m_bMachine = true;
    _CXErrorModule28 clErreur;
    auto* piMain = static_cast<IMainVM*>(m_piShop->pGetInterface1(kOBJET_MAINVM, 0, L"MainVM", &clErreur));
    _STInitLE stInit{};
    stInit.nVersion = 32;
    if (piMain == nullptr || !piMain->vbInitExterne(&stInit, &clErreur)) {
      m_sRaison = "the machine does not start: " + sTexte(clErreur.pszGetUserMessage());
      return;
    }
    m_pi = static_cast<IQBContextExtended*>(
        m_piShop->pGetInterface1(kOBJET_CONTEXTE, kCOMPOSANTE_QB, L"QBContextExtended", &clErreur));
    if (m_pi == nullptr) {
      m_sRaison = "no engine context from the shop: " + sTexte(clErreur.pszGetUserMessage());
      return;
    }
    if (!m_pi->bHChangeRep(L"*", m_clDossier.wChemin().c_str())) m_sRaison = "the folder is refused";
  }
  ~CMoteurParShop() {
    if (m_pi != nullptr) {
      m_pi->bHFerme(L"*");
      m_pi->Release();
    }
    if (m_bMachine) m_pfnParam(kPARAM_FIN, 0);
    if (!m_sDossierAvant.empty() && ::chdir(m_sDossierAvant.c_str()) != 0) std::perror("chdir");
  }
  CMoteurParShop(const CMoteurParShop&) = delete;
  CMoteurParShop& operator=(const CMoteurParShop&) = delete;

  // The analysis of that text (the fixture assembler's) written in the
  // folder and opened, in place of the one before; false with the reason
  // otherwise. Each is a file of its own ("a1.vjd", "a2.vjd" ...): the
  // engine keeps the analyses it opened by path.
  bool bOuvreAnalyse(const std::string& sTexteAnalyse) {
    if (m_pi == nullptr) return false;
    const std::string sSource = m_clDossier.A("analyse.txt");
    const std::string sAnalyse = m_clDossier.A("a" + std::to_string(++m_nAnalyses) + ".vjd");
    std::FILE* pf = std::fopen(sSource.c_str(), "wb");
    if (pf == nullptr) return false;
    std::fwrite(sTexteAnalyse.data(), 1, sTexteAnalyse.size(), pf);
    std::fclose(pf);
    const STSortieHote st = stLanceHote(m_pszEcrivain, {sSource, sAnalyse}, m_clDossier.sChemin());
    if (st.nStatut != 0) {
      m_sRaison = "the analysis is not written: " + st.sErreur;
      return false;
    }
    m_pi->bHFerme(L"*");
    if (!m_pi->bHOuvreAnalyse(plateforme::swUTF8VersWide(sAnalyse.c_str()).c_str(), nullptr)) {
      m_sRaison = "the analysis does not open";
      return false;
    }
    return true;
  }

  // The transaction component put beside the engine, which loads it from
  // this folder, and this folder made the process's current one while the
  // engine lives: a run's default transaction files are in its current
  // folder, and the suites of one test program run at once from one
  // folder, where one's rollback of what it takes for an interrupted
  // transaction would undo another's. False with the reason otherwise.
  bool bAvecTransactions(const char* pszComposante) {
    char szAvant[4096];
    if (::symlink(pszComposante, m_clDossier.A("vj210c14.dylib").c_str()) != 0 ||
        ::getcwd(szAvant, sizeof szAvant) == nullptr || ::chdir(m_clDossier.sChemin().c_str()) != 0) {
      m_sRaison = "the transaction component cannot be put in the folder";
      return false;
    }
    if (m_sDossierAvant.empty()) m_sDossierAvant = szAvant;
    return true;
  }

  bool bPret() const { return m_pi != nullptr && m_sRaison.empty(); }
  const std::string& sRaison() const { return m_sRaison; }
  IQBContextExtended* pi() const { return m_pi; }
  ITableManager* piTableManager() const { return m_pi != nullptr ? m_pi->piGetTableManager() : nullptr; }
  ILibShop* piShop() const { return m_piShop; }
  CDossierTemporaire& clDossier() { return m_clDossier; }

 private:
  static constexpr int kPARAM_LIBSHOP = 1007, kPARAM_FIN = 1012;
  static constexpr int kOBJET_MAINVM = 100, kOBJET_CONTEXTE = 72, kCOMPOSANTE_QB = 7;

  static std::string sTexte(const wchar_t* psz) {
    std::string s;
    for (; psz != nullptr && *psz != 0; ++psz) s.push_back(*psz < 128 ? static_cast<char>(*psz) : '?');
    return s;
  }

  CDossierTemporaire m_clDossier;
  const char* m_pszEcrivain;
  bool (*m_pfnChemin)(const wchar_t*) = nullptr;
  std::intptr_t (*m_pfnParam)(int, std::intptr_t) = nullptr;
  ILibShop* m_piShop = nullptr;
  bool m_bMachine = false;
  int m_nAnalyses = 0;
  IQBContextExtended* m_pi = nullptr;
  std::string m_sRaison;
  std::string m_sDossierAvant;  // the current folder before bAvecTransactions
};

}  // namespace vj::test
