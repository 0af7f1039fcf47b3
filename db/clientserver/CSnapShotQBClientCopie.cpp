// The copies of a server view: a second access on the same rows, made by
// the server from the view's own access (xInitFromSnapShot, for the table
// manager's copy of a snapshot).
#include <cstring>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSQCC_SOURCE = 34;

}  // namespace

CSnapShotQBClient::CSnapShotQBClient() { m_clSorter.SetVue(this); }

void CSnapShotQBClient::xInitFromSnapShot(const CSnapShotQBClient* pclSource) {
  if (pclSource == nullptr) xThrowError(kSQCC_SOURCE, 1, kQB_ERREUR_GPF);
  SetOrder(pclSource->eGetOrder());
  m_nCharset = pclSource->m_nCharset;
  if (m_pclCnx == nullptr) xThrowError(kSQCC_SOURCE, 2, kQB_ERREUR_GPF);
  tmserveur::xExige(m_pclCnx, kFONC_COPIE_ACCES, 3);
  CQBClient* pclClient = __xpclClient();
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(pclSource->m_nIdServeur);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(kREQUETE_COPIE_ACCES, clChamps, nullptr, &clReponse, &clErreur),
                      clErreur, m_pclCnx);
  // Part 0: the id of the new access on the server.
  CVJBuffer clPartie;
  u32 nId = 0;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) ||
      clPartie.dwGetSize() < sizeof(nId))
    xThrowError(kSQCC_SOURCE, 4, kQB_ERREUR_GPF);
  std::memcpy(&nId, clPartie.pGetBuffer(), sizeof(nId));
  m_nIdServeur = nId;
}

}  // namespace vj
