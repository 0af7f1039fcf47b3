// The procedures a database server keeps and runs, the list of its stored
// elements, its triggers and the attachment of its debugger, as the
// language reaches them through a client/server connection. A procedure's
// parameters travel both ways: the server sends back the new value of any
// of them, which lands in the caller's variable (ProcedureServeur.h).
#include <initializer_list>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/ProcedureServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/IKLVariable.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kCTXPR_SOURCE = 3;
constexpr unsigned int kCTXPR_ERREUR_VALEUR = 72302;
constexpr unsigned int kCTXPR_OPTIONS_ELEMENTS = 0x610A0;
// The variable kind of a bare dynamic value: a parameter the program gave
// as an expression.
constexpr int kCTXPR_GENRE_VALEUR = 13;
// The result of a failed call: an empty owned wide text.
constexpr u16 kCTXPR_TYPE_ECHEC = 110;
// The forms of a debugger attachment.
constexpr u8 kCTXPR_DEBOGUEUR_DIRECT = 1;
constexpr u8 kCTXPR_DEBOGUEUR_IDENTIFIANT = 2;
constexpr u8 kCTXPR_DEBOGUEUR_FILTRE = 3;

void CtxPr_Echec(CAny* pclResultat) {
  if (pclResultat == nullptr) return;
  pclResultat->__SetType(0);
  pclResultat->__SetType(kCTXPR_TYPE_ECHEC);
}

// The error a variable left, raised (an internal error when it left none).
[[noreturn]] void CtxPr_xErreurVariable(_CXErrorModule7& cl) {
  if (cl.nGetUserErrorCode() == 0) cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  throw cl;
}

// A connection to a server that has the function nFonction (73234 naming
// the database at nPoint otherwise).
CNAQBConnection* CtxPr_xpclConnexion(CTableManager& clTM, const wchar_t* pszConnexion, u32 nFonction,
                                     unsigned int nPoint) {
  CNAQBConnection* pclCnx = clTM.xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, nFonction, nPoint);
  return pclCnx;
}

// A procedure run: the parameters read by fLit (i, the value, its plain
// flag), the new values handed to fAffecte (i, the value). The result set
// to the failed call's value when the connection, the server's function
// or the request fails.
template <typename FLit, typename FAffecte>
void CtxPr_xExecute(CTableManager& clTM, CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure,
                    int nNombre, unsigned int nPoint, FLit&& fLit, FAffecte&& fAffecte) {
  if (nNombre < 0) xThrowError(kCTXPR_SOURCE, nPoint, kCTXPR_ERREUR_VALEUR);
  CNAQBConnection* pclCnx = nullptr;
  try {
    pclCnx = clTM.xpclGetConnectionCS(pszConnexion);
    if (!tmserveur::xpclClient(pclCnx)->vbIsFoncSupported(CQBClient::kFONC_PROCEDURES))
      xThrowError(kCTXPR_SOURCE, nPoint, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(pclCnx));
  } catch (...) {
    CtxPr_Echec(pclResultat);
    throw;
  }
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  const CQBClient::CPair clPair(pclClient);
  const auto nParametres = static_cast<u32>(nNombre);
  std::vector<procserveur::STParametre> tab(nParametres);
  for (u32 i = 0; i < nParametres; ++i) fLit(i, &tab[i].clValeur, &tab[i].bValeurSimple);
  CVJBuffer clPartie;
  if (!procserveur::bEcritParametres(&clPair, tab, &clPartie)) xThrowError(kCTXPR_SOURCE, nPoint + 1, kQB_ERREUR_GPF);
  tab.clear();
  CVJBuffer clCorps;
  CQBClient::s_Ajoute32(&clCorps, 1);
  CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(clPartie.dwGetSize()));
  if (clPartie.dwGetSize() != 0) clCorps.Set(clPartie.pGetBuffer(), static_cast<unsigned long>(clPartie.dwGetSize()));
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (pclClient->dwExecuteProc(clTM.nGetIdContexte(), pszProcedure, clCorps, &clReponse, &clErreur) !=
      CQBClient::kSTATUT_SUCCES) {
    CtxPr_Echec(pclResultat);
    tmserveur::xErreurServeur(clErreur, pclCnx);
  }
  // The whole reply is read before anything is assigned: a damaged one
  // changes nothing.
  procserveur::STReponse stReponse;
  if (!procserveur::bLitReponse(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), nParametres, &stReponse))
    xThrowError(kCTXPR_SOURCE, nPoint + 2, kQB_ERREUR_GPF);
  if (stReponse.bResultat && pclResultat != nullptr) *pclResultat = stReponse.clResultat;
  for (const auto& pr : stReponse.tabNouvelles) fAffecte(pr.first, pr.second);
}

}  // namespace

bool CContext::bHExecuteProcedure(CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure,
                                  int nNombre, IKLVariable** ppiParametres) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const auto piVariable = [&](u32 i) {
      IKLVariable* pi = ppiParametres != nullptr ? ppiParametres[i] : nullptr;
      if (pi == nullptr) xThrowError(kCTXPR_SOURCE, 2204, kQB_ERREUR_GPF);
      return pi;
    };
    CtxPr_xExecute(
        m_clTableManager, pclResultat, pszConnexion, pszProcedure, nNombre, 2201,
        [&](u32 i, CAny* pcl, bool* pbSimple) {
          IKLVariable* pi = piVariable(i);
          _CXErrorModule7 clErreur;
          if (!pi->bRecupere(pcl, &clErreur)) CtxPr_xErreurVariable(clErreur);
          *pbSimple = pi->eGetType() == kCTXPR_GENRE_VALEUR;
        },
        [&](u32 i, const CAny& cl) {
          _CXErrorModule7 clErreur;
          if (!piVariable(i)->bAffecte(&cl, &clErreur)) CtxPr_xErreurVariable(clErreur);
        });
    return true;
  });
}

