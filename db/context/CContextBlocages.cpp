// The lock functions of the engine context: locking and unlocking a file or
// a record, the locking mode and method of a file or of every file, the
// prohibition of modifications by others, and the freeing of crossed-out
// records. The locks themselves are the table's (byte ranges of the data
// file, shared with other processes); the context checks the options and
// chooses the lock type.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXBLQ_SOURCE_OPTIONS = 4;
constexpr unsigned int kCTXBLQ_OPTIONS = 33;
constexpr unsigned int kCTXBLQ_MODE = 1;
constexpr unsigned int kCTXBLQ_SOURCE_NUMERO = 3;
constexpr unsigned int kCTXBLQ_NUMERO = 13;
constexpr unsigned int kCTXBLQ_SOURCE_ACCES = 30;
// The access kind of a table on a database server.
constexpr int kCTXBLQ_ACCES_SERVEUR = 19;
// The locks an unlocked file gives up: the user locks of the access, its
// description kept while a transaction still holds it.
constexpr int kCTXBLQ_SUPPRESSION_VERROUS = 5;

}  // namespace

u32 CContext::xnOptionsBlocage(u32 nOptions) {
  if ((nOptions & kOPTION_DEFAUT) != 0)
    nOptions = (nOptions & ~(kOPTION_DEFAUT | kOPTION_BLOCAGE_ECRITURE)) | kOPTION_BLOCAGE_ECRITURE;
  if ((nOptions & ~kOPTIONS_BLOCAGE) != 0) xThrowError(kCTXBLQ_SOURCE_OPTIONS, kCTXBLQ_OPTIONS, 72302u);
  return nOptions;
}

int CContext::s_eTypeBlocage(u32 nOptions) {
  if ((nOptions & kOPTION_SANS_BLOCAGE) != 0) return kBLOCAGE_AUCUN;
  if ((nOptions & kOPTION_BLOCAGE_ECRITURE) != 0) return kBLOCAGE_ECRITURE;
  if ((nOptions & kOPTION_BLOCAGE_LECTURE_ECRITURE) != 0) return kBLOCAGE_LECTURE_ECRITURE;
  return 0;
}

CTableAccess* CContext::__xpclTableAccessBlocage(CDataAccess* pclAcces) {
  CTableAccess* pcl = pclAcces->vpclCastToTableAccess();
  // Only the table accesses lock their files so far (not a server's).
  if (pcl == nullptr) xThrowError(kCTXBLQ_SOURCE_ACCES, 1, kQB_ERREUR_GPF);
  return pcl;
}

void CContext::__xSurNumeroCourant(const STAppel& st, i64* pnNumero, void (*pfn)(CTableAccess*, i64, int),
                                   int eType) {
  CTableAccess* pclTable = __xpclTableAccessBlocage(st.pclAcces);
  try {
    pfn(pclTable, *pnNumero, eType);
  } catch (...) {
    // A retry the assistance asks for works on the record that was
    // current at the failure, not on whatever record 0 designates then.
    if (*pnNumero == 0 && m_clTableManager.bDataAccessValide(st.pclAcces)) {
      const CRecord* pclCourant = st.pclAcces->vpclGetCurrentRecord();
      const i64 nCourant = pclCourant != nullptr ? pclCourant->vllGetRecnum() : -1;
      if (nCourant != -1) *pnNumero = nCourant;
    }
    throw;
  }
}

bool CContext::bHBloqueFichier(const wchar_t* pszFichier, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    const int eType = s_eTypeBlocage(xnOptionsBlocage(nOptions));
    (void)__xpclTableAccessBlocage(xpclAccesAppel(stAppel, eOPENTIME_LECTURE))->xeHBloqueFichier(eType, 0);
    return true;
  });
}

bool CContext::bHBloqueNumEnr(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  i64 nNumero = llNumero;
  return bOperation(st, [&](STAppel& stAppel) {
    const int eType = s_eTypeBlocage(xnOptionsBlocage(nOptions));
    if (nNumero < 0)
      xThrowError(kCTXBLQ_SOURCE_NUMERO, kCTXBLQ_NUMERO, 72304u, std::to_wstring(nNumero).c_str());
    (void)xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    __xSurNumeroCourant(
        stAppel, &nNumero, [](CTableAccess* pcl, i64 n, int e) { pcl->xHBloqueNumEnr(n, e); }, eType);
    return true;
  });
}

bool CContext::bHDebloqueFichier(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    // A server's access would unlock and drop its locks in one request.
    if (pclAcces->eGetAccessType() == kCTXBLQ_ACCES_SERVEUR) xThrowError(kCTXBLQ_SOURCE_ACCES, 2, kQB_ERREUR_GPF);
    CTableAccess* pclTable = __xpclTableAccessBlocage(pclAcces);
    pclTable->xHDebloqueFichier(0);
    pclTable->xDeleteAllLocks(kCTXBLQ_SUPPRESSION_VERROUS);
    return true;
  });
}

bool CContext::bHDebloqueNumEnr(const wchar_t* pszFichier, long long llNumero) {
  STAppel st;
  st.pszTable = pszFichier;
  i64 nNumero = llNumero;
  return bOperation(st, [&](STAppel& stAppel) {
    (void)xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    __xSurNumeroCourant(
        stAppel, &nNumero, [](CTableAccess* pcl, i64 n, int) { pcl->xHDebloqueNumEnr(n); }, 0);
    return true;
  });
}

bool CContext::bHMode(int* pnPrecedent, const wchar_t* pszFichier, int nMode, int nMethode) {
  if (pnPrecedent != nullptr) *pnPrecedent = kMODE_MULTI;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if ((nMode != kMODE_MONO && nMode != kMODE_MULTI) || (nMethode != kMETHODE_DIRECTE && nMethode != kMETHODE_TOUR))
      xThrowError(kCTXBLQ_SOURCE_OPTIONS, kCTXBLQ_MODE, 72302u);
    const int ePrecedent = m_clTableManager.xeSetHMode(pszFichier, nMode, nMethode);
    if (pnPrecedent != nullptr) *pnPrecedent = ePrecedent;
    return true;
  });
}

bool CContext::bHInterditModif(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    // A server table's ban is the server's.
    if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr) {
      pclServeur->xHInterditModif();
      return true;
    }
    __xpclTableAccessBlocage(pclAcces)->xHInterditModif();
    return true;
  });
}

bool CContext::bHFinInterditModif(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // Found outside the call's record: the last used access stays as it
    // was.
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_LECTURE, 1, nullptr, 1, 0, true);
    if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr) {
      pclServeur->xHFinInterditModif();
      return true;
    }
    __xpclTableAccessBlocage(pclAcces)->xHFinInterditModif();
    return true;
  });
}

bool CContext::bHLibere(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    __xpclTableAccessBlocage(xpclAccesAppel(stAppel, eOPENTIME_LECTURE))->xHLibere();
    return true;
  });
}

}  // namespace vj
