// What a server table access holds of its session: its connection and its
// number on the server, given up when the context ends its objects there,
// and written again when a reconnection replays them.
#include "db/access/CFilterProperty.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/CAUString.h"

namespace vj {

void CDataAccessQBClient::SetServeur(CNAQBConnection* pclConnexion, u32 nIdServeur) {
  if (pclConnexion != nullptr) pclConnexion->dwAddRef();
  if (m_pclConnexionServeur != nullptr) m_pclConnexionServeur->dwRelease();
  m_pclConnexionServeur = pclConnexion;
  m_nIdServeur = nIdServeur;
}

u32 CDataAccessQBClient::nTerminate() {
  const u32 n = m_nIdServeur;
  m_nIdServeur = 0;
  return n;
}

namespace {

// The key pages of the access that exist.
template <class F>
void DAQBS_PourChaquePage(const CDataAccessQBClient* pcl, F f) {
  for (u32 i = 0; i < pcl->nGetNumItemData(); ++i) {
    const CItemData* pclItem = pcl->pclGetNItemData(i);
    const CLastItem* pclEtat = pclItem != nullptr ? pclItem->pclGetLastItem() : nullptr;
    if (CCachePage* pclPage = pclEtat != nullptr ? pclEtat->pclGetCachePage() : nullptr) f(pclPage);
  }
}

}  // namespace

void CDataAccessQBClient::xPreReconnect(CReconnectInfo* pclInfo) {
  m_nIdAvantReconnexion = m_nIdServeur;
  if (m_nIdServeur == 0 || pclInfo == nullptr || !pclInfo->bMustReconnect(m_pclConnexionServeur, this)) return;
  DAQBS_PourChaquePage(this, [pclInfo](CCachePage* pcl) { pcl->xPreReconnect(pclInfo); });
}

// The masks a list's opening sends for the same modes.
u32 CDataAccessQBClient::s_nMasqueAcces(int nMode) { return CListesFichiersCS::dwModeListe(nMode); }

namespace {

// A text in its ANSI-or-wide form, as a wide text: the wide flag byte,
// then the text as a server string.
void DAQBS_EcritTexteAU(const IFoncSupported* piPair, CVJBuffer* pcl, const wchar_t* psz) {
  const u8 by = CAUStringManip::kUnicode;
  pcl->Set(&by, 1);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, psz);
}

}  // namespace

