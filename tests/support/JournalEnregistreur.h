// A global client context whose log writer records what it is given
// (warnings, assertions, exceptions and errors) instead of writing an
// execution log: the machine's tests read the records back.
//
//   test::CJournalEnregistreur j;
//   j.m_stJournal = {true, 1};                      // an execution log runs
//   j.m_nOptionWarning = CContexteGlobalClient::kOPTION_WARNING_ANOMALIE;
#pragma once

#include <string>
#include <vector>

#include "include/ILocalisation.h"
#include "util/errors/CXError.h"
#include "vm/context/CContexteGlobalClient.h"

namespace vj::test {

class CJournalEnregistreur : public CContexteGlobalClient {
 public:
  struct STEnregistrement {
    int nGenre;              // kWARNING, kASSERTION, kEXCEPTION, kERREUR
    unsigned int nErreur;    // the user error (0 for an assertion)
    int nNiveau;             // its level
    int nType;               // the exception's kind (0 handled, 1 not), else -1
    std::wstring sTexte;     // the assertion's text, or the error's user message
    bool bTraitement;        // the location is a running treatment's
    bool bLocalisation;      // a location was given
  };
  static constexpr int kWARNING = 0, kASSERTION = 1, kEXCEPTION = 2, kERREUR = 3;

  void LogEcritErreur(CXError* pclErreur, ILocalisation* pi, CContexteExecution*, CThread*) override {
    Enregistre(kERREUR, pclErreur, -1, nullptr, pi);
  }
  void LogEcritException(CXError* pclErreur, int nType, ILocalisation* pi, CContexteExecution*, CThread*) override {
    Enregistre(kEXCEPTION, pclErreur, nType, nullptr, pi);
  }
  void LogEcritWarning(CXError* pclErreur, ILocalisation* pi, CContexteExecution*, CThread*) override {
    Enregistre(kWARNING, pclErreur, -1, nullptr, pi);
  }
  void LogEcritAssertion(const wchar_t* pszMessage, ILocalisation* pi, CContexteExecution*, CThread*) override {
    Enregistre(kASSERTION, nullptr, -1, pszMessage, pi);
  }
  std::vector<STEnregistrement> m_tab;

 private:
  void Enregistre(int nGenre, CXError* pclErreur, int nType, const wchar_t* pszTexte, ILocalisation* pi) {
    STEnregistrement st{nGenre, 0, 0, nType, L"", false, pi != nullptr};
    if (pclErreur != nullptr) {
      st.nErreur = pclErreur->nGetUserErrorCode();
      st.nNiveau = pclErreur->eGetErrorLevel();
      st.sTexte = pclErreur->pszGetUserMessage();
    }
    if (pszTexte != nullptr) st.sTexte = pszTexte;
    if (pi != nullptr) st.bTraitement = pi->vpclGetCLocalisationTraitement() != nullptr;
    m_tab.push_back(st);
  }
};

}  // namespace vj::test
