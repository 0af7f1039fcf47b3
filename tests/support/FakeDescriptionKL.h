// What the dynamic compiler answers the SQL library about the language's
// procedures and constants, for the tests of the SQL nodes that call them:
// - CFakeDescriptionKL: the procedures it knows (by name: result type,
//   identification words, flags) and the constants (by name: value),
//   recording every description asked; an unknown procedure gets a copy of
//   m_sErreurProcedure as its error text, counted until it is freed;
// - CFakeCompilateurKL: a compiler interface that answers only these three
//   questions (it compiles nothing), for the tests that do not link the
//   machine's code. CFakeCompilateur (FakeCompilateur.h) answers them the
//   same way.
#pragma once

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "include/ICompilateurDynamique.h"
#include "util/any/CAny.h"

namespace vj::test {

class CFakeDescriptionKL {
 public:
  struct stProcedure {
    u16 wType = 0;
    int anMots[3] = {-1, -1, -1};
    u32 nFlags = 0;
  };

  bool bDecrit(STDescriptionProcedureKL* pst) {
    m_tabDescriptions.push_back(*pst);
    m_tabNomsDecrits.push_back(pst->pszNom != nullptr ? pst->pszNom : L"");
    auto it = m_tabProcedures.find(m_tabNomsDecrits.back());
    if (it == m_tabProcedures.end()) {
      if (!m_sErreurProcedure.empty()) {
        auto* psz = new wchar_t[m_sErreurProcedure.size() + 1];
        std::wcscpy(psz, m_sErreurProcedure.c_str());
        pst->pszErreur = psz;
        ++m_nErreursDonnees;
      }
      return false;
    }
    pst->wTypeResultat = it->second.wType;
    for (int i = 0; i < 3; ++i) pst->anIdentifiant[i] = it->second.anMots[i];
    pst->nFlags = it->second.nFlags;
    return true;
  }
  void LibereErreur(const wchar_t* psz) {
    if (psz != nullptr) --m_nErreursDonnees;
    delete[] psz;
  }
  bool bConstante(const wchar_t* pszNom, CAny* pclValeur) {
    auto it = m_tabConstantes.find(pszNom != nullptr ? pszNom : L"");
    if (it == m_tabConstantes.end()) return false;
    *pclValeur = it->second;
    return true;
  }

  std::map<std::wstring, stProcedure> m_tabProcedures;
  std::map<std::wstring, CAny> m_tabConstantes;
  std::wstring m_sErreurProcedure = L"procedure inconnue";
  int m_nErreursDonnees = 0;  // error texts given and not yet freed
  std::vector<STDescriptionProcedureKL> m_tabDescriptions;
  std::vector<std::wstring> m_tabNomsDecrits;
};

class CFakeCompilateurKL final : public ICompilateur, public CFakeDescriptionKL {
 public:
  void vRelease() override {}
  void vSetElementExecution(CElementExecution*) override {}
  void vLibereModule(void*) override {}
  bool vbCompile(STCompilationDynamique*) override { return false; }
  const wchar_t* vpszGetDerniereErreur() override { return L""; }
  void vSetComposanteType(IKLComposante*) override {}
  bool vbDecritProcedure(STDescriptionProcedureKL* pst) override { return bDecrit(pst); }
  void vLibereErreurDescription(const wchar_t* psz) override { LibereErreur(psz); }
  bool vbValeurConstante(const wchar_t* pszNom, CAny* pclValeur) override { return bConstante(pszNom, pclValeur); }
};

}  // namespace vj::test
