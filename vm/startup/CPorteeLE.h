// CMainVM::CPorteeLE: the embedding lock held and the host's external-caller
// context pushed for the time of one entry's work (the entries of the
// embedding interface, CMainVMEmbarque*.cpp).
#pragma once

#include <mutex>

#include "vm/startup/CMainVM.h"

namespace vj {

// The lock and the pushed context of one entry's work.
class CMainVM::CPorteeLE {
 public:
  CPorteeLE(CMainVM* pclMain, CContexteExterne* pcl) : m_pclMain(pclMain), m_verrou(pclMain->m_mtxLE) {
    m_pclMain->__bEmpileContexteExterne(pcl);
  }
  ~CPorteeLE() { m_pclMain->__DepileContexteExterne(); }
  CPorteeLE(const CPorteeLE&) = delete;
  CPorteeLE& operator=(const CPorteeLE&) = delete;

 private:
  CMainVM* m_pclMain;
  std::lock_guard<std::recursive_mutex> m_verrou;
};

}  // namespace vj
