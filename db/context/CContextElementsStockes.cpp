// The stored elements (compiled procedure collections and queries of the
// project deployed to a server) and the scheduled tasks of a database
// server, managed by the language through a client/server connection. The
// table manager sends the requests; the context runs them in the operation
// skeleton.
#include <memory>
#include <new>

#include "db/clientserver/CKLTask.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

constexpr unsigned int kCTXES_SOURCE = 3;
constexpr unsigned int kCTXES_ERREUR_PARAMETRE = 72302;

}  // namespace

bool CContext::bUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszFichierElement, const wchar_t* pszNom,
                              int nGenre, long long llId, const wchar_t* pszGUIDAnalyse, int nVersion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xUpdateElement(pszConnexion, pszFichierElement, pszNom, static_cast<u32>(nGenre),
                                    static_cast<u64>(llId), pszGUIDAnalyse, static_cast<u32>(nVersion));
    return true;
  });
}

bool CContext::bHUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre,
                               unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xUpdateElement(pszConnexion, pszElement, static_cast<u32>(nGenre), nOptions);
    return true;
  });
}

bool CContext::bHSupprimeElement(const wchar_t* pszConnexion, const wchar_t* pszElement, int nGenre) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xDeleteElement(pszConnexion, pszElement, static_cast<u32>(nGenre));
    return true;
  });
}

bool CContext::bHListeTache(wchar_t** ppszListe, const wchar_t* pszConnexion) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    wchar_t* psz = nullptr;
    m_clTableManager.xHListeTache(&psz, pszConnexion);
    wchar_t* pszDonne = __s_pszTexteDonne(psz);
    if (ppszListe != nullptr)
      *ppszListe = pszDonne;
    else
      FreeMemory(pszDonne);
    return true;
  });
}

bool CContext::bHSupprimeTache(const wchar_t* pszConnexion, int nId) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHSupprimeTache(pszConnexion, static_cast<u32>(nId));
    return true;
  });
}

bool CContext::bHActiveTache(signed char* pbEtat, const wchar_t* pszConnexion, int nId, bool bEtat, bool bQuestion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    u32 nValeur = bEtat ? 1u : 0u;
    const bool b = m_clTableManager.xbHActiveTache(pszConnexion, static_cast<u32>(nId), &nValeur, bQuestion ? 1u : 0u);
    if (pbEtat != nullptr) *pbEtat = static_cast<signed char>(b ? 1 : 0);
    return true;
  });
}

bool CContext::bHModifieTache(const wchar_t* pszConnexion, int nId, CKLTask* pclTache) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // No task: a bad parameter, before the server is asked, as for the
    // other objects of a schedule.
    if (pclTache == nullptr) xThrowError(kCTXES_SOURCE, 1901, kCTXES_ERREUR_PARAMETRE);
    m_clTableManager.xHModifieTache(pszConnexion, static_cast<u32>(nId), *pclTache);
    return true;
  });
}

bool CContext::bHInfoTache(const wchar_t* pszConnexion, int nId, CKLTask** ppclTache) {
  if (ppclTache != nullptr) *ppclTache = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (ppclTache == nullptr) xThrowError(kCTXES_SOURCE, 1902, kQB_ERREUR_GPF);
    // The caller holds the task's one reference before the request, even
    // when it fails; an attempt run again gives back the one before.
    if (*ppclTache != nullptr) {
      (*ppclTache)->dwRelease();
      *ppclTache = nullptr;
    }
    *ppclTache = CKLTask::s_pclCreeObjet(nullptr, nullptr);
    if (*ppclTache == nullptr) throw std::bad_alloc();
    // Its parameter array comes from the machine; without one a reply with
    // parameters is refused as damage when read.
    _CXErrorModule7 clErreur;
    if (IVM* piVM = piGetVM(); piVM != nullptr && !(*ppclTache)->bInit(piVM, &clErreur)) throw clErreur;
    m_clTableManager.xHInfoTache(pszConnexion, static_cast<u32>(nId), *ppclTache);
    return true;
  });
}

}  // namespace vj