void CDataAccessQBClient::vxReconnect(CReconnectInfo* pclInfo) {
  if (m_pclConnexionServeur == nullptr || m_nIdAvantReconnexion == 0) return;
  const CQBClient* pclClient = m_pclConnexionServeur->pclGetClient();
  const CTableDesc* pclDesc = pclGetTableDesc();
  const auto* pclFiltre = dynamic_cast<const CFilterProperty*>(pclGetFilterProperty());
  // What cannot be written fails before any part is opened.
  if (pclDesc == nullptr) xThrowError(95, 40, kQB_ERREUR_GPF);
  // A filter on a key replays its key and its bounds as values of the key.
  CItemData* pclCleFiltre = nullptr;
  CAny clMin;
  CAny clMax;
  const bool bBornes = pclFiltre != nullptr && !pclFiltre->sGetKey().empty();
  if (bBornes) {
    pclCleFiltre = xpclGetItemData(pclFiltre->sGetKey().c_str());
    const auto Valeur = [pclCleFiltre](const CFilterProperty::stBorne& st, CAny* pcl) {
      if (st.bPresente) pclCleFiltre->SetCAny(pcl, st.tabOctets.data(), static_cast<unsigned>(st.tabOctets.size()));
    };
    Valeur(pclFiltre->stGetMin(), &clMin);
    Valeur(pclFiltre->stGetMax(), &clMax);
  }
  CVJBuffer* pcl = pclInfo->pclGetPartie(m_pclConnexionServeur, this);
  if (pcl == nullptr) return;
  const CQBClient::CPair clPair(pclClient);
  const IFoncSupported* piPair = pclClient != nullptr ? &clPair : nullptr;
  const auto bFonction = [pclClient](u32 n) { return pclClient != nullptr && pclClient->vbIsFoncSupported(n); };
  *pcl << static_cast<u32>(nGetContextID()) << m_nIdAvantReconnexion << s_nMasqueAcces(m_eModeOuverture)
       << static_cast<u32>(m_nAllocation != 0 ? 1 : 0)
       << static_cast<u32>(!vbNeedOpen(0, false) && m_eModeOuverture != -1 ? 1 : 0);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, vpszGetName());
  _CXErrorModule7 clErreur;
  if (!pclDesc->bSerializeCS(pcl, piPair, 0, &clErreur)) {
    pclInfo->FinPartie();
    if (clErreur.nGetUserErrorCode() != 0) throw clErreur;
    xThrowError(95, 42, kQB_ERREUR_GPF);
  }
  const wchar_t* pszCondition = pclFiltre != nullptr ? pclFiltre->sGetCondition().c_str() : L"";
  if (bFonction(kFONC_FILTRE_AU)) {
    DAQBS_EcritTexteAU(piPair, pcl, pszCondition);
  } else if (pclFiltre != nullptr) {
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, pszCondition);
  } else {
    *pcl << u8{0};
  }
  *pcl << static_cast<u32>(bBornes ? 1 : 0);
  if (bBornes) {
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, pclFiltre->sGetKey().c_str());
    CSerialiseClientServeur::bSerializeCAnyCS(pcl, clMin, piPair, 0);
    CSerialiseClientServeur::bSerializeCAnyCS(pcl, clMax, piPair, 0);
  }
  // A filter deactivated before the loss comes back set aside.
  if (bFonction(kFONC_FILTRE_MIS_DE_COTE)) *pcl << static_cast<u8>(m_pclItemFiltreMisDeCote != nullptr ? 1 : 0);
  pclInfo->FinPartie();
  // Then the pages' parts, and the write locks the access holds.
  DAQBS_PourChaquePage(this, [pclInfo](CCachePage* pclPage) { pclPage->xReconnect(pclInfo); });
  if (m_pclCacheEnreg != nullptr) m_pclCacheEnreg->xReconnectLock(pclInfo, this);
}

bool CDataAccessQBClient::s_bLitReponseReconnexion(const IFoncSupported* piPair, const u8* p, u64 n, u32* pnId,
                                                   std::wstring* psCle) {
  if (p == nullptr || n < 4) return false;
  CVJBuffer cl;
  cl.Set(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nId = 0;
  cl >> nId;
  std::wstring sCle;
  std::wstring sPasse;
  if (!CSerialiseClientServeur::bGetSimpleString(piPair, &cl, &sCle) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, &cl, &sPasse) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, &cl, &sPasse))
    return false;
  *pnId = nId;
  *psCle = std::move(sCle);
  return true;
}

void CDataAccessQBClient::vxReconnectPatch(CReconnectInfo* /*pclInfo*/, CSimpleConstBufferConveyor* pclReponse) {
  const CQBClient* pclClient = m_pclConnexionServeur != nullptr ? m_pclConnexionServeur->pclGetClient() : nullptr;
  const CQBClient::CPair clPair(pclClient);
  u32 nId = 0;
  std::wstring sCle;
  if (pclReponse == nullptr ||
      !s_bLitReponseReconnexion(pclClient != nullptr ? &clPair : nullptr,
                                static_cast<const u8*>(pclReponse->pGetData()), pclReponse->nGetSize(), &nId, &sCle))
    xThrowError(95, 43, kQB_ERREUR_GPF);
  m_nIdServeur = nId;
  // Another key: the access's key pages move to it in the client cache.
  if (!m_sCle.empty() && sCle == m_sCle) return;
  DAQBS_PourChaquePage(this, [&sCle](CCachePage* pclPage) { CCacheClient::UpdatePageTable(pclPage, sCle.c_str()); });
  m_sCle = std::move(sCle);
}

}  // namespace vj
