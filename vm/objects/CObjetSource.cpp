#include "vm/objects/CObjetSource.h"

#include "include/IGlobalFactory.h"
#include "vm/objects/CLiaisonSource.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

void CObjetSource::__LibereLiaison() {
  ILiaisonSource* pi = m_piLiaison;
  m_piLiaison = nullptr;
  if (pi == nullptr) return;
  // The machine's link holds a reference on this source, which is ending:
  // the link's end must not call it back.
  if (CLiaisonSource* pcl = pi->vpclGetCLiaisonSource()) pcl->OublieSource();
  pi->vRelease();
}

ILiaisonSource* CObjetSource::_piCreeLiaisonSource() {
  if (m_piLiaison == nullptr) {
    if (IGlobalFactory* pi = CInformationDLL::ms_piGlobalFactory) m_piLiaison = pi->vpiCreeLiaisonSource(this);
  }
  return m_piLiaison;
}

ILiaisonSource* CObjetSource::vpiGetILiaisonSource() {
  ILiaisonSource* pi = _piCreeLiaisonSource();
  if (pi != nullptr) pi->vAddRef();
  return pi;
}

void CObjetSource::SupprimeLiaison() {
  ILiaisonSource* pi = m_piLiaison;
  if (pi == nullptr) return;
  m_piLiaison = nullptr;
  pi->vSupprimeLiaison();
  pi->vRelease();
}

}  // namespace vj
