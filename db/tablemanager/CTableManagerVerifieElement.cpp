// The check of a stored element (a query or a collection of procedures) by
// a database server reached by its address, outside any session: the
// server answers with a number saying how its own copy compares.
#include <string>

#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLibrary.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTMVE_ERREUR_ANALYSE = 70108;
// Function number asked of the server before the request goes out; a server that lacks it gets an
// error instead of the request.
constexpr u32 kTMVE_FONC_ELEMENTS = 71;
// The one kind looked up among the queries; any other value of nKind is looked up among the
// collections.
constexpr u32 kTMVE_GENRE_REQUETE = 5;
constexpr unsigned int kTMVE_PT_ANALYSE = 142;
constexpr unsigned int kTMVE_PT_SERVEUR = 139;

// The client of an address, given back to the cache on every way out.
class CTMVE_ClientTenu {
 public:
  CTMVE_ClientTenu(CCacheManager* pclCaches, CQBClient* pcl) : m_pclCaches(pclCaches), m_pcl(pcl) {}
  ~CTMVE_ClientTenu() { m_pclCaches->FermeQBClient(m_pcl); }
  // Not copyable, since a second holder would give the same client back twice.
  CTMVE_ClientTenu(const CTMVE_ClientTenu&) = delete;
  CTMVE_ClientTenu& operator=(const CTMVE_ClientTenu&) = delete;

 private:
  CCacheManager* m_pclCaches;
  CQBClient* m_pcl;
};

const wchar_t* TMVE_psz(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

}  // namespace

// Resolves the element by name in the current analysis, then hands its identifier, name and
// version, with the analysis GUID, to the overload below, which does the exchange. Without an
// analysis it throws before contacting a server.
u32 CTableManager::xdwCheckElement(const wchar_t* pszAdresse, const wchar_t* pszTexte, const wchar_t* pszElement,
                                   u32 nKind) {
  if (m_pclAnalysis == nullptr)
    xThrowError(tmserveur::kSOURCE, kTMVE_PT_ANALYSE, kTMVE_ERREUR_ANALYSE);
  CVJDInfoLibrary clElement(m_pclAnalysis);
  if (nKind == kTMVE_GENRE_REQUETE)
    m_pclAnalysis->xGetQueryInfoByName(pszElement, &clElement);
  else
    m_pclAnalysis->xGetCollectionInfoByName(pszElement, &clElement);
  return xdwCheckElement(pszAdresse, pszTexte, nKind, static_cast<u64>(clElement.qwGetIdent()),
                         clElement.pszGetNom(), clElement.dwGetVersion(), m_pclAnalysis->pszGetGUIDAnalyse());
}

// Needs no analysis: the caller supplies everything that is compared. The server's number is
// returned uninterpreted, and failures are thrown, so no return value stands for an error.
u32 CTableManager::xdwCheckElement(const wchar_t* pszAdresse, const wchar_t* pszTexte, u32 nKind, u64 qwIdentifiant,
                                   const wchar_t* pszElement, u32 nVersion, const wchar_t* pszGUID) {
  pszAdresse = TMVE_psz(pszAdresse);
  CCacheManager* pclCaches = gpclCacheManager;
  if (pclCaches == nullptr) xThrowError(tmserveur::kSOURCE, kTMVE_PT_SERVEUR, kQB_ERREUR_GPF);
  CQBClient* pclClient = pclCaches->xOpenQBClient(pszAdresse, m_pclConnecteurServeur);
  // Declared before the request fields, so it is destroyed after them: the client they were built
  // on is still held when they go.
  const CTMVE_ClientTenu clTenu(pclCaches, pclClient);
  if (!pclClient->vbIsFoncSupported(kTMVE_FONC_ELEMENTS))
    xThrowError(tmserveur::kSOURCE, kTMVE_PT_SERVEUR, tmserveur::kERREUR_FONCTION, pszAdresse);
  CQBClient::CChampsRequete clChamps(pclClient);
  // The version travels as decimal text, 12 as "12", while the kind and the identifier are numeric
  // fields.
  const std::wstring sVersion = std::to_wstring(nVersion);
  // The order of the fields is part of the request. A null text is sent as an empty one, so there
  // are six fields in every case.
  clChamps.s(TMVE_psz(pszTexte)).n32(nKind).n64(qwIdentifiant).s(TMVE_psz(pszElement)).s(sVersion.c_str());
  clChamps.s(TMVE_psz(pszGUID));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  if (pclClient->dwRequeteChamps(CQBClient::kREQUETE_CHECK_VJL, clChamps, nullptr, &clReponse, &clErreur) !=
      CQBClient::kSTATUT_SUCCES) {
    // An error code already set is kept; the general one only fills in when the failure left none.
    if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszAdresse);
    throw clErreur;
  }
  // A successful status is not enough: if no number can be read from the reply, this throws, so
  // the initial 0 is never returned as an answer.
  u32 nReponse = 0;
  if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &nReponse))
    xThrowError(tmserveur::kSOURCE, kTMVE_PT_SERVEUR, kQB_ERREUR_GPF);
  return nReponse;
}

}  // namespace vj
