// The real database engine under a machine's test: the machine library bound
// as a run binds it (the loader answers its handle, the engine's dynamic
// values convert through it), the main machine installed by the test given
// a library shop in a private folder with the engine library copied there as
// "vj210qb.dylib", and the machine's database context made through that
// shop over a new engine context of the library. Analyses are written in
// the folder from the fixture assembler's text by the analysis writer
// program (vj_ecrit_analyse, in a child process: the engine's core stays
// out of the machine's tests) and opened; the data files lie in the folder
// too and are filled through the engine context, as an application fills
// them.
//
//   test::CEnvironnementVM env;
//   test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
//   moteur.OuvreAnalyse(kANALYSE);
//   moteur.AjouteEntiers(L"CLIENT", L"NUM", {3, 1, 2});
//   vm->SetContexteQB(moteur.pclContexte());
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "include/IQBContextExtended.h"
#include "include/IQBManager.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/platform/WinUtf8.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

class CMoteurReelVM {
 public:
  // Everything made; a failure of the test when something could not be.
  CMoteurReelVM(CMainVM* pclMain, const char* pszMoteur, const char* pszEcrivain)
      : m_pclMain(pclMain), m_pszEcrivain(pszEcrivain) {
    EXPECT_TRUE(m_clDossier.bCree());
    EXPECT_TRUE(m_clMachine.bLiee());
    CChargeurFichierVJL::s_Init();
    CChargeurDLL::s_Term();
    CChargeurDLL::s_Init(static_cast<HINSTANCE__*>(m_clMachine.h()));
    if (!m_pclMain->bInitLibshop(m_clDossier.wChemin().c_str(), nullptr, 0, 3)) {
      ADD_FAILURE() << "no library shop";
      return;
    }
    std::filesystem::copy_file(pszMoteur, m_clDossier.A("vj210qb.dylib"));
    _CXErrorModule0 e;
    if (!m_pclMain->bInitQBManager(&e)) {
      ADD_FAILURE() << "no engine manager: " << sTexte(e.pszGetUserMessage());
      return;
    }
    m_pclContexte = m_pclMain->pclCreeContexteQB(nullptr, m_pclMain, nullptr, nullptr, &e);
    if (m_pclContexte == nullptr) {
      ADD_FAILURE() << "no database context: " << sTexte(e.pszGetUserMessage());
      return;
    }
    m_pi = m_pclContexte->piGetIQBContextExtended();
    EXPECT_NE(m_pi, nullptr);
    // The data files lie in the folder.
    if (m_pi != nullptr) EXPECT_TRUE(m_pi->bHChangeRep(L"*", m_clDossier.wChemin().c_str())) << nErreur();
  }
  ~CMoteurReelVM() {
    if (m_pi != nullptr) m_pi->bHFerme(L"*");
    if (m_pclContexte != nullptr) m_pclContexte->LibereReference_PourMacro(nullptr);
    m_pclMain->TermQB();
    CChargeurDLL::s_Term();
    CChargeurFichierVJL::s_Term();
  }
  CMoteurReelVM(const CMoteurReelVM&) = delete;
  CMoteurReelVM& operator=(const CMoteurReelVM&) = delete;

