// The maintenance tools' view of where the analysis's data files lie: the
// data files of a directory and the entries of the location list, each
// checked against the context's analysis (the table manager's structure
// check gives its status bits), and the edits of the location list.
#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CParseFicCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/manager/CInfoRepCS.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CParseDir.h"

namespace vj {

namespace {

unsigned CtxRep_nTaille(int n) { return n > 0 ? static_cast<unsigned>(n) : 0u; }

void CtxRep_Vide(wchar_t* psz, int n) {
  if (psz != nullptr && n > 0) *psz = 0;
}

void CtxRep_Copie(wchar_t* pszCible, int nTaille, const wchar_t* psz) {
  if (pszCible == nullptr || nTaille <= 0) return;
  const std::size_t n = std::min<std::size_t>(psz != nullptr ? std::wcslen(psz) : 0, static_cast<std::size_t>(nTaille - 1));
  if (n != 0) std::wmemcpy(pszCible, psz, n);
  pszCible[n] = 0;
}

void CtxRep_ViderErreur(CXError* pclErreur) {
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) pclErreur->RAZ();
}

constexpr unsigned int kCTXREP_SOURCE = 3;
// The options a server's description is read with.
constexpr u32 kCTXREP_OPTIONS_DESCRIPTION = 32;

// The path buffer of a walk: the caller's, else one of the walk's own.
constexpr unsigned kCTXREP_CHEMIN = CDiskFileChemins::kTailleChemin;

}  // namespace

// ---- The data files of a directory.

bool CContext::__bGetFIC(void** ppCurseur, bool bPremier, const wchar_t* pszRepertoire, const wchar_t* pszMotif,
                         bool bRecursif, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                         wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  if (ppCurseur == nullptr) return false;
  if (!bPremier && *ppCurseur == nullptr) return false;
  STAppel st;
  const auto fnLibere = [ppCurseur, pszNom, nTailleNom] {
    delete static_cast<CParseDir*>(*ppCurseur);
    *ppCurseur = nullptr;
    CtxRep_Vide(pszNom, nTailleNom);
  };
  const bool b = bOperation(st, [&](STAppel&) {
    try {
      wchar_t szChemin[kCTXREP_CHEMIN] = {};
      wchar_t* psz = pszChemin != nullptr && nTailleChemin > 0 ? pszChemin : szChemin;
      const unsigned nChemin = psz == szChemin ? kCTXREP_CHEMIN : CtxRep_nTaille(nTailleChemin);
      bool bTrouve = false;
      if (bPremier) {
        CtxRep_ViderErreur(pclErreur);
        *ppCurseur = new CParseDir();
        bTrouve = static_cast<CParseDir*>(*ppCurseur)
                      ->xbGetFirst(pszRepertoire != nullptr ? pszRepertoire : L"", pszMotif, bRecursif ? 1 : 0, psz,
                                   nChemin, 0);
      } else {
        bTrouve = static_cast<CParseDir*>(*ppCurseur)->xbGetNext(psz, nChemin);
      }
      auto* pclParcours = static_cast<CParseDir*>(*ppCurseur);
      while (bTrouve) {
        u32 nEtat = 0;
        bool bErreur = false;
        _CXErrorModule7 clErreur;
        const bool bAccepte =
            m_clTableManager.bCheckFICStructure(psz, nullptr, nullptr, pszNom, CtxRep_nTaille(nTailleNom), pszGUID,
                                                CtxRep_nTaille(nTailleGUID), &nEtat, &bErreur, &clErreur);
        if (bAccepte || bErreur) {
          // A file that cannot be checked is told with its error.
          if (bErreur && pclErreur != nullptr) pclErreur->Copy(clErreur);
          if (pnEtat != nullptr) *pnEtat = static_cast<int>(nEtat);
          return true;
        }
        bTrouve = pclParcours->xbGetNext(psz, nChemin);
      }
      fnLibere();
      return false;
    } catch (...) {
      fnLibere();
      throw;
    }
  });
  return b;
}

bool CContext::bGetFICFirst(void** ppCurseur, const wchar_t* pszRepertoire, const wchar_t* pszMotif, bool bRecursif,
                            wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin,
                            int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  return __bGetFIC(ppCurseur, true, pszRepertoire, pszMotif, bRecursif, pszNom, nTailleNom, pszGUID, nTailleGUID,
                   pszChemin, nTailleChemin, pnEtat, pclErreur);
}

bool CContext::bGetFICNext(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                           wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  return __bGetFIC(ppCurseur, false, nullptr, nullptr, false, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin,
                   nTailleChemin, pnEtat, pclErreur);
}

bool CContext::bGetFICClose(void** ppCurseur) {
  STAppel st;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    if (ppCurseur == nullptr || *ppCurseur == nullptr) return true;
    std::unique_ptr<CParseDir> pcl(static_cast<CParseDir*>(*ppCurseur));
    *ppCurseur = nullptr;
    pcl->xClose();
    return true;
  });
}

