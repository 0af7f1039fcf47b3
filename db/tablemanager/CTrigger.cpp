#include "db/tablemanager/CTrigger.h"

#include "include/IAppelMethode.h"

namespace vj {

CTrigger::CTrigger(unsigned int nId, ePOSITION ePosition, IAppelMethode* piProcedure, const wchar_t* pszNom)
    : m_nId(nId), m_ePosition(ePosition), m_piProcedure(piProcedure), m_sNom(pszNom != nullptr ? pszNom : L"") {
  if (m_piProcedure != nullptr) m_piProcedure->vAddRef();
}

CTrigger::CTrigger(const CTrigger& cl)
    : CVJUnknown(cl), m_nId(cl.m_nId), m_ePosition(cl.m_ePosition), m_piProcedure(cl.m_piProcedure), m_sNom(cl.m_sNom) {
  if (m_piProcedure != nullptr) m_piProcedure->vAddRef();
}

CTrigger::~CTrigger() {
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
}

}  // namespace vj
