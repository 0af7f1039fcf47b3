// The end of a server view with its context's sessions, and its part of
// the reconnection of a lost server link: what the
// server needs to build the view again (its context, options, kind, name,
// text or source, items, sort, condition, options, whether it was being
// filled), then the view's new id from the server's answer.
//
// Part of the view (little-endian):
//   u32  the server id of the view's engine context
//   u32  the view's execution options
//   u32  1 for a query view, else 0
//   query view: text name, text SQL code, u32 0x2000 when written back
//   other view: text name, text source table, text items (CR LF between),
//               text sort ("+" ascending or "-" descending, then the
//               component's name; "," between), the condition (u8 flags
//               then the text when the server supports function 34, else
//               the text alone), u32 options (8 duplicates removed, 16
//               source locked, 0x2000 written back)
//   u32  1 while the fill has not ended, else 0
// Texts are zero-terminated, UTF-8 when the server supports function 106,
// else Windows-1252.
#include <cstring>
#include <string>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/CAUString.h"

namespace vj {

namespace {

constexpr unsigned int kSQCR_SOURCE = 37;
constexpr u32 kSQCR_ECRITURE = 0x2000;
constexpr u32 kSQCR_SANS_DOUBLONS = 8;
constexpr u32 kSQCR_BLOQUE = 16;
constexpr u16 kSQCR_ASCENDANT = 0x800;

// The sort text of the view's sort item: each component signed by its
// direction, "," between.
std::wstring SQCR_sTri(const CItemData* pclTri) {
  const CItem* pclItem = pclTri != nullptr ? pclTri->pclGetItem() : nullptr;
  if (pclItem == nullptr) return std::wstring();
  std::wstring s;
  const auto Ajoute = [&s](u16 wFlags, const wchar_t* pszNom) {
    if (!s.empty()) s += L",";
    s += (wFlags & kSQCR_ASCENDANT) != 0 ? L"+" : L"-";
    s += pszNom != nullptr ? pszNom : L"";
  };
  if (pclItem->nGetNumComponents() == 0) {
    Ajoute(pclItem->wGetKeyType(), pclItem->pszGetName());
    return s;
  }
  for (int i = 0; i < pclItem->nGetNumComponents(); ++i) Ajoute(pclItem->wGetKeyType(i), pclItem->pszGetComponent(i));
  return s;
}

}  // namespace

bool CSnapShotQBClient::s_bLitIdReconnexion(const CSimpleConstBufferConveyor* pclReponse, u32* pnId) {
  if (pclReponse == nullptr || pnId == nullptr || pclReponse->pGetData() == nullptr ||
      pclReponse->nGetSize() < sizeof(u32))
    return false;
  std::memcpy(pnId, pclReponse->pGetData(), sizeof(u32));
  return true;
}

void CSnapShotQBClient::vxReconnect(CReconnectInfo* pclInfo) {
  if (m_nIdServeur == 0 || pclInfo == nullptr || m_pclCnx == nullptr || !pclInfo->bMustReconnect(m_pclCnx, this))
    return;
  const bool bRemplissage = !bFillTerminated();
  // The current record is read in the view's section: the fill appends each
  // line there, through the slot of the record being appended.
  const auto bCourant = [this] {
    const CDataAccess::CSection cs(this);
    return llHNumEnr() != -1;
  };
  if (bRemplissage && bCourant()) xThrowError(kSQCR_SOURCE, 1, kERREUR_RECONNEXION_REMPLISSAGE, pszGetName());
  const bool bRequete = vbQuery();
  if (bRequete && !bEcritureServeur()) {
    // A read-only query view is not built again.
    __UnregisterServeur();
    m_nIdServeur = 0;
    return;
  }
  CVJBuffer* p = pclInfo->pclGetPartie(m_pclCnx, this);
  if (p == nullptr) return;
  const CQBClient::CPair clPair(__xpclClient());
  const u32 nEcriture = bFlag(kF_ECRITURE_SOURCE) ? kSQCR_ECRITURE : 0;
  CContext* pclContexte = vpclGetContext();
  *p << static_cast<u32>(pclContexte != nullptr ? pclContexte->nGetNumero() : 0) << m_nOptions
     << static_cast<u32>(bRequete ? 1 : 0);
  CSerialiseClientServeur::SetSimpleString(&clPair, p, pszGetName());
  if (bRequete) {
    CSerialiseClientServeur::SetSimpleString(&clPair, p, pszGetSQLCode());
    *p << nEcriture;
  } else {
    CSerialiseClientServeur::SetSimpleString(&clPair, p, m_sTableSource.c_str());
    std::wstring sRubriques;
    if (const CTableDesc* pclDesc = pclGetTableDesc()) {
      for (int i = 0; i < pclDesc->nGetNumItems(); ++i) {
        if (i != 0) sRubriques += L"\r\n";
        sRubriques += pclDesc->pclGetItem(i)->pszGetName();
      }
    }
    CSerialiseClientServeur::SetSimpleString(&clPair, p, sRubriques.c_str());
    CSerialiseClientServeur::SetSimpleString(&clPair, p, SQCR_sTri(pclGetSortItem()).c_str());
    // The condition is kept as wide text.
    if (__xpclClient()->vbIsFoncSupported(kFONC_VUE_AU)) *p << CAUStringManip::kUnicode;
    CSerialiseClientServeur::SetSimpleString(&clPair, p, sGetCondition().c_str());
    const u32 nOptions = (bFlag(kF_SANS_DOUBLONS) ? kSQCR_SANS_DOUBLONS : 0) |
                         (bFlag(kF_BLOQUE_SOURCE) ? kSQCR_BLOQUE : 0) | nEcriture;
    *p << nOptions;
  }
  *p << static_cast<u32>(bRemplissage ? 1 : 0);
  pclInfo->FinPartie();
}

void CSnapShotQBClient::vxReconnectPatch(CReconnectInfo* /*pclInfo*/, CSimpleConstBufferConveyor* pclReponse) {
  u32 nId = 0;
  if (!s_bLitIdReconnexion(pclReponse, &nId)) xThrowError(kSQCR_SOURCE, 2, kQB_ERREUR_GPF);
  __UnregisterServeur();
  m_nIdServeur = nId;
  xRegisterServeur();
}

u32 CSnapShotQBClient::nTerminateCS(CNAQBConnection** ppclCnx) {
  *ppclCnx = nullptr;
  if (m_pclCnx == nullptr || m_nIdServeur == 0 || m_pclCnx->pclGetClient() == nullptr ||
      !m_pclCnx->pclGetClient()->vbIsFoncSupported(kFONC_FIN_GROUPEE))
    return 0;
  __Terminate();
  const u32 n = m_nIdServeur;
  m_nIdServeur = 0;
  *ppclCnx = m_pclCnx;
  m_pclCnx = nullptr;
  return n;
}

}  // namespace vj
