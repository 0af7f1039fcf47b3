#include "vm/context/CContexteGlobalClient.h"

namespace vj {

CContexteGlobalClient::~CContexteGlobalClient() = default;

bool CContexteGlobalClient::vbChangeLangue(eLANGUE eLangue) {
  m_eLangueCourante = eLangue;
  return true;
}

bool CContexteGlobalClient::bWarningDemande(u32 nBits) const {
  if (m_stJournal.bActif() || m_stAudit.bActif()) return (m_nOptionWarning & nBits) != 0;
  return false;
}

void CContexteGlobalClient::LogEcritErreur(CXError*, ILocalisation*, CContexteExecution*, CThread*) {}
void CContexteGlobalClient::LogEcritException(CXError*, int, ILocalisation*, CContexteExecution*, CThread*) {}
void CContexteGlobalClient::LogEcritWarning(CXError*, ILocalisation*, CContexteExecution*, CThread*) {}
void CContexteGlobalClient::LogEcritAssertion(const wchar_t*, ILocalisation*, CContexteExecution*, CThread*) {}

}  // namespace vj
