// A user-rights object for the machine's tests: keeps what its start and
// log-in receive, answers as set, refuses the elements named in
// m_tabRefuses, and counts its releases.
//
//   test::CFakeTkwUtilisateur tkx;
//   tkx.m_bContinue = false;   // the log-in stops the application
#pragma once

#include <set>
#include <string>

#include "include/ITkwUtilisateur.h"
#include "include/STTessaroUtilisateur.h"

namespace vj::test {

class CFakeTkwUtilisateur final : public ITkwUtilisateur {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return kCOMPOSANTE; }
  // Only counts: nothing is deleted at 0, so the object can live on a test's stack, and a count
  // below 0 shows one release too many.
  int Release() override { return --m_nRef; }

  bool vbConnecte(const wchar_t* pszProjet, signed char* pbContinue, CXError*) override {
    m_sProjet = pszProjet != nullptr ? pszProjet : L"";
    // pbContinue must not be null; its incoming value is kept before the lines below may overwrite
    // it.
    m_nContinueRecu = *pbContinue;
    ++m_nConnexions;
    // Writes only to stop: when m_bContinue is true the caller's value stays as it came.
    if (!m_bContinue) *pbContinue = 0;
    return m_bConnexion;
  }
  bool vbDemarre(IVM* piVM, ILibShop* piShop, IQBContextExtended* piContexte, CXError*, const wchar_t* pszRepertoire,
                 const STTessaroUtilisateur* pst, const wchar_t* pszRepertoireTKX, const wchar_t* pszRepertoireDroits,
                 const wchar_t* pszTexte, u8 bHistorique) override {
    ++m_nDemarrages;
    m_piVM = piVM;
    m_piShop = piShop;
    m_piContexte = piContexte;
    m_sRepertoire = pszRepertoire != nullptr ? pszRepertoire : L"";
    // All bits set marks a missing structure, so it can be told from a mode of 0.
    m_nMode = pst != nullptr ? pst->nMode : 0xFFFFFFFFu;
    m_sRepertoireTKX = pszRepertoireTKX != nullptr ? pszRepertoireTKX : L"";
    m_sRepertoireDroits = pszRepertoireDroits != nullptr ? pszRepertoireDroits : L"";
    m_sTexte = pszTexte != nullptr ? pszTexte : L"";
    m_nHistorique = bHistorique;
    return m_bDemarrage;
  }
  bool vbAutoriseElement(const wchar_t* pszNom, void*) override {
    // A null name is allowed, and testing it first keeps it from being turned into a std::wstring,
    // which needs a real pointer.
    return pszNom == nullptr || m_tabRefuses.count(pszNom) == 0;
  }
  void* vpChargeComposant(IVM*, const wchar_t* pszNom) override {
    m_sComposantCharge = pszNom != nullptr ? pszNom : L"";
    // A non-null address standing for the loaded component; it points into this object, so it must
    // not be freed or used after it.
    return &m_nRef;
  }
  const wchar_t* vpszGetNomEnsembleSupplementaire() override { return m_sEnsembleSupplementaire.c_str(); }

  // Answers.
  bool m_bDemarrage = true;
  // Independent of m_bContinue: a log-in can succeed and still ask the application to stop.
  bool m_bConnexion = true;
  bool m_bContinue = true;
  std::set<std::wstring> m_tabRefuses;
  std::wstring m_sEnsembleSupplementaire = L"EnsembleTKX";
  // What was received.
  int m_nRef = 1;
  int m_nDemarrages = 0;
  int m_nConnexions = 0;
  signed char m_nContinueRecu = 0;
  IVM* m_piVM = nullptr;
  ILibShop* m_piShop = nullptr;
  IQBContextExtended* m_piContexte = nullptr;
  u32 m_nMode = 0;
  u8 m_nHistorique = 0;
  std::wstring m_sProjet, m_sRepertoire, m_sRepertoireTKX, m_sRepertoireDroits, m_sTexte, m_sComposantCharge;
};

}  // namespace vj::test
