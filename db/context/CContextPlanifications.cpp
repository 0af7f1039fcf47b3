// Backups, tasks and schedules of a database server: the immediate backups
// and restores through the table manager, and the scheduled backups,
// optimisations and view refreshes, their execution and their lists, sent
// here. A new scheduled object goes with identifier 0 and takes the one the
// server answers; a refused add leaves it at 0.
//
// Functions of the server: 97 the scheduled backups and optimisations (and
// the add or change of a view schedule), 116 the schedules in the server's
// local time, 122 the tasks and view schedules (delete, execute, lists).
// A missing one is 73234 naming the connection's database, before anything
// is sent.
//
// Also the reset of the context's task record (variables 84 to 91), which
// every new context starts from.
#include <string>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/TableauxObjetsKL.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/IKLTableau.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kCTXPL_SOURCE = 3;
constexpr unsigned int kCTXPL_ERREUR_VALEUR = 72302;
constexpr u32 kCTXPL_FONC_PLANIFIE = 97;
constexpr u32 kCTXPL_FONC_HEURE_LOCALE = 116;
constexpr u32 kCTXPL_FONC_PLANIFICATION = 122;
// Requests.
constexpr u32 kCTXPL_AJOUTE_OPTIMISATION = 1203;
constexpr u32 kCTXPL_SUPPRIME_OPTIMISATION = 1204;
constexpr u32 kCTXPL_LISTE_OPTIMISATION = 1205;
constexpr u32 kCTXPL_AJOUTE_SAUVEGARDE = 1207;
constexpr u32 kCTXPL_SUPPRIME_SAUVEGARDE = 1208;
constexpr u32 kCTXPL_LISTE_SAUVEGARDE = 1209;
constexpr u32 kCTXPL_EXECUTE_SAUVEGARDE = 1211;
constexpr u32 kCTXPL_AJOUTE_VUE = 1240;
constexpr u32 kCTXPL_SUPPRIME_VUE = 1241;
constexpr u32 kCTXPL_LISTE_TACHE = 1242;
constexpr u32 kCTXPL_LISTE_VUE = 1243;
constexpr u32 kCTXPL_EXECUTE = 1244;

// The server connection of that name, whose server has the function.
CNAQBConnection* CtxPl_xConnexion(CTableManager& clTM, const wchar_t* pszConnexion, u32 nFonction,
                                  unsigned int nPoint) {
  CNAQBConnection* pclCnx = clTM.xpclGetConnectionCS(pszConnexion);
  if (pclCnx == nullptr) xThrowError(kCTXPL_SOURCE, nPoint, kQB_ERREUR_GPF);
  tmserveur::xExige(pclCnx, nFonction, nPoint);
  return pclCnx;
}

// A request of fields alone; its reply into pclReponse when given.
void CtxPl_xRequete(CNAQBConnection* pclCnx, u32 nRequete, const CQBClient::CChampsRequete& clChamps,
                    CVJBuffer* pclReponse) {
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(
      tmserveur::xpclClient(pclCnx)->dwRequeteChamps(nRequete, clChamps, nullptr, pclReponse, &clErreur), clErreur,
      pclCnx);
}

// Adds (identifier 0 first) or replaces a scheduled object: its form in
// the body's only part; the reply's u32 becomes its identifier.
template <class T>
void CtxPl_xModifie(CNAQBConnection* pclCnx, u32 nRequete, T* pcl, bool bAjoute) {
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  const CQBClient::CPair clPair(pclClient);
  if (bAjoute) pcl->nIdentifiant = 0;
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  if (!pcl->bSerializeCS(clParties.pclGetBufferPourAjoutPartie(), &clPair, 0) || !clParties.bFinBufferPourAjoutPartie() ||
      !clParties.bTermineSerialisation())
    xThrowError(kCTXPL_SOURCE, 2201, kQB_ERREUR_GPF);
  const CQBClient::CChampsRequete clChamps(pclClient);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(nRequete, clChamps, &clParties.clGetCorps(), &clReponse, &clErreur),
                      clErreur, pclCnx);
  u32 nId = 0;
  if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &nId))
    xThrowError(kCTXPL_SOURCE, 2202, kQB_ERREUR_GPF);
  pcl->nIdentifiant = nId;
}

