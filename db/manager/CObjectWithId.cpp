/*
 * Forwards the registration, lookup and removal of object ids to the running engine manager. Id 0
 * stands for no object throughout: it is what registration gives without a manager, its lookup
 * gives null and its removal does nothing.
 */
#include "db/manager/CObjectWithId.h"

#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"

namespace vj {

namespace {

void* pObjetDeIdManager(unsigned int nId, unsigned char byKind) {
  if (gpclQBManager == nullptr) {
    if (nId == 0) return nullptr;
    // The same error number as the registry's own for an unknown id, so callers handle one case.
    throw _CXErrorModule7(72357u);
  }
  return gpclQBManager->xpGetObjectFromId(nId, byKind);
}

void RetireIdManager(unsigned int nId) {
  if (nId != 0 && gpclQBManager != nullptr) gpclQBManager->RemoveId(nId);
}

}  // namespace

CObjectWithId::~CObjectWithId() { RetireIdManager(m_nId); }

void CObjectWithId::RetireId() {
  RetireIdManager(m_nId);
  // With 0 the destructor removes nothing more, and dwGetIdFromObject registers the object anew.
  m_nId = 0;
}

CAutoObjectId::CAutoObjectId(const void* pObjet, CObjectWithId::eObjectWithIdType eType)
    : m_nId(gpclQBManager != nullptr ? gpclQBManager->dwGetIdFromObject(pObjet, eType) : 0) {}

CAutoObjectId::~CAutoObjectId() { RetireIdManager(m_nId); }

unsigned int CDiskFileWithId::dwGetIdFromObject() {
  // The registry keeps the address as an untyped pointer. It is taken from a CDiskFileWithId here
  // and must be cast back to that same type, because the class has two bases.
  if (m_nId == 0 && gpclQBManager != nullptr) m_nId = gpclQBManager->dwGetIdFromObject(this, eDISK_FILE);
  return m_nId;
}

CDiskFileWithId* xpclGetObjectFromIdCDiskFileWithId(unsigned int nId) {
  return static_cast<CDiskFileWithId*>(pObjetDeIdManager(nId, CObjectWithId::eDISK_FILE));
}

void* xpGetObjectFromIdOfKind(unsigned int nId, CObjectWithId::eObjectWithIdType eType) {
  return pObjetDeIdManager(nId, eType);
}

unsigned int dwGetIdOfObject(const void* pObjet, CObjectWithId::eObjectWithIdType eType) {
  return gpclQBManager != nullptr ? gpclQBManager->dwGetIdFromObject(pObjet, eType) : 0;
}

ISQLFilter* xpclGetObjectFromIdISQLFilter(unsigned int nId) {
  return static_cast<ISQLFilter*>(pObjetDeIdManager(nId, CObjectWithId::eFILTRE_SQL));
}

}  // namespace vj
