#include "db/tablemanager/CTrigger.h"

#include <memory>

#include "include/IAppelMethode.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CTrigger::CTrigger(unsigned int nId, ePOSITION ePosition, IAppelMethode* piProcedure, const wchar_t* pszNom)
    : m_nId(nId), m_ePosition(ePosition), m_piProcedure(piProcedure), m_sNom(pszNom != nullptr ? pszNom : L"") {
  if (m_piProcedure != nullptr) m_piProcedure->vAddRef();
}

CTrigger::CTrigger(const CTrigger& cl)
    : CVJUnknown(cl),
      m_nId(cl.m_nId),
      m_ePosition(cl.m_ePosition),
      m_piProcedure(cl.m_piProcedure),
      m_sNom(cl.m_sNom),
      m_bActif(cl.m_bActif) {
  if (m_piProcedure != nullptr) m_piProcedure->vAddRef();
}

CTrigger* CTrigger::vxpclCopyContext(CContext* /*pclContexte*/, CHashTableBounce* pclCopies) const {
  auto pcl = std::make_unique<CTrigger>(*this);
  if (pclCopies != nullptr) pclCopies->xAddElement(const_cast<CTrigger*>(this), pcl.get());
  return pcl.release();
}

const wchar_t* CTrigger::spszGetTriggerFunctionNameByID(unsigned int nId) {
  switch (nId) {
    case 0: return L"HAjoute";
    case 3: return L"HEcrit";
    case 16: return L"HModifie";
    case 18: return L"HRaye";
    case 21: return L"HSupprime";
    default: return nullptr;
  }
}

CTrigger::~CTrigger() {
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
}

}  // namespace vj