// The array of a list reply: one object of T per part, after its kind
// byte. A reply whose only part is empty holds none.
template <class T>
IKLTableau* CtxPl_xpiTableau(IVM* piVM, const CVJBuffer& clReponse, const IFoncSupported* piPair) {
  u32 nNombre = tabobjets::nNombreParties(clReponse);
  CVJBuffer clPartie;
  if (nNombre == 1 && CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) &&
      clPartie.dwGetSize() == 0)
    nNombre = 0;
  return tabobjets::xpiTableauDeReponse<T>(
      piVM, clReponse, 0, nNombre,
      [&](T* pcl, CVJBuffer* pclPartie) { return pcl->bDeserializeCS(pclPartie, piPair, 0, piVM); });
}

}  // namespace

IKLTableau* CContext::s_xpiTableauPlanifications(IVM* piVM, int nGenre, const CVJBuffer& clReponse,
                                                  const IFoncSupported* piPair) {
  switch (nGenre) {
    case kPLANIFICATION_TACHE: return CtxPl_xpiTableau<CKLTask>(piVM, clReponse, piPair);
    case kPLANIFICATION_SAUVEGARDE: return CtxPl_xpiTableau<CBackupDesc>(piVM, clReponse, piPair);
    case kPLANIFICATION_OPTIMISATION: return CtxPl_xpiTableau<COptimisationPlanifiee>(piVM, clReponse, piPair);
    case kPLANIFICATION_VUE: return CtxPl_xpiTableau<CMatViewPlanificationDINO>(piVM, clReponse, piPair);
    default: xThrowError(kCTXPL_SOURCE, 2221, kCTXPL_ERREUR_VALEUR);
  }
}

// ---- The task record.

bool CContext::bHRAZTache() {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  for (CXYString<wchar_t>& s : m_stTache.tabTexte) s.Vide();
  m_stTache.tabNombre[0] = 1;  // day of the month or of the week
  m_stTache.tabNombre[1] = 0;  // number of runs
  m_bTacheTextes = false;
  return true;
}

void CContext::__AssureTache() {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  if (m_bTacheTextes) return;
  // Description, month, day of the month, day of the week, hour, minute.
  static const wchar_t* const s_tabTextes[stTask::kNB_TEXTES] = {L"", L"*", L"*", L"*", L"0", L"0"};
  for (int i = 0; i < stTask::kNB_TEXTES; ++i)
    if (*s_tabTextes[i] != L'\0' && m_stTache.tabTexte[i].bEstVide())
      (void)m_stTache.tabTexte[i].nAffecteConversion(s_tabTextes[i], -1);
  m_bTacheTextes = true;
}

// ---- Immediate backups and restores.

bool CContext::bHSauvegarde(unsigned int* pnId, const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde) {
  if (pnId != nullptr) *pnId = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclSauvegarde == nullptr) xThrowError(kCTXPL_SOURCE, 2203, kCTXPL_ERREUR_VALEUR);
    const u32 n = m_clTableManager.xHSauvegarde(pszConnexion, *pclSauvegarde);
    if (pnId != nullptr) *pnId = n;
    return true;
  });
}

bool CContext::bHAnnuleSauvegarde(const wchar_t* pszConnexion, unsigned int nId) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHAnnuleSauvegarde(pszConnexion, nId);
    return true;
  });
}

bool CContext::bHInfoSauvegarde(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nId) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (ppszTexte == nullptr) xThrowError(kCTXPL_SOURCE, 2204, kCTXPL_ERREUR_VALEUR);
    wchar_t* psz = nullptr;
    m_clTableManager.xHInfoSauvegarde(&psz, pszConnexion, nId);
    *ppszTexte = __s_pszTexteDonne(psz);
    return true;
  });
}

bool CContext::bHSupprimeSauvegarde(const wchar_t* pszConnexion, unsigned int nId) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHSupprimeSauvegarde(pszConnexion, nId);
    return true;
  });
}

bool CContext::bHRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                    IGaugeControl* piJauge) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHRestaureSauvegarde(pszConnexion, pszSauvegarde, nId, piJauge);
    return true;
  });
}

