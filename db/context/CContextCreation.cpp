// The language's creation of data files: made anew (erasing the files
// that exist), made when missing and opened otherwise, for one table, a
// group of the analysis or every table; the journal paths given with them.
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

// Where the creation functions' errors come from (their internal reference).
constexpr unsigned int kCTXC_SOURCE = 31;
// The optimised creation: its own bit (an existing file is left alone) and
// those of the creation.
constexpr unsigned int kCTXC_SOURCE_OPTIONS = 4;
constexpr u32 kOPTIONS_CREATION_OPTIMISEE = CContext::kCREATION_SANS_OUVRIR_EXISTANT | CContext::kOPTIONS_CREATION;
// The wrong password, as users see it.
constexpr unsigned int kCTXC_MAUVAIS_MOT_DE_PASSE = 70022;

bool CtxC_bEtoile(const wchar_t* psz) { return psz != nullptr && psz[0] == L'*' && psz[1] == 0; }

// A server access whose file the server did not open is let go after a
// failed creation; every other access stays as the failure left it.
void CtxC_LibereServeurNonOuvert(CTableManager* pclTM, CDataAccess* pclAcces) {
  if (pclAcces == nullptr || pclAcces->eGetAccessType() != CDataAccessQBClient::kTYPE) return;
  if (static_cast<CDataAccessQBClient*>(pclAcces)->bOuvertServeur()) return;
  try {
    pclTM->CloseDataAccess(pclAcces);
  } catch (...) {
    // The creation's failure is the one reported.
  }
}

}  // namespace

void CContext::__xHPathJNL(const wchar_t* pszNom, const wchar_t* pszJournal1, const wchar_t* pszJournal2) {
  CDataAccessParameters* pcl = m_clTableManager.xpclGetDataAccessParameters(pszNom, nullptr, true, true);
  pcl->xSetPathJNL(pszJournal1, pszJournal2, nullptr);
}

bool CContext::__xbFichierDonneesExiste(const wchar_t* pszNom, const wchar_t* /*pszPassword*/) {
  std::wstring sChemin;
  try {
    m_clTableManager.__xGetTableLocation(&sChemin, pszNom);
  } catch (const CXError&) {
    // A table with no local file (a server or native one, a view).
    return false;
  }
  std::string s;
  if (sChemin.empty() || !plateforme::bWideVersUTF8(sChemin.c_str(), s)) return false;
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CDataAccess* CContext::__xpclHCreation(const wchar_t* pszNom, const wchar_t* pszPassword, const wchar_t* pszJournal1,
                                       const wchar_t* pszJournal2, u32 nOptions) {
  if (pszJournal1 != nullptr) __xHPathJNL(pszNom, pszJournal1, pszJournal2);
  // The local table's files take the password its parameters hold.
  if (pszPassword != nullptr && *pszPassword != 0) m_clTableManager.xHPasse(pszNom, pszPassword);
  CDataAccess* pclAcces = xpclGetUserDataAccess(pszNom, eOPENTIME_SANS_OUVERTURE, 0, pszPassword, 0, 1, true);
  try {
    if (pclAcces->eGetAccessType() == CDataAccessQBClient::kTYPE) {
      // Every context of the process lets that server file go first; this
      // one's lock is released meanwhile, so that none waits for it.
      std::wstring sPhysique;
      m_clTableManager.xGetPhysicalNameCS(pclAcces->pszGetName(), &sPhysique);
      CNAQBConnection* pclConnexion = static_cast<CDataAccessQBClient*>(pclAcces)->pclGetConnexionServeur();
      if (pclConnexion == nullptr) pclConnexion = m_clTableManager.xpclGetQBServer(pclAcces->pszGetName(), true);
      CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
      m_mutexContexte.unlock();
      try {
        if (pclManager != nullptr) pclManager->CloseDataAccessFromPhysicalName(pclConnexion, sPhysique.c_str());
      } catch (...) {
        m_mutexContexte.lock();
        throw;
      }
      m_mutexContexte.lock();
    }
    CTableAccess* pclTable = pclAcces->vpclCastToTableAccess();
    // The creation of a server file goes through the server's requests,
    // which no access kind but the local one makes yet.
    if (pclTable == nullptr) xThrowError(kCTXC_SOURCE, 1, kQB_ERREUR_GPF);
    CCreateParameters st;
    st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
    st.pszPassword = pszPassword;
    st.nOptions = nOptions;
    pclTable->xHCreation(st, nullptr);
  } catch (...) {
    CtxC_LibereServeurNonOuvert(&m_clTableManager, pclAcces);
    throw;
  }
  pclAcces->SetCreeParHCreation(true);
  return pclAcces;
}

void CContext::__xCreationSiInexistantReadWriteOrRead(CDataAccess* pclAcces, const wchar_t* pszPassword,
                                                       u32 nOptions) {
  CCreateParameters st;
  st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
  st.pszPassword = pszPassword;
  st.nOptions = nOptions;
  std::unique_ptr<_CXErrorModule7> pclPremiere;
  try {
    pclAcces->xHCreationSiInexistant(st);
    return;
  } catch (const CXError& e) {
    pclPremiere = std::make_unique<_CXErrorModule7>();
    static_cast<CXError&>(*pclPremiere) = e;
  }
  st.eAccess = IXStream::ACCESS_LECTURE;
  try {
    pclAcces->xHCreationSiInexistant(st);
  } catch (const CXError&) {
    // The user is told why the read-write creation failed.
    throw *pclPremiere;
  }
}

CDataAccess* CContext::xpclHCreationSiInexistant(const wchar_t* pszNom, const wchar_t** ppszPassword,
                                                 const wchar_t* pszJournal1, const wchar_t* pszJournal2,
                                                 u32 nOptions, int /*eAcces*/) {
  const wchar_t* pszPassword = *ppszPassword;
  const bool bSansOuvrir = (nOptions & kCREATION_SANS_OUVRIR_EXISTANT) != 0;
  try {
    CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
    const bool bGroupe = __bEstGroupe(pszNom, &clGroupe);
    if (bGroupe || CtxC_bEtoile(pszNom)) {
      CListeFichiers clListe;
      __xListeFichiers(bGroupe ? &clGroupe : nullptr, false, &clListe);
      __xHCreationSiInexistantHouvreCSList(false, clListe.m_p, clListe.m_n, nOptions, pszPassword,
                                           IXStream::ACCESS_LECTURE_ECRITURE, nullptr);
      for (u32 i = 0; i < clListe.m_n; ++i) {
        const wchar_t* pszEntree = clListe.m_p[i].pszDescription;
        if (__bOpenCloseCSList(clListe.m_p[i].pclServer, pszEntree)) continue;
        if (pszJournal1 != nullptr) __xHPathJNL(pszEntree, pszJournal1, pszJournal2);
        if (bSansOuvrir && __xbFichierDonneesExiste(pszEntree, pszPassword)) {
          if (pszPassword != nullptr) m_clTableManager.xHPasse(pszEntree, pszPassword);
          continue;
        }
        CDataAccess* pclAcces = xpclGetUserDataAccess(pszEntree, eOPENTIME_SANS_OUVERTURE, 1, pszPassword, 1, 0, true);
        try {
          __xCreationSiInexistantReadWriteOrRead(pclAcces, pszPassword, nOptions);
        } catch (...) {
          CtxC_LibereServeurNonOuvert(&m_clTableManager, pclAcces);
          throw;
        }
      }
      return nullptr;
    }
    if (bSansOuvrir && __xbFichierDonneesExiste(pszNom, pszPassword)) {
      if (pszPassword != nullptr) m_clTableManager.xHPasse(pszNom, pszPassword);
      if (pszJournal1 != nullptr) __xHPathJNL(pszNom, pszJournal1, pszJournal2);
      CDataAccess* pclAcces = xpclGetUserDataAccess(pszNom, eOPENTIME_SANS_OUVERTURE, 1, pszPassword, 1, 1, true);
      m_clTableManager.SetLastUsedDataAccess(pclAcces);
      return pclAcces;
    }
    if (pszJournal1 != nullptr) __xHPathJNL(pszNom, pszJournal1, pszJournal2);
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszNom, eOPENTIME_SANS_OUVERTURE, 1, pszPassword, 1, 1, true);
    try {
      __xCreationSiInexistantReadWriteOrRead(pclAcces, pszPassword, nOptions);
    } catch (...) {
      CtxC_LibereServeurNonOuvert(&m_clTableManager, pclAcces);
      throw;
    }
    m_clTableManager.SetLastUsedDataAccess(pclAcces);
    return pclAcces;
  } catch (CXError& e) {
    // A retry after the assistance takes the password it gave.
    if (__nGetUserErrorCodeForUser(&e) == kCTXC_MAUVAIS_MOT_DE_PASSE) *ppszPassword = nullptr;
    throw;
  }
}