// ---- The data files of a directory of a database server.

bool CContext::bGetFICFirstCS(void** ppCurseur, const wchar_t* pszServeur, const wchar_t* pszRepertoire,
                              void* /*pReserve1*/, void* /*pReserve2*/, const wchar_t* pszMotif, bool bRecursif,
                              wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin,
                              int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  if (ppCurseur == nullptr) return false;
  CtxRep_ViderErreur(pclErreur);
  auto* pclListe = new (std::nothrow) CParseFicCS();
  *ppCurseur = pclListe;
  try {
    if (pclListe == nullptr) throw std::bad_alloc();
    CCacheManager* pclCaches = gpclCacheManager;
    if (pclCaches == nullptr) xThrowError(kCTXREP_SOURCE, 1801, kQB_ERREUR_GPF);
    CQBClient* pclClient = pclCaches->xOpenQBClient(pszServeur, m_clTableManager.pclGetConnecteurServeur());
    // The client goes back to the cache on every way out.
    const struct STCtxRepClientTenu {
      CCacheManager* pclCaches;
      CQBClient* pcl;
      ~STCtxRepClientTenu() { pclCaches->FermeQBClient(pcl); }
    } clTenu{pclCaches, pclClient};
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    if (CParseFicCS::s_dwRequete(pclClient, pszRepertoire, pszMotif, bRecursif, &clReponse, &clErreur) !=
        CQBClient::kSTATUT_SUCCES) {
      if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszServeur != nullptr ? pszServeur : L"");
      throw clErreur;
    }
    const CQBClient::CPair clPair(pclClient);
    if (!pclListe->bLit(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), kCTXREP_OPTIONS_DESCRIPTION,
                        &clErreur))
      throw clErreur;
  } catch (const CXError& e) {
    (void)bGetFICCloseCS(ppCurseur);
    CtxRep_Vide(pszNom, nTailleNom);
    if (pclErreur != nullptr && pclErreur != &e) pclErreur->Copy(e);
    return false;
  } catch (...) {
    (void)bGetFICCloseCS(ppCurseur);
    CtxRep_Vide(pszNom, nTailleNom);
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    }
    return false;
  }
  return __bGetFICCS(ppCurseur, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin, nTailleChemin, pnEtat, pclErreur);
}

bool CContext::bGetFICNextCS(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                             wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  if (ppCurseur == nullptr || *ppCurseur == nullptr) return false;
  CtxRep_ViderErreur(pclErreur);
  return __bGetFICCS(ppCurseur, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin, nTailleChemin, pnEtat, pclErreur);
}

bool CContext::__bGetFICCS(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                           wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  auto* pclListe = static_cast<CParseFicCS*>(*ppCurseur);
  try {
    while (const CParseFicCS::STEntree* pst = pclListe->pstSuivante()) {
      CtxRep_Copie(pszChemin, nTailleChemin, pst->sChemin.c_str());
      u32 nEtat = 0;
      bool bErreur = false;
      _CXErrorModule7 clErreur;
      const bool bAccepte = m_clTableManager.bCheckFICStructure(pst->sChemin.c_str(), nullptr, pst->pclDesc, pszNom,
                                                                CtxRep_nTaille(nTailleNom), pszGUID,
                                                                CtxRep_nTaille(nTailleGUID), &nEtat, &bErreur,
                                                                &clErreur);
      if (bAccepte || bErreur) {
        if (bErreur && pclErreur != nullptr) pclErreur->Copy(clErreur);
        if (pnEtat != nullptr) *pnEtat = static_cast<int>(nEtat);
        return true;
      }
    }
  } catch (const CXError& e) {
    if (pclErreur != nullptr && pclErreur != &e) pclErreur->Copy(e);
  } catch (...) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  }
  (void)bGetFICCloseCS(ppCurseur);
  CtxRep_Vide(pszNom, nTailleNom);
  return false;
}

bool CContext::bGetFICCloseCS(void** ppCurseur) {
  if (ppCurseur == nullptr) return true;
  delete static_cast<CParseFicCS*>(*ppCurseur);
  *ppCurseur = nullptr;
  return true;
}

bool CContext::bFICBelongToVJD(const wchar_t* pszFichier, CXError* pclErreur) {
  u32 nEtat = 0;
  bool bErreur = false;
  _CXErrorModule7 clErreur;
  const bool b = m_clTableManager.bGetUpgradeInfo(pszFichier, nullptr, nullptr, &bErreur, nullptr, &nEtat, &clErreur);
  if (bErreur && pclErreur != nullptr) pclErreur->Copy(clErreur);
  return b && (nEtat & CTableManager::kUPG_MEME_ANALYSE) != 0;
}

// ---- The entries of the location list.

