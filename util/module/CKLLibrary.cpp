#include "util/module/CKLLibrary.h"

#include <pthread.h>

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

CKLLibrary::CKLLibrary(const _stMyModuleInfo* pstModule)
    : m_nThreadProprietaire(nThreadCourant()),
      m_pstModule(pstModule != nullptr ? pstModule : CModuleCourant::pstGetModuleInfo()) {
  m_pclErreur = new CXError(m_pstModule);
  m_pclErreur->dwAddRef();
}

CKLLibrary::~CKLLibrary() {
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
  STKLAppel* pstAvant = m_pstAppel;
  m_pstAppel = pstAppel;
  m_nThreadAppel = nThreadCourant();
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
  return m_pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE;
}

void CKLLibrary::RAZError() { m_pclErreur->RAZ(); }

void CKLLibrary::RaiseErrorCopy(const CXError* pclErreur) {
  if (pclErreur == nullptr) {
    m_pclErreur->RAZ();
    return;
  }
  m_pclErreur->Copy(pclErreur);
}

void CKLLibrary::RaiseError(CXError* pclErreur) {
  if (pclErreur == nullptr) {
    m_pclErreur->RAZ();
    return;
  }
  m_pclErreur->LightCopy(pclErreur);
}

void CKLLibrary::RaiseError(const _stMyModuleInfo* pstModule, unsigned int n, ...) {
  va_list args;
  va_start(args, n);
  m_pclErreur->SetUserErrorList(pstModule, n, args);
  va_end(args);
}

unsigned long CKLLibrary::__dwActionTraitement(IVM* piVM, unsigned long nItem) const {
  IVM* pi = m_pstAppel != nullptr && m_pstAppel->piVM != nullptr ? m_pstAppel->piVM : piVM;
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
