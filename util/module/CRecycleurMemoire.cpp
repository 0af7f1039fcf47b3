#include "util/module/CRecycleurMemoire.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace vj {

CRecycleurMemoire* CRecycleurMemoire::ms_pclListeRecycleur = nullptr;

namespace {

std::mutex& MutexRecycleurs() {
  static std::mutex m;
  return m;
}

}  // namespace

CRecycleurMemoire::CRecycleurMemoire(std::size_t nTailleBloc, std::size_t nMaxLibres)
    : m_nTailleBloc(nTailleBloc < sizeof(void*) ? sizeof(void*) : nTailleBloc), m_nMaxLibres(nMaxLibres) {
  std::lock_guard<std::mutex> verrou(MutexRecycleurs());
  m_pclSuivant = ms_pclListeRecycleur;
  ms_pclListeRecycleur = this;
}

CRecycleurMemoire::~CRecycleurMemoire() {
  std::lock_guard<std::mutex> verrou(MutexRecycleurs());
  __Vide();
  for (CRecycleurMemoire** pp = &ms_pclListeRecycleur; *pp != nullptr; pp = &(*pp)->m_pclSuivant) {
    if (*pp == this) {
      *pp = m_pclSuivant;
      break;
    }
  }
}

void* CRecycleurMemoire::pAlloue() {
  if (m_nNbLibresVu.load(std::memory_order_relaxed) != 0) {
    std::lock_guard<std::mutex> verrou(MutexRecycleurs());
    if (m_pLibres != nullptr) {
      void* p = m_pLibres;
      m_pLibres = *static_cast<void**>(p);
      m_nNbLibresVu.store(--m_nNbLibres, std::memory_order_relaxed);
      return p;
    }
  }
  return std::malloc(m_nTailleBloc);
}

void* CRecycleurMemoire::pAlloueOuLance() {
  void* p = pAlloue();
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CRecycleurMemoire::Libere(void* pBloc) {
  if (pBloc == nullptr) return;
  if (m_nNbLibresVu.load(std::memory_order_relaxed) < m_nMaxLibres) {
    std::lock_guard<std::mutex> verrou(MutexRecycleurs());
    if (m_nNbLibres < m_nMaxLibres) {
      *static_cast<void**>(pBloc) = m_pLibres;
      m_pLibres = pBloc;
      m_nNbLibresVu.store(++m_nNbLibres, std::memory_order_relaxed);
      return;
    }
  }
  std::free(pBloc);
}

std::size_t CRecycleurMemoire::nGetNbLibres() const {
  std::lock_guard<std::mutex> verrou(MutexRecycleurs());
  return m_nNbLibres;
}

void CRecycleurMemoire::__Vide() {
  while (m_pLibres != nullptr) {
    void* p = m_pLibres;
    m_pLibres = *static_cast<void**>(p);
    std::free(p);
  }
  m_nNbLibres = 0;
  m_nNbLibresVu.store(0, std::memory_order_relaxed);
}

void CRecycleurMemoire::s_VideTout() {
  std::lock_guard<std::mutex> verrou(MutexRecycleurs());
  for (CRecycleurMemoire* pcl = ms_pclListeRecycleur; pcl != nullptr; pcl = pcl->m_pclSuivant) pcl->__Vide();
}

}  // namespace vj