bool CContext::bHRestaureSauvegardeEtendu(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                          const wchar_t* psz1, const wchar_t* psz2, IGaugeControl* piJauge) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHRestaureSauvegardeEtendu(pszConnexion, pszSauvegarde, nId, psz1, psz2, piJauge);
    return true;
  });
}

bool CContext::bHRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszSauvegarde, unsigned int nId,
                                        const wchar_t* pszSauvegarde2, unsigned int nId2, IGaugeControl* piJauge) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHRestaureSauvegardeDiff(pszConnexion, pszSauvegarde, nId, pszSauvegarde2, nId2, piJauge);
    return true;
  });
}

// ---- Scheduled backups and optimisations.

bool CContext::bHModifieSauvegardePlanifiee(const wchar_t* pszConnexion, CBackupDesc* pclSauvegarde, bool bAjoute) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclSauvegarde == nullptr) xThrowError(kCTXPL_SOURCE, 2205, kCTXPL_ERREUR_VALEUR);
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFIE, 2206);
    if (pclSauvegarde->bUseLocalTime()) tmserveur::xExige(pclCnx, kCTXPL_FONC_HEURE_LOCALE, 2207);
    CtxPl_xModifie(pclCnx, kCTXPL_AJOUTE_SAUVEGARDE, pclSauvegarde, bAjoute);
    return true;
  });
}

bool CContext::bHModifieOptimisationPlanifiee(const wchar_t* pszConnexion, COptimisationPlanifiee* pclOptimisation,
                                              bool bAjoute) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclOptimisation == nullptr) xThrowError(kCTXPL_SOURCE, 2208, kCTXPL_ERREUR_VALEUR);
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFIE, 2209);
    if (pclOptimisation->bUseLocalTime()) tmserveur::xExige(pclCnx, kCTXPL_FONC_HEURE_LOCALE, 2210);
    CtxPl_xModifie(pclCnx, kCTXPL_AJOUTE_OPTIMISATION, pclOptimisation, bAjoute);
    return true;
  });
}

bool CContext::bHModifiePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification,
                                      bool bAjoute) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclPlanification == nullptr) xThrowError(kCTXPL_SOURCE, 2211, kCTXPL_ERREUR_VALEUR);
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFIE, 2212);
    CtxPl_xModifie(pclCnx, kCTXPL_AJOUTE_VUE, pclPlanification, bAjoute);
    return true;
  });
}

bool CContext::bHSupprimeSauvegardePlanifiee(const wchar_t* pszConnexion, int nId) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFIE, 2213);
    CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(pclCnx));
    clChamps.n32(static_cast<u32>(nId));
    CtxPl_xRequete(pclCnx, kCTXPL_SUPPRIME_SAUVEGARDE, clChamps, nullptr);
    return true;
  });
}

bool CContext::bHSupprimeOptimisationPlanifiee(const wchar_t* pszConnexion, int nId) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFIE, 2214);
    CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(pclCnx));
    clChamps.n32(static_cast<u32>(nId));
    CtxPl_xRequete(pclCnx, kCTXPL_SUPPRIME_OPTIMISATION, clChamps, nullptr);
    return true;
  });
}

bool CContext::bHSupprimePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclPlanification == nullptr) xThrowError(kCTXPL_SOURCE, 2215, kCTXPL_ERREUR_VALEUR);
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFICATION, 2216);
    CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(pclCnx));
    clChamps.n32(pclPlanification->nIdentifiant);
    CtxPl_xRequete(pclCnx, kCTXPL_SUPPRIME_VUE, clChamps, nullptr);
    return true;
  });
}

bool CContext::bHExecuteSauvegardePlanifiee(const wchar_t* pszConnexion, int nId, bool b) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFIE, 2217);
    CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(pclCnx));
    clChamps.n32(static_cast<u32>(nId)).n8(b ? 1 : 0);
    CtxPl_xRequete(pclCnx, kCTXPL_EXECUTE_SAUVEGARDE, clChamps, nullptr);
    return true;
  });
}

// ---- Any kind of schedule.

bool CContext::__bHExecutePlanification(const wchar_t* pszConnexion, u32 nId, int nGenre) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxPl_xConnexion(m_clTableManager, pszConnexion, kCTXPL_FONC_PLANIFICATION, 2218);
    CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(pclCnx));
    clChamps.n32(nId).n32(static_cast<u32>(nGenre));
    CtxPl_xRequete(pclCnx, kCTXPL_EXECUTE, clChamps, nullptr);
    return true;
  });
}

