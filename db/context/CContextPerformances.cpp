// Server links and scheduled tasks added through the table manager, and the
// performance figures of a server for a period, as a binary block.
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

constexpr unsigned int kCTXPERF_SOURCE = 3;
constexpr unsigned int kCTXPERF_ERREUR_DATE = 72351;
constexpr unsigned int kCTXPERF_ERREUR_PARAMETRE = 72302;

// A date-time of the language: digits (a blank may part the date from the
// time), at most the year to the milliseconds.
bool CtxPerf_bDateHeure(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) return false;
  int nChiffres = 0;
  for (int i = 0; psz[i] != 0; ++i) {
    if (psz[i] == L' ' && i == 8) continue;
    if (psz[i] < L'0' || psz[i] > L'9' || ++nChiffres > 17) return false;
  }
  return true;
}

}  // namespace

bool CContext::bHAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                               IQBLinkDescription* piLiaison) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHAjouteLiaison(pszConnexion, pszConnexion2, piLiaison);
    return true;
  });
}

bool CContext::bHAjouteLiaisonAna(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                  const wchar_t* pszLiaison) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHAjouteLiaison(pszConnexion, pszConnexion2, pszLiaison);
    return true;
  });
}

bool CContext::bHAjouteTache(int* pnId, const wchar_t* pszConnexion, CKLTask* pclTache) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // No task: a bad parameter, before the server is asked.
    if (pclTache == nullptr) xThrowError(kCTXPERF_SOURCE, 125, kCTXPERF_ERREUR_PARAMETRE);
    const u32 n = m_clTableManager.xnHAjouteTache(pszConnexion, pclTache);
    if (pnId != nullptr) *pnId = static_cast<int>(n);
    return true;
  });
}

void CContext::s_xBornesPerf(const wchar_t* pszDebut, const wchar_t* pszFin, u32* pnDebut, u32* pnFin) {
  CXTime clDebut;
  if (!CtxPerf_bDateHeure(pszDebut) || !clDebut.bSetKLDateTimeMin(pszDebut, -1))
    xThrowError(kCTXPERF_SOURCE, 121, kCTXPERF_ERREUR_DATE, pszDebut != nullptr ? pszDebut : L"");
  *pnDebut = static_cast<u32>(clDebut.nGetTime32_t());
  *pnFin = 0;
  if (pszFin == nullptr || pszFin[0] == 0) return;
  // The first instant after the period: its last instant is one
  // millisecond before.
  CXTime clApres;
  if (!CtxPerf_bDateHeure(pszFin) || !clApres.bSetKLDateTimeMax(pszFin, -1)) xThrowError(kCTXPERF_SOURCE, 122, kCTXPERF_ERREUR_DATE, pszFin);
  const long nApres = clApres.nGetTime32_t();
  const long nFin = clApres.nGetMilli() == 0 ? nApres - 1 : nApres;
  if (nFin != 0 && nFin < static_cast<long>(*pnDebut)) xThrowError(kCTXPERF_SOURCE, 123, kCTXPERF_ERREUR_DATE, pszFin);
  *pnFin = static_cast<u32>(nFin);
}

bool CContext::bHInfoPerfBinaire(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                                 CAny* pclBloc) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    tmserveur::xExige(pclCnx, CQBClient::kFONC_INFO_PERF, 93);
    u32 nDebut = 0;
    u32 nFin = 0;
    s_xBornesPerf(pszDebut, pszFin, &nDebut, &nFin);
    std::vector<u8> tabBloc;
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(tmserveur::xpclClient(pclCnx)->dwGetInfoPerf(nDebut, nFin, &tabBloc, &clErreur), clErreur,
                        pclCnx);
    if (pclBloc != nullptr) {
      CKLBIN clOctets;
      if (!tabBloc.empty() && clOctets.nAssign(tabBloc.data(), static_cast<int>(tabBloc.size()), 0) != 0)
        xThrowError(kCTXPERF_SOURCE, 124, kQB_ERREUR_GPF);
      pclBloc->__SetType(28);
      pclBloc->pclGetKind()->SetValue(&clOctets);
      pclBloc->SetFlags(0);
    }
    return true;
  });
}

}  // namespace vj