  // The analysis of that text written in the folder under that name; its
  // path.
  std::wstring EcritAnalyse(const std::string& sTexte, const std::string& sNom = "a.vjd") {
    const std::string sSource = m_clDossier.A("analyse.txt");
    std::FILE* pf = std::fopen(sSource.c_str(), "wb");
    EXPECT_NE(pf, nullptr);
    if (pf == nullptr) return {};
    std::fwrite(sTexte.data(), 1, sTexte.size(), pf);
    std::fclose(pf);
    const STSortieHote st = stLanceHote(m_pszEcrivain, {sSource, m_clDossier.A(sNom)}, m_clDossier.sChemin());
    EXPECT_EQ(st.nStatut, 0) << st.sErreur;
    return plateforme::swUTF8VersWide(m_clDossier.A(sNom).c_str());
  }
  // The analysis of that text written in the folder as "a.vjd" and opened.
  void OuvreAnalyse(const std::string& sTexte) {
    ASSERT_NE(m_pi, nullptr);
    const std::wstring sChemin = EcritAnalyse(sTexte);
    ASSERT_TRUE(std::filesystem::exists(m_clDossier.A("a.vjd")));
    ASSERT_TRUE(m_pi->bHOuvreAnalyse(sChemin.c_str(), nullptr)) << nErreur();
  }
  // The file created if missing, and a record added for each integer given
  // as the item named (the other items empty).
  void AjouteEntiers(const wchar_t* pszFichier, const wchar_t* pszRubrique, std::initializer_list<i64> tab) {
    ASSERT_NE(m_pi, nullptr);
    ASSERT_TRUE(m_pi->bHCreationSiInexistant(pszFichier, nullptr)) << nErreur();
    for (const i64 n : tab) {
      const CAny cl = AnyEntier(9, static_cast<u64>(n));
      ASSERT_TRUE(m_pi->bHRAZ(pszFichier, nullptr)) << nErreur();
      ASSERT_TRUE(m_pi->bHSetItemValue(pszFichier, pszRubrique, &cl, -1)) << nErreur();
      ASSERT_TRUE(m_pi->bHAjoute(pszFichier, 0)) << n << " " << nErreur();
    }
  }
  // A record of those item values added to the file (created if missing).
  void Ajoute(const wchar_t* pszFichier, std::initializer_list<std::pair<const wchar_t*, CAny>> tabValeurs) {
    ASSERT_NE(m_pi, nullptr);
    ASSERT_TRUE(m_pi->bHCreationSiInexistant(pszFichier, nullptr)) << nErreur();
    ASSERT_TRUE(m_pi->bHRAZ(pszFichier, nullptr)) << nErreur();
    for (const auto& [pszRubrique, cl] : tabValeurs) {
      ASSERT_TRUE(m_pi->bHSetItemValue(pszFichier, pszRubrique, &cl, -1)) << nErreur();
    }
    ASSERT_TRUE(m_pi->bHAjoute(pszFichier, 0)) << nErreur();
  }
  // The integer item n (from 1) of the file's current record, read as the
  // engine gives it (its text); -1 when the file has none.
  i64 nEntierCourant(const wchar_t* pszFichier, unsigned int n = 1) {
    bool bDehors = true;
    if (m_pi == nullptr || !m_pi->bHEnDehors(&bDehors, pszFichier) || bDehors) return -1;
    CAny cl;
    if (!m_pi->bHRecupereRubrique(&cl, pszFichier, n, -1, nullptr)) return -1;
    // The item comes as its text.
    const char* psz = nullptr;
    if (cl.pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) return -1;
    return std::strtoll(psz, nullptr, 10);
  }
  // The file's current record made the first whose item has that integer.
  void Positionne(const wchar_t* pszFichier, const wchar_t* pszRubrique, i64 n) {
    ASSERT_NE(m_pi, nullptr);
    const CAny cl = AnyEntier(9, static_cast<u64>(n));
    ASSERT_TRUE(m_pi->bHLitRecherchePremier(pszFichier, pszRubrique, &cl, 0)) << nErreur();
    bool bTrouve = false;
    ASSERT_TRUE(m_pi->bHTrouve(&bTrouve, pszFichier));
    ASSERT_TRUE(bTrouve) << n;
  }
  // The records a browse along the item reads now (the file's filter, if
  // any, chooses them); the current record moves.
  int nParcourus(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
    int nNombre = 0;
    bool bDehors = true;
    for (bool b = m_pi->bHLitPremier(pszFichier, pszRubrique, 0);
         b && m_pi->bHEnDehors(&bDehors, pszFichier) && !bDehors; b = m_pi->bHLitSuivant(pszFichier, pszRubrique, 0)) {
      ++nNombre;
    }
    return nNombre;
  }
  // The number the engine raised its last error with.
  unsigned int nErreur() { return m_pi != nullptr ? m_pi->pclGetError()->nGetDetailId() : 0; }
  // Another engine context of the engine, which no machine-side object
  // holds yet: a copy of the test's, made by its manager; the reference is
  // the caller's (nExternalRelease gives it back).
  IQBContextExtended* piCopie() {
    if (m_pi == nullptr || m_pclMain->m_piQBManager == nullptr) return nullptr;
    _CXErrorModule0 e;
    IQBContextExtended* pi = m_pclMain->m_piQBManager->piGetCopyOfContext(m_pi, IQBManager::kCOPIE, &e);
    EXPECT_NE(pi, nullptr) << e.nGetUserErrorCode();
    return pi;
  }

  CExecContexteQB* pclContexte() const { return m_pclContexte; }
  IQBContextExtended* pi() const { return m_pi; }
  const CDossierTemporaire& clDossier() const { return m_clDossier; }

 private:
  static std::string sTexte(const wchar_t* psz) {
    std::string s;
    if (psz == nullptr || !plateforme::bWideVersUTF8(psz, s)) return "?";
    return s;
  }

  CMainVM* m_pclMain;
  const char* m_pszEcrivain;
  CDossierTemporaire m_clDossier;
  CMachineCalculTest m_clMachine;
  CExecContexteQB* m_pclContexte = nullptr;
  IQBContextExtended* m_pi = nullptr;
};

}  // namespace vj::test