bool CContext::bHExecutePlanification(const wchar_t* pszConnexion, CKLTask* pclTache) {
  return __bHExecutePlanification(pszConnexion, pclTache != nullptr ? pclTache->nGetIdentifiant() : 0,
                                  kPLANIFICATION_TACHE);
}

bool CContext::bHExecutePlanification(const wchar_t* pszConnexion, COptimisationPlanifiee* pclOptimisation) {
  return __bHExecutePlanification(pszConnexion, pclOptimisation != nullptr ? pclOptimisation->nIdentifiant : 0,
                                  kPLANIFICATION_OPTIMISATION);
}

bool CContext::bHExecutePlanification(const wchar_t* pszConnexion, CMatViewPlanificationDINO* pclPlanification) {
  return __bHExecutePlanification(pszConnexion, pclPlanification != nullptr ? pclPlanification->nIdentifiant : 0,
                                  kPLANIFICATION_VUE);
}

bool CContext::bHListeSauvegardePlanifiee(IKLTableau** ppiTableau, const wchar_t* pszConnexion) {
  return bHListePlanification(ppiTableau, pszConnexion, kPLANIFICATION_SAUVEGARDE);
}

bool CContext::bHListeOptimisationPlanifiee(IKLTableau** ppiTableau, const wchar_t* pszConnexion) {
  return bHListePlanification(ppiTableau, pszConnexion, kPLANIFICATION_OPTIMISATION);
}

bool CContext::bHListePlanification(IKLTableau** ppiTableau, const wchar_t* pszConnexion, int nGenre) {
  if (ppiTableau != nullptr) *ppiTableau = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (nGenre < kPLANIFICATION_TACHE || nGenre > kPLANIFICATION_VUE)
      xThrowError(kCTXPL_SOURCE, 2219, kCTXPL_ERREUR_VALEUR);
    IVM* piVM = piGetVM();
    // The empty array first: the caller keeps it when what follows fails.
    IKLTableau* piVide = nullptr;
    switch (nGenre) {
      case kPLANIFICATION_TACHE: piVide = tabobjets::xpiCreeTableau<CKLTask>(piVM, 0); break;
      case kPLANIFICATION_SAUVEGARDE: piVide = tabobjets::xpiCreeTableau<CBackupDesc>(piVM, 0); break;
      case kPLANIFICATION_OPTIMISATION: piVide = tabobjets::xpiCreeTableau<COptimisationPlanifiee>(piVM, 0); break;
      default: piVide = tabobjets::xpiCreeTableau<CMatViewPlanificationDINO>(piVM, 0); break;
    }
    if (ppiTableau != nullptr) {
      if (*ppiTableau != nullptr) (*ppiTableau)->vRelease(piVM);  // an earlier attempt's
      *ppiTableau = piVide;
    } else {
      piVide->vRelease(piVM);
    }
    const bool bPlanifie = nGenre == kPLANIFICATION_SAUVEGARDE || nGenre == kPLANIFICATION_OPTIMISATION;
    CNAQBConnection* pclCnx = CtxPl_xConnexion(
        m_clTableManager, pszConnexion, bPlanifie ? kCTXPL_FONC_PLANIFIE : kCTXPL_FONC_PLANIFICATION, 2220);
    static constexpr u32 s_tabRequetes[] = {kCTXPL_LISTE_TACHE, kCTXPL_LISTE_SAUVEGARDE, kCTXPL_LISTE_OPTIMISATION,
                                            kCTXPL_LISTE_VUE};
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CChampsRequete clChamps(pclClient);
    CVJBuffer clReponse;
    CtxPl_xRequete(pclCnx, s_tabRequetes[nGenre], clChamps, &clReponse);
    const CQBClient::CPair clPair(pclClient);
    IKLTableau* pi = s_xpiTableauPlanifications(piVM, nGenre, clReponse, &clPair);
    if (ppiTableau != nullptr) {
      if (*ppiTableau != nullptr) (*ppiTableau)->vRelease(piVM);
      *ppiTableau = pi;
    } else {
      pi->vRelease(piVM);
    }
    return true;
  });
}

}  // namespace vj
