/*
 * Switches a server call's handler between a reference-counted procedure and a copied window name,
 * each setter dropping the other kind.
 */
#include "db/manager/CSurAppelServer.h"

#include "include/IAppelMethode.h"

namespace vj {

CSurAppelServer::~CSurAppelServer() {
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
}

void CSurAppelServer::SetMethode(IAppelMethode* piProcedure) {
  m_sFenetre.clear();
  m_bFenetre = false;
  // Counted before the release below: setting the procedure already held could otherwise drop its
  // last reference.
  if (piProcedure != nullptr) piProcedure->vAddRef();
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
  m_piProcedure = piProcedure;
}

void CSurAppelServer::SetWindow(const wchar_t* pszFenetre) {
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
  m_piProcedure = nullptr;
  m_sFenetre = pszFenetre != nullptr ? pszFenetre : L"";
  // An empty name still counts as a window; null leaves no handler.
  m_bFenetre = pszFenetre != nullptr;
}

}  // namespace vj