bool CContext::__bGetREP(bool bPremier, bool bEtendu, void** ppCurseur, wchar_t* pszNom, int nTailleNom,
                         wchar_t* pszGUID, int nTailleGUID, wchar_t* pszChemin, int nTailleChemin,
                         wchar_t* pszServeur, int nTailleServeur, int* pnEtat, CXError* pclErreur) {
  if (bEtendu) {
    if (pclErreur != nullptr) pclErreur->RAZ();
  } else {
    CtxRep_ViderErreur(pclErreur);
  }
  CtxRep_Vide(pszServeur, nTailleServeur);
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CInfoRepCS clServeur;
    if (bEtendu && bPremier) clServeur.SetVersionQB(1);
    u32 nEtat = 0;
    bool bErreur = false;
    _CXErrorModule7 clErreur;
    u32* pnFlags = pnEtat != nullptr ? &nEtat : nullptr;
    const bool b =
        bPremier ? m_clTableManager.xbGetREPFirst(ppCurseur, pszGUID, CtxRep_nTaille(nTailleGUID), pszNom,
                                                  CtxRep_nTaille(nTailleNom), pszChemin, CtxRep_nTaille(nTailleChemin),
                                                  bEtendu ? &clServeur : nullptr, pnFlags, &bErreur, &clErreur)
                 : m_clTableManager.xbGetREPNext(ppCurseur, pszGUID, CtxRep_nTaille(nTailleGUID), pszNom,
                                                 CtxRep_nTaille(nTailleNom), pszChemin, CtxRep_nTaille(nTailleChemin),
                                                 bEtendu ? &clServeur : nullptr, pnFlags, &bErreur, &clErreur);
    if (bErreur && pclErreur != nullptr) pclErreur->Copy(clErreur);
    if (pnEtat != nullptr) *pnEtat = b ? static_cast<int>(nEtat) : 0;
    if (b && clServeur.bIsOnServeur()) CtxRep_Copie(pszServeur, nTailleServeur, clServeur.pszGetServerName());
    return b;
  });
}

bool CContext::bGetREPFirst(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                            wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  return __bGetREP(true, false, ppCurseur, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin, nTailleChemin,
                   nullptr, 0, pnEtat, pclErreur);
}

bool CContext::bGetREPNext(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                           wchar_t* pszChemin, int nTailleChemin, int* pnEtat, CXError* pclErreur) {
  return __bGetREP(false, false, ppCurseur, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin, nTailleChemin,
                   nullptr, 0, pnEtat, pclErreur);
}

bool CContext::bGetREPFirstEx(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                              wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur,
                              int* pnEtat, CXError* pclErreur) {
  return __bGetREP(true, true, ppCurseur, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin, nTailleChemin,
                   pszServeur, nTailleServeur, pnEtat, pclErreur);
}

bool CContext::bGetREPNextEx(void** ppCurseur, wchar_t* pszNom, int nTailleNom, wchar_t* pszGUID, int nTailleGUID,
                             wchar_t* pszChemin, int nTailleChemin, wchar_t* pszServeur, int nTailleServeur,
                             int* pnEtat, CXError* pclErreur) {
  return __bGetREP(false, true, ppCurseur, pszNom, nTailleNom, pszGUID, nTailleGUID, pszChemin, nTailleChemin,
                   pszServeur, nTailleServeur, pnEtat, pclErreur);
}

bool CContext::bGetREPClose(void** ppCurseur) {
  CTableManager::GetREPClose(ppCurseur);
  return true;
}

bool CContext::bDelREP(void** ppCurseur) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xDelREP(ppCurseur);
    return true;
  });
}

bool CContext::bAddREP(const wchar_t* pszFichier, const wchar_t* pszChemin) {
  STAppel st;
  st.bLecture = true;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xAddREP(pszFichier, pszChemin);
    return true;
  });
}

bool CContext::bCleanREP() {
  STAppel st;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xCleanREP();
    return true;
  });
}

bool CContext::bHGereREP(bool* pbResultat, bool bActive, const wchar_t* pszTexte, void* pReserve) {
  if (pbResultat != nullptr) *pbResultat = true;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const u32 dwAvant =
        m_clTableManager.xdwManageREP(bActive ? 1u : 0u, pszTexte, static_cast<const wchar_t*>(pReserve));
    if (pbResultat != nullptr) *pbResultat = dwAvant != 0;
    return true;
  });
}

const wchar_t* CContext::pszGetRepList(const wchar_t* pszRepertoire, const wchar_t* pszAnalyse,
                                       const wchar_t* pszGUIDAnalyse) {
  wchar_t* pszListe = nullptr;
  STAppel st;
  st.bLecture = true;
  (void)bOperation(st, [&](STAppel&) {
    pszListe = __s_pszTexteDonne(CTableManager::pszGetRepList(pszRepertoire, pszAnalyse, pszGUIDAnalyse));
    return true;
  });
  return pszListe;
}

}  // namespace vj
