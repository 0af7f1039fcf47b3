// The dynamic compiler component and its compiler interface, recording what
// the machine hands them: the version it answers (15 is the one the machine
// takes), whether it gives a compiler, the requests it compiles (a text
// containing "faux" fails with the error text "erreur de compilation").
//
// With m_bAssemble set it is the compiler of the language as tests see it:
// the code text is the fixture assembler's text form of one treatment (the
// lines after ".traitement", "version=" and other keys given by
// m_sCles), compiled into a module the code block accepts
// (CCodeBlocExec::STModule over the treatment's bytes); a text the
// assembler refuses fails with the assembler's message. "RENVOYER " and an
// expression (the machine's evaluation) compiles the expression's lines
// followed by Return.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "include/ICompilateurDynamique.h"
#include "tests/support/FakeDescriptionKL.h"
#include "tests/support/assembleur/Assembleur.h"
#include "vm/code/CCodeBlocExec.h"

namespace vj::test {

class CFakeCompilateur final : public ICompilateur, public CFakeDescriptionKL {
 public:
  void vRelease() override { ++m_nReleases; }
  void vSetElementExecution(CElementExecution* pcl) override { m_tabElements.push_back(pcl); }
  void vLibereModule(void* p) override {
    m_tabLiberes.push_back(p);
    for (auto it = m_tabModules.begin(); it != m_tabModules.end(); ++it) {
      if (&(*it)->st == p) {
        m_tabModules.erase(it);
        break;
      }
    }
  }
  bool vbCompile(STCompilationDynamique* pst) override {
    m_tabTailles.push_back(pst->nTaille);
    m_tabFlags.push_back(pst->nFlags);
    m_tabCodes.push_back(pst->pszCode != nullptr ? pst->pszCode : L"");
    m_tabNoms.push_back((pst->pszNomCode != nullptr ? pst->pszNomCode : L"") + std::wstring(L"|") +
                        (pst->pszNomCode2 != nullptr ? pst->pszNomCode2 : L""));
    m_sErreur = L"erreur de compilation";
    if (m_tabCodes.back().find(L"faux") != std::wstring::npos) return false;
    if (!m_bAssemble) {
      pst->pModule = &m_nModule;
      return true;
    }
    std::string sTexte = ".traitement P objet=1 code=1 " + m_sCles + "\n";
    std::wstring sCode = m_tabCodes.back();
    const std::wstring sRenvoyer = L"RENVOYER ";
    const bool bExpression = sCode.compare(0, sRenvoyer.size(), sRenvoyer) == 0;
    if (bExpression) sCode = sCode.substr(sRenvoyer.size());
    for (wchar_t c : sCode) sTexte += static_cast<char>(c < 0x80 ? c : '?');
    sTexte += bExpression ? "\n Return\n" : "\n";
    auto pcl = std::make_unique<CModule>();
    assembleur::STErreurAsm stErreur;
    if (!assembleur::bAssembleTraitement(sTexte, pcl->tabOctets, &stErreur)) {
      m_sErreur.assign(stErreur.sMessage.begin(), stErreur.sMessage.end());
      return false;
    }
    pcl->st.pbyCode = pcl->tabOctets.data();
    pcl->st.nTaille = static_cast<u32>(pcl->tabOctets.size());
    pst->pModule = &pcl->st;
    m_tabModules.push_back(std::move(pcl));
    return true;
  }
  const wchar_t* vpszGetDerniereErreur() override { return m_sErreur.c_str(); }
  void vSetComposanteType(IKLComposante* pi) override { m_piComposanteType = pi; }
  // The language's procedures and constants (FakeDescriptionKL.h).
  bool vbDecritProcedure(STDescriptionProcedureKL* pst) override { return bDecrit(pst); }
  void vLibereErreurDescription(const wchar_t* psz) override { LibereErreur(psz); }
  bool vbValeurConstante(const wchar_t* pszNom, CAny* pclValeur) override { return bConstante(pszNom, pclValeur); }

  // A compiled module: the treatment's bytes and their view.
  struct CModule {
    std::vector<u8> tabOctets;
    CCodeBlocExec::STModule st{};
  };

  int m_nModule = 0;
  bool m_bAssemble = false;
  std::string m_sCles = "version=600";
  std::wstring m_sErreur = L"erreur de compilation";
  std::vector<std::unique_ptr<CModule>> m_tabModules;  // given and not yet freed
  int m_nReleases = 0;
  IKLComposante* m_piComposanteType = nullptr;
  std::vector<CElementExecution*> m_tabElements;
  std::vector<void*> m_tabLiberes;
  std::vector<unsigned> m_tabTailles, m_tabFlags;
  std::vector<std::wstring> m_tabCodes, m_tabNoms;
};

class CFakeComposanteCompilateur final : public IComposanteCompilateur {
 public:
  void vRelease() override { ++m_nReleases; }
  bool vbInit(CLibShop* pclShop, void* pclRegistre, int nProduit, const wchar_t* pszProduit) override {
    ++m_nInits;
    m_pclShop = pclShop;
    m_pclRegistre = pclRegistre;
    m_nProduit = nProduit;
    m_sProduit = pszProduit != nullptr ? pszProduit : L"";
    return m_bInitOK;
  }
  void vTerm() override { ++m_nTerms; }
  int vnGetVersion() override { return m_nVersion; }
  ICompilateur* vpiGetCompilateur(int nVersion) override {
    m_nVersionDemandee = nVersion;
    return m_bDonneCompilateur ? &m_clCompilateur : nullptr;
  }
  void vSetRegistre(void* pcl) override { m_pclRegistreDonne = pcl; }

  int m_nVersion = 15;
  bool m_bInitOK = true;
  bool m_bDonneCompilateur = true;
  int m_nInits = 0, m_nTerms = 0, m_nReleases = 0, m_nProduit = -1, m_nVersionDemandee = 0;
  std::wstring m_sProduit;
  CLibShop* m_pclShop = nullptr;
  void* m_pclRegistre = nullptr;
  void* m_pclRegistreDonne = nullptr;
  CFakeCompilateur m_clCompilateur;
};

}  // namespace vj::test
