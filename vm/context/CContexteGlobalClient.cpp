#include "vm/context/CContexteGlobalClient.h"

namespace vj {

CContexteGlobalClient::~CContexteGlobalClient() = default;

bool CContexteGlobalClient::vbChangeLangue(eLANGUE eLangue) {
  m_eLangueCourante = eLangue;
  return true;
}

bool CContexteGlobalClient::vbChangeAlphabet(int nAlphabet, int nSous, int* pnAncien, int* pnAncienSous, CXError*) {
  if (pnAncien != nullptr) *pnAncien = m_nAlphabet;
  if (pnAncienSous != nullptr) *pnAncienSous = m_nSousAlphabet;
  m_nAlphabet = nAlphabet;
  m_nSousAlphabet = nSous;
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