bool CContext::bHCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    stAppel.pclAcces = __xpclHCreation(pszFichier, pszMotDePasse, nullptr, nullptr, 0);
    return true;
  });
}

bool CContext::bHCreationEx(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    if ((nOptions & ~kOPTIONS_CREATION) != 0) xThrowError(kCTXC_SOURCE, 2, 72302u);
    stAppel.pclAcces = __xpclHCreation(pszFichier, pszMotDePasse, nullptr, nullptr, nOptions);
    return true;
  });
}

bool CContext::bHCreationExInterne(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    stAppel.pclAcces = __xpclHCreation(pszFichier, pszMotDePasse, nullptr, nullptr, nOptions);
    return true;
  });
}

bool CContext::bHCreationJNL(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, const wchar_t* pszJournal1,
                             const wchar_t* pszJournal2, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    if ((nOptions & ~kOPTIONS_CREATION) != 0) xThrowError(kCTXC_SOURCE, 3, 72302u);
    stAppel.pclAcces = __xpclHCreation(pszFichier, pszMotDePasse, pszJournal1, pszJournal2, nOptions);
    return true;
  });
}

bool CContext::bHCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  return bHCreationSiInexistantOptimiseJNL(pszFichier, pszMotDePasse, nullptr, nullptr, 0);
}

bool CContext::bHCreationSiInexistantOptimise(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                              unsigned int nOptions) {
  return bHCreationSiInexistantOptimiseJNL(pszFichier, pszMotDePasse, nullptr, nullptr, nOptions);
}

bool CContext::bHCreationSiInexistantOptimiseJNL(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszJournal1, const wchar_t* pszJournal2,
                                                 unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  // The password a wrong one was given with is not given again.
  const wchar_t* pszPassword = pszMotDePasse;
  return bOperation(st, [&](STAppel& stAppel) {
    // Nothing is looked at before the options.
    if ((nOptions & ~kOPTIONS_CREATION_OPTIMISEE) != 0) xThrowError(kCTXC_SOURCE_OPTIONS, 52, 72302u);
    stAppel.pclAcces = xpclHCreationSiInexistant(pszFichier, &pszPassword, pszJournal1, pszJournal2, nOptions,
                                                 IXStream::ACCESS_AUCUN);
    return true;
  });
}

}  // namespace vj