bool CContext::bHExecuteProcedureAny(CAny* pclResultat, const wchar_t* pszConnexion, const wchar_t* pszProcedure,
                                     int nNombre, CAny* pclParametres) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (nNombre > 0 && pclParametres == nullptr) xThrowError(kCTXPR_SOURCE, 2208, kQB_ERREUR_GPF);
    CtxPr_xExecute(
        m_clTableManager, pclResultat, pszConnexion, pszProcedure, nNombre, 2205,
        [&](u32 i, CAny* pcl, bool* pbSimple) {
          *pcl = pclParametres[i];
          *pbSimple = false;
        },
        [&](u32 i, const CAny& cl) { pclParametres[i] = cl; });
    return true;
  });
}

bool CContext::bHListeElementStocke(wchar_t** ppszListe, const wchar_t* pszConnexion, unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if ((nOptions & ~kCTXPR_OPTIONS_ELEMENTS) != 0) xThrowError(kCTXPR_SOURCE, 2209, kCTXPR_ERREUR_VALEUR);
    CNAQBConnection* pclCnx =
        CtxPr_xpclConnexion(m_clTableManager, pszConnexion, CQBClient::kFONC_LISTE_ELEMENTS, 2210);
    _CXErrorModule7 clErreur;
    wchar_t* psz = nullptr;
    tmserveur::xVerifie(tmserveur::xpclClient(pclCnx)->dwStoredElementList(nOptions, &psz, &clErreur), clErreur,
                        pclCnx);
    wchar_t* pszDonne = __s_pszTexteDonne(psz);
    if (ppszListe != nullptr)
      *ppszListe = pszDonne;
    else
      FreeMemory(pszDonne);
    return true;
  });
}

bool CContext::bHCreeTriggerServeur(const wchar_t* pszTrigger) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHCreateTriggerServeur(pszTrigger);
    return true;
  });
}

bool CContext::bHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                      const wchar_t* pszProcedure, int nGenre, const wchar_t* pszFichiers,
                                      const wchar_t* pszFonctions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pszProcedure == nullptr || *pszProcedure == 0)
      m_clTableManager.xHDecritTriggerServeur(pszConnexion, pszTrigger);
    else
      m_clTableManager.xHDecritTriggerServeur(pszConnexion, pszTrigger, pszProcedure, nGenre, pszFichiers,
                                              pszFonctions);
    return true;
  });
}

bool CContext::bHActiveTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                      const wchar_t* pszFichiers, bool bActive) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHActiveTriggerServeur(pszConnexion, pszTrigger, pszFichiers, bActive);
    return true;
  });
}

bool CContext::bHDetruitTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                       const wchar_t* pszFichiers) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHDetruitTriggerServeur(pszConnexion, pszTrigger, pszFichiers);
    return true;
  });
}

bool CContext::bHListeTriggerServeur(wchar_t** ppszListe, const wchar_t* pszConnexion, const wchar_t* pszFichiers) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    wchar_t* psz = nullptr;
    m_clTableManager.xHListeTriggerServeur(&psz, pszConnexion, pszFichiers);
    wchar_t* pszDonne = __s_pszTexteDonne(psz);
    if (ppszListe != nullptr)
      *ppszListe = pszDonne;
    else
      FreeMemory(pszDonne);
    return true;
  });
}

namespace {

// One attachment: the form in clPartie, the caller's data after it.
void CtxPr_xAttache(CTableManager& clTM, const wchar_t* pszConnexion, unsigned int nPoint, const CVJBuffer& clPartie,
                    const void* pDonnees) {
  CNAQBConnection* pclCnx = CtxPr_xpclConnexion(clTM, pszConnexion, CQBClient::kFONC_DEBOGUEUR, nPoint);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(tmserveur::xpclClient(pclCnx)->dwAttacheDebogueur(
                          clPartie, static_cast<const CVJBuffer*>(pDonnees), &clErreur),
                      clErreur, pclCnx);
}

}  // namespace

bool CContext::bAttacheDebogueurDirect(const wchar_t* pszConnexion, const void* pDonnees) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CVJBuffer cl;
    cl.Set(&kCTXPR_DEBOGUEUR_DIRECT, 1);
    CtxPr_xAttache(m_clTableManager, pszConnexion, 2211, cl, pDonnees);
    return true;
  });
}

bool CContext::bAttacheDebogueurDirect(const wchar_t* pszConnexion, unsigned long long nId, const void* pDonnees) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CVJBuffer cl;
    cl.Set(&kCTXPR_DEBOGUEUR_IDENTIFIANT, 1);
    u8 ab[8];
    for (int i = 0; i < 8; ++i) ab[i] = static_cast<u8>(nId >> (8 * i));
    cl.Set(ab, 8);
    CtxPr_xAttache(m_clTableManager, pszConnexion, 2212, cl, pDonnees);
    return true;
  });
}

bool CContext::bAttacheDebogueurFiltre(const wchar_t* pszConnexion, const wchar_t* psz1, const wchar_t* psz2,
                                       const wchar_t* psz3, const wchar_t* psz4, const void* pDonnees) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    const CQBClient::CPair clPair(tmserveur::xpclClient(pclCnx));
    CVJBuffer cl;
    cl.Set(&kCTXPR_DEBOGUEUR_FILTRE, 1);
    for (const wchar_t* psz : {psz1, psz2, psz3, psz4}) CSerialiseClientServeur::SetSimpleString(&clPair, &cl, psz);
    CtxPr_xAttache(m_clTableManager, pszConnexion, 2213, cl, pDonnees);
    return true;
  });
}

}  // namespace vj
