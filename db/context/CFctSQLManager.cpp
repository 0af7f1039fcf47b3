#include "db/context/CFctSQLManager.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The entry points of the ODBC library that the manager calls, found once
// for the process. The library stays loaded until the process ends.
using FCTSQLAllocHandle = short (*)(short nType, void* hEntree, void** phSortie);
using FCTSQLSetEnvAttr = short (*)(void* hEnvironnement, int nAttribut, void* pValeur, int nLongueur);
using FCTSQLFreeHandle = short (*)(short nType, void* h);

constexpr short kFSQL_HANDLE_ENV = 1;
constexpr int kFSQL_ATTR_ODBC_VERSION = 200;
constexpr long kFSQL_OV_ODBC3 = 3;
constexpr int kFSQL_IS_INTEGER = -6;

struct STFSQLBibliotheque {
  std::mutex mutex;
  std::string sNom = "libodbc.so.2";
  void* hBibliotheque = nullptr;
  FCTSQLAllocHandle pfnAlloc = nullptr;
  FCTSQLSetEnvAttr pfnSetEnvAttr = nullptr;
  FCTSQLFreeHandle pfnFree = nullptr;
};

STFSQLBibliotheque& FSQL_stBibliotheque() {
  static STFSQLBibliotheque st;
  return st;
}

// The library loaded with its three entry points; false when it cannot be.
// REQUIRES: the library's mutex held.
bool FSQL_bCharge(STFSQLBibliotheque& st) {
  if (st.pfnAlloc != nullptr) return true;
  if (st.hBibliotheque == nullptr) st.hBibliotheque = dlopen(st.sNom.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (st.hBibliotheque == nullptr) return false;
  auto pfnAlloc = reinterpret_cast<FCTSQLAllocHandle>(dlsym(st.hBibliotheque, "SQLAllocHandle"));
  auto pfnSet = reinterpret_cast<FCTSQLSetEnvAttr>(dlsym(st.hBibliotheque, "SQLSetEnvAttr"));
  auto pfnFree = reinterpret_cast<FCTSQLFreeHandle>(dlsym(st.hBibliotheque, "SQLFreeHandle"));
  if (pfnAlloc == nullptr || pfnSet == nullptr || pfnFree == nullptr) return false;
  st.pfnSetEnvAttr = pfnSet;
  st.pfnFree = pfnFree;
  st.pfnAlloc = pfnAlloc;
  return true;
}

}  // namespace

void _STVARSQLXX_55::Reset() {
  nEnDehors = 0;
  sTypeBase.Vide();
  nConnexion = 0;
  nLigneCourante = 0;
  sCodeErreur.Vide();
  sMessageErreur.Vide();
  nNbColonnes = 0;
  nNbLignes = 0;
  nRequete = 0;
  nLignesEnAttente = 0;
  tabTitres.Supprime(0, tabTitres.nGetNbElements());
}

void _STVARSQLXX_55::xCopie(const _STVARSQLXX_55& st) {
  if (this == &st) return;
  nEnDehors = st.nEnDehors;
  sTypeBase = st.sTypeBase;
  nConnexion = st.nConnexion;
  nLigneCourante = st.nLigneCourante;
  sCodeErreur = st.sCodeErreur;
  sMessageErreur = st.sMessageErreur;
  nNbColonnes = st.nNbColonnes;
  nNbLignes = st.nNbLignes;
  nRequete = st.nRequete;
  nLignesEnAttente = st.nLignesEnAttente;
  tabTitres.Supprime(0, tabTitres.nGetNbElements());
  for (int i = 0; i < st.tabTitres.nGetNbElements(); ++i) tabTitres.xAjoute(st.tabTitres[i]);
}

void CFctSQLManager::FermeSQLManager() {
  if (m_hEnvironnement == nullptr) return;
  STFSQLBibliotheque& st = FSQL_stBibliotheque();
  FCTSQLFreeHandle pfnFree = nullptr;
  {
    std::lock_guard<std::mutex> verrou(st.mutex);
    pfnFree = st.pfnFree;
  }
  if (pfnFree != nullptr) pfnFree(kFSQL_HANDLE_ENV, m_hEnvironnement);
  m_hEnvironnement = nullptr;
}

void* CFctSQLManager::hChargeHandleODBC() {
  if (m_hEnvironnement != nullptr) return m_hEnvironnement;
  STFSQLBibliotheque& st = FSQL_stBibliotheque();
  std::unique_lock<std::mutex> verrou(st.mutex);
  if (!FSQL_bCharge(st)) return nullptr;
  const FCTSQLAllocHandle pfnAlloc = st.pfnAlloc;
  const FCTSQLSetEnvAttr pfnSet = st.pfnSetEnvAttr;
  const FCTSQLFreeHandle pfnFree = st.pfnFree;
  verrou.unlock();
  void* h = nullptr;
  // 0 and 1: success, with or without information.
  if (pfnAlloc(kFSQL_HANDLE_ENV, nullptr, &h) > 1 || h == nullptr) return nullptr;
  if (pfnSet(h, kFSQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(kFSQL_OV_ODBC3), kFSQL_IS_INTEGER) > 1) {
    pfnFree(kFSQL_HANDLE_ENV, h);
    return nullptr;
  }
  m_hEnvironnement = h;
  return h;
}

void CFctSQLManager::vxCopyContext(CContext* pclContexte, const CFctSQLManager* pclSource,
                                   CHashTableBounce* pclCopies, ICopyContextInfo* /*piInfo*/,
                                   unsigned int /*nOptions*/) {
  m_pclContexte = pclContexte;
  if (pclSource == nullptr || pclCopies == nullptr) return;
  if (!pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CFctSQLManager*>(pclSource), this);
}

void CFctSQLManager::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* /*pclInfo*/,
                                        bool bDejaEnregistre) {
  if (bDejaEnregistre || pclCopies == nullptr) return;
  if (!pclCopies->bGetElement(this, nullptr, nullptr)) pclCopies->xAddElement(this, this);
}

void CFctSQLManager::__SetNomBibliothequeODBC(const char* pszNom) {
  STFSQLBibliotheque& st = FSQL_stBibliotheque();
  std::lock_guard<std::mutex> verrou(st.mutex);
  st.sNom = pszNom != nullptr ? pszNom : "";
  // The next load looks for that file; one loaded before stays loaded.
  // (the release of the environments made so far stays its own).
  st.hBibliotheque = nullptr;
  st.pfnAlloc = nullptr;
  st.pfnSetEnvAttr = nullptr;
}

}  // namespace vj
