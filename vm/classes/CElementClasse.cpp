/*
 * Keeps the reference count of the lookup answers in a plain integer changed through
 * std::atomic_ref, and takes each answer's standard name from the description it points to.
 * Descriptions are borrowed and not released here.
 */
#include "vm/classes/CElementClasse.h"

#include <atomic>

#include "vm/classes/CClassElem.h"
#include "vm/classes/CInfoPropriete.h"

namespace vj {

void CElementClasse::AddRef() noexcept { std::atomic_ref<i32>(m_nRef).fetch_add(1, std::memory_order_relaxed); }

void CElementClasse::Release() noexcept {
  // fetch_sub returns the count before the decrement, so 1 means the last reference has gone.
  // Acquire-release ordering makes other threads' earlier writes visible before the delete.
  if (std::atomic_ref<i32>(m_nRef).fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

i32 CElementClasse::nGetCompteur() const noexcept {
  // The cast only gives atomic_ref the non-const object it needs; the load changes nothing.
  return std::atomic_ref<i32>(const_cast<i32&>(m_nRef)).load(std::memory_order_acquire);
}

const wchar_t* CMembreClasseStatique::vpszGetNomStandard() const {
  return m_pclMembre != nullptr ? m_pclMembre->clNomStandard.pszGet() : L"";
}

CMembreClasseAssociation::~CMembreClasseAssociation() {
  if (m_pclElement != nullptr) m_pclElement->Release();
}

const wchar_t* CMembreClasseAssociation::vpszGetNomStandard() const {
  return m_pclElement != nullptr ? m_pclElement->vpszGetNomStandard() : L"";
}

const wchar_t* CProprieteClasseStatique::vpszGetNomStandard() const {
  return m_pclPropriete != nullptr ? m_pclPropriete->clNomStandard.pszGet() : L"";
}

CMethodeClasseStatique::CMethodeClasseStatique(CInfoMethode* pclMethode) noexcept : m_pclMethode(pclMethode) {
  if (pclMethode != nullptr) {
    m_stAppel.bGlobale = pclMethode->bGlobal();
    m_stAppel.nIdElement = pclMethode->nIdCode;
    m_stAppel.nTraitement = pclMethode->nGenreCode;
  }
}

const wchar_t* CMethodeClasseStatique::vpszGetNomStandard() const {
  return m_pclMethode != nullptr ? m_pclMethode->clNomStandard.pszGet() : L"";
}

}  // namespace vj
