#include "util/module/CKLLibrary.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "include/IInformationComposante.h"
#include "include/IVM.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/strings/CXYString.h"

namespace vj {

HINSTANCE__* CKLLibrary::m_ghInstance = nullptr;

namespace {

unsigned long nThreadCourant() { return static_cast<unsigned long>(pthread_self()); }

// Action of the machine's dwActionGenerique that describes the running treatment.
constexpr unsigned int kACTION_TRAITEMENT_COURANT = 13;
constexpr unsigned long kITEM_LIBELLE = 1;
constexpr unsigned long kITEM_NOM = 2;
constexpr unsigned long kITEM_LIGNE = 3;

// Action of our own dwActionGenerique that hands the object to another thread.
constexpr unsigned int kACTION_THREAD_PROPRIETAIRE = 1;

}  // namespace

// What a thread other than the creator keeps of one library object: its
// current call and its own error object (one reference held).
struct STParThread {
  u64 nSerie = 0;
  STKLAppel* pstAppel = nullptr;
  CXError* pclErreur = nullptr;
};

namespace {

std::atomic<u64> gnSerie{1};

// The objects alive, by number: a thread forgets the slots of dead objects
// when it makes a new one, so that a long-lived thread does not pile them up.
std::mutex& mtxVivants() {
  static std::mutex mtx;
  return mtx;
}
std::unordered_set<u64>& tabVivants() {
  static std::unordered_set<u64> tab;
  return tab;
}

struct CSlotsThread {
  std::vector<STParThread> tab;
  CSlotsThread() = default;
  CSlotsThread(const CSlotsThread&) = delete;
  CSlotsThread& operator=(const CSlotsThread&) = delete;
  ~CSlotsThread() {
    for (STParThread& st : tab) {
      if (st.pclErreur != nullptr) st.pclErreur->dwRelease();
    }
  }
};
thread_local CSlotsThread gtlsSlots;

}  // namespace

STParThread* CKLLibrary::__pstParThreadAutre(bool bCree) const {
  std::vector<STParThread>& tab = gtlsSlots.tab;
  for (STParThread& st : tab) {
    if (st.nSerie == m_nSerie) return &st;
  }
  if (!bCree) return nullptr;
  {
    std::lock_guard<std::mutex> verrou(mtxVivants());
    const std::unordered_set<u64>& tabV = tabVivants();
    std::erase_if(tab, [&](STParThread& st) {
      if (tabV.count(st.nSerie) != 0) return false;
      if (st.pclErreur != nullptr) st.pclErreur->dwRelease();
      return true;
    });
  }
  STParThread st;
  st.nSerie = m_nSerie;
  st.pclErreur = new CXError(m_pstModule);
  st.pclErreur->dwAddRef();
  tab.push_back(st);
  return &tab.back();
}

CXError* CKLLibrary::pclGetError() {
  STParThread* pst = __pstParThread(true);
  return pst != nullptr ? pst->pclErreur : m_pclErreur;
}

STKLAppel* CKLLibrary::pstGetAppelCourant() const {
  if (std::this_thread::get_id() == m_idCreateur) return m_pstAppel;
  const STParThread* pst = __pstParThread(false);
  return pst != nullptr ? pst->pstAppel : nullptr;
}

CKLLibrary::CKLLibrary(const _stMyModuleInfo* pstModule)
    : m_nThreadProprietaire(nThreadCourant()),
      m_pstModule(pstModule != nullptr ? pstModule : CModuleCourant::pstGetModuleInfo()) {
  m_pclErreur = new CXError(m_pstModule);
  m_pclErreur->dwAddRef();
  m_idCreateur = std::this_thread::get_id();
  m_nSerie = gnSerie.fetch_add(1);
  std::lock_guard<std::mutex> verrou(mtxVivants());
  tabVivants().insert(m_nSerie);
}

CKLLibrary::~CKLLibrary() {
  {
    std::lock_guard<std::mutex> verrou(mtxVivants());
    tabVivants().erase(m_nSerie);
  }
  if (m_pclErreur != nullptr) m_pclErreur->dwRelease();
}

int CKLLibrary::nGetDllNum() { return m_pstModule != nullptr ? static_cast<int>(m_pstModule->nModule) : 0; }

int CKLLibrary::Release() {
  delete this;
  return 0;
}

unsigned long CKLLibrary::dwActionGenerique(unsigned int nAction, unsigned long nValeur) {
  if (nAction != kACTION_THREAD_PROPRIETAIRE) return 0;
  m_nThreadProprietaire = nValeur;
  return 1;
}

void* CKLLibrary::InfoComposante_OBSOLETE(unsigned int nCode, unsigned long nIndice) {
  if (m_pstModule == nullptr || m_pstModule->pfnInfoComposante == nullptr) return nullptr;
  return m_pstModule->pfnInfoComposante(nCode, static_cast<int>(nIndice));
}

STKLAppel* CKLLibrary::ChangeContexteAppel(STKLAppel* pstAppel) {
  STKLAppel* pstAvant = nullptr;
  STParThread* pst = __pstParThread(true);
  if (pst == nullptr) {
    pstAvant = m_pstAppel;
    m_pstAppel = pstAppel;
  } else {
    pstAvant = pst->pstAppel;
    pst->pstAppel = pstAppel;
  }
  // Every calling thread writes it: an atomic store (the word is naturally
  // aligned), so that concurrent calls do not race on it.
  std::atomic_ref<unsigned long>(m_nThreadAppel).store(nThreadCourant(), std::memory_order_relaxed);
  return pstAvant;
}

void* CKLLibrary::pRecupereAdresseVariable(STKLAppel* pstAppel) {
  if (pstAppel == nullptr) return nullptr;
  STKLAppel* pstAvant = ChangeContexteAppel(pstAppel);
  void* p = pGetVariableAdresse(pstAppel->nVariable);
  ChangeContexteAppel(pstAvant);
  return p;
}

bool CKLLibrary::bSignaleEcritureVariable(STKLAppel* pstAppel) {
  if (pstAppel == nullptr) return false;
  STKLAppel* pstAvant = ChangeContexteAppel(pstAppel);
  EcritVariable(pstAppel->nVariable, pstAppel->nSecond);
  ChangeContexteAppel(pstAvant);
  return pclGetError()->eGetErrorLevel() == CXError::ERRORLEVEL_NONE;
}

void CKLLibrary::RAZError() { pclGetError()->RAZ(); }

void CKLLibrary::RaiseErrorCopy(const CXError* pclErreur) {
  CXError* pclMienne = pclGetError();
  if (pclErreur == nullptr) {
    pclMienne->RAZ();
    return;
  }
  pclMienne->Copy(pclErreur);
}

void CKLLibrary::RaiseError(CXError* pclErreur) {
  CXError* pclMienne = pclGetError();
  if (pclErreur == nullptr) {
    pclMienne->RAZ();
    return;
  }
  pclMienne->LightCopy(pclErreur);
}

void CKLLibrary::__RaiseErrorSignature(const _stMyModuleInfo* pstModule, unsigned int n, const char* pszSignature,
                                       ...) {
  va_list args;
  va_start(args, pszSignature);
  pclGetError()->SetUserErrorListSignature(pstModule, n, pszSignature, args);
  va_end(args);
}

unsigned long CKLLibrary::__dwActionTraitement(IVM* piVM, unsigned long nItem) const {
  const STKLAppel* pstAppel = pstGetAppelCourant();
  IVM* pi = pstAppel != nullptr && pstAppel->piVM != nullptr ? pstAppel->piVM : piVM;
  if (pi == nullptr) return 0;
  return pi->dwActionGenerique(kACTION_TRAITEMENT_COURANT, nItem);
}

const wchar_t* CKLLibrary::pszGetLibelleTraitementCourant(IVM* piVM) {
  return reinterpret_cast<const wchar_t*>(__dwActionTraitement(piVM, kITEM_LIBELLE));
}

const wchar_t* CKLLibrary::pszGetNomTraitementCourant(IVM* piVM) {
  return reinterpret_cast<const wchar_t*>(__dwActionTraitement(piVM, kITEM_NOM));
}

int CKLLibrary::nGetLigneTraitementCourant(IVM* piVM) {
  return static_cast<int>(__dwActionTraitement(piVM, kITEM_LIGNE));
}

bool CKLLibrary::bInit(HINSTANCE__* hInstance) {
  m_ghInstance = hInstance;
  return true;
}

void CKLLibrary::__s_GetNomEntree(CXYString<wchar_t>& sNom, const void* pstEntree, eENTREE eEntree) {
  IInformationComposante* pi = CInformationDLL::ms_piInformationComposante;
  const wchar_t* psz = nullptr;
  if (pstEntree != nullptr && pi != nullptr) {
    switch (eEntree) {
      case eENTREE_FONCTION:
        psz = pi->vpszGetNomFonction(static_cast<const STKLFonction*>(pstEntree), ELANGUEKL_DEFAUT);
        break;
      case eENTREE_CONSTANTE:
        psz = pi->vpszGetNomConstante(static_cast<const STKLConstante*>(pstEntree), ELANGUEKL_DEFAUT);
        break;
      case eENTREE_PROPRIETE:
        psz = pi->vpszGetNomPropriete(static_cast<const STKLPropriete*>(pstEntree), ELANGUEKL_DEFAUT);
        break;
    }
  }
  if (psz == nullptr) {
    sNom.Vide();
    return;
  }
  sNom.nAffecteConversion(psz, -1);
}

}  // namespace vj
