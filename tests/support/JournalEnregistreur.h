// The global client context of the machine's tests: the real one (its log
// holder decides which records are wanted and writes them into files of a
// temporary folder), which also keeps a copy of what it was given so that
// the tests read back the warnings, assertions, exceptions and errors the
// machine reported.
//
//   test::CJournalEnregistreur j;
//   j.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);  // an execution log runs
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/ILocalisation.h"
#include "tests/support/DossierTemporaire.h"
#include "util/errors/CXError.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/startup/CLogAudit.h"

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
  ~CJournalEnregistreur() override {
    if (CLogAudit* p = pclGetLogAudit()) p->Termine();
  }

  // The execution log and the audit: state 0 none, 1 running, 2 present
  // but suspended; both select the records of nOptions.
  void Journal(int nEtatLog, int nEtatAudit, u32 nOptions) {
    if (!m_pclDossier) m_pclDossier = std::make_unique<CDossierTemporaire>();
    CLogAudit& cl = clGetLogAudit();
    cl.nSetEtatLog(0);
    cl.nSetEtatAudit(0);
    if (nEtatLog != 0) {
      cl.eActiveLog(m_pclDossier->W(L"test.vlog").c_str(), -1, nullptr);
      cl.nSetOptionLog(static_cast<int>(nOptions));
      cl.nSetEtatLog(nEtatLog);
    }
    if (nEtatAudit != 0) {
      cl.eActiveAudit(m_pclDossier->W(L"test.vaudit").c_str(), -1, nullptr);
      cl.nSetOptionAudit(static_cast<int>(nOptions));
      cl.nSetEtatAudit(nEtatAudit);
    }
  }

  void LogEcritErreur(CXError* pclErreur, ILocalisation* pi, CContexteExecution* pclContexte,
                      CThread* pclThread) override {
    Enregistre(kERREUR, pclErreur, -1, nullptr, pi);
    CContexteGlobalClient::LogEcritErreur(pclErreur, pi, pclContexte, pclThread);
  }
  void LogEcritException(CXError* pclErreur, int nType, ILocalisation* pi, CContexteExecution* pclContexte,
                         CThread* pclThread) override {
    Enregistre(kEXCEPTION, pclErreur, nType, nullptr, pi);
    CContexteGlobalClient::LogEcritException(pclErreur, nType, pi, pclContexte, pclThread);
  }
  void LogEcritWarning(CXError* pclErreur, ILocalisation* pi, CContexteExecution* pclContexte,
                       CThread* pclThread) override {
    Enregistre(kWARNING, pclErreur, -1, nullptr, pi);
    CContexteGlobalClient::LogEcritWarning(pclErreur, pi, pclContexte, pclThread);
  }
  void LogEcritAssertion(const wchar_t* pszMessage, ILocalisation* pi, CContexteExecution* pclContexte,
                         CThread* pclThread) override {
    if (m_pfnAvantAssertion) m_pfnAvantAssertion();
    Enregistre(kASSERTION, nullptr, -1, pszMessage, pi);
    CContexteGlobalClient::LogEcritAssertion(pszMessage, pi, pclContexte, pclThread);
  }
  std::vector<STEnregistrement> m_tab;
  // Called at each assertion written, before it is recorded (from the
  // thread that writes it): a test orders threads' treatments with it.
  std::function<void()> m_pfnAvantAssertion;

  // The user errors of the warnings written, in order.
  std::vector<unsigned int> tabWarnings() const {
    std::vector<unsigned int> tab;
    for (const STEnregistrement& st : m_tab) {
      if (st.nGenre == kWARNING) tab.push_back(st.nErreur);
    }
    return tab;
  }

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
  std::unique_ptr<CDossierTemporaire> m_pclDossier;  // the files of the log and the audit
};

}  // namespace vj::test
