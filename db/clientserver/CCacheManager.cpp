#include "db/clientserver/CCacheManager.h"

namespace vj {

CCacheManager* gpclCacheManager = nullptr;

void CCacheManager::SetHNbEssais(int eKind, int nEssais) {
  if (eKind == kESSAIS_BLOCAGE)
    m_nEssaisBlocage.store(nEssais);
  else if (eKind == kESSAIS_LECTURE)
    m_nEssaisLecture.store(nEssais);
  else
    return;
  m_nNbChangements.fetch_add(1);
}

int CCacheManager::nGetHNbEssais(int eKind) const {
  return eKind == kESSAIS_LECTURE ? m_nEssaisLecture.load() : m_nEssaisBlocage.load();
}

}  // namespace vj
