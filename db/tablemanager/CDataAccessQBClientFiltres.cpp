// A server access's filters, counts and statistics: the server evaluates
// the filter and names the key it browses for it; the access keeps the
// filter as every access does and marks its key pages so that browsing
// respects it. Activation is local but for a server that wants to be told.
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CFilterProperty.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/ISQLFilter.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/CAUString.h"

namespace vj {

namespace {

// Same source number as the writes. The points used here start at 140, above those of the writes,
// so an error still identifies a single check.
constexpr unsigned int kDAQBF_SOURCE = 95;
// The flags of the position a page sends to the server.
constexpr u32 kDAQBF_POSITION = 0x220;

[[noreturn]] void DAQBF_xInvalide(unsigned int nPoint) { xThrowError(kDAQBF_SOURCE, nPoint, kQB_ERREUR_GPF); }

// Gives an empty name rather than null, so the result can go directly into a request or a
// std::wstring.
const wchar_t* DAQBF_pszNom(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

// Null when the item, its last item or its page is missing, that is, for a key with no page yet.
// DAQBF_Marque accepts that null, so loops over the items need no test.
CCachePage* DAQBF_pclPage(const CItemData* pcl) {
  const CLastItem* pclEtat = pcl != nullptr ? pcl->pclGetLastItem() : nullptr;
  return pclEtat != nullptr ? pclEtat->pclGetCachePage() : nullptr;
}

// Changes just the bits of nMarque and keeps the others: clearing mark 4 in state 5 leaves 1, and
// setting it again gives 5.
void DAQBF_Marque(CCachePage* pcl, i32 nMarque, bool b) {
  if (pcl == nullptr) return;
  const i32 n = pcl->nGetBrowseState();
  pcl->SetBrowseState(b ? (n | nMarque) : (n & ~nMarque));
}

bool DAQBF_bBitFiltre(const CItemData* pcl) {
  return pcl != nullptr && pcl->pclGetLastItem() != nullptr && pcl->pclGetLastItem()->bFilterActive();
}

// A condition in its ANSI-or-wide form, wide: the wide flag, then the text
// as a server string.
void DAQBF_EcritTexteAU(CQBClient::CChampsRequete* pcl, const wchar_t* psz) {
  pcl->n8(CAUStringManip::kUnicode).s(psz != nullptr ? psz : L"");
}

// The two forms differ on the wire by the leading flag byte. The request number must therefore be
// chosen with the same bUnicode, or the server would read the fields out of step.
void DAQBF_EcritCondition(CQBClient::CChampsRequete* pcl, bool bUnicode, const wchar_t* psz) {
  if (bUnicode) {
    DAQBF_EcritTexteAU(pcl, psz);
  } else {
    pcl->s(psz != nullptr ? psz : L"");
  }
}

// The size always goes first, so an open bound is a lone 0 and the bound after it is still found
// at its place.
void DAQBF_EcritBorne(CVJBuffer* p, const void* pData, u32 n) {
  *p << n;
  if (n != 0 && pData != nullptr) p->Set(pData, n);
}

// Copies the bytes, so the filter property does not depend on how long the caller keeps its bound.
std::vector<u8> DAQBF_Octets(const void* p, u32 n) {
  const auto* pby = static_cast<const u8*>(p);
  return pby != nullptr ? std::vector<u8>(pby, pby + n) : std::vector<u8>();
}

// The size of a raw bound: as given, the item's size for -1, none for an
// open bound.
u32 DAQBF_nTailleBorne(const CItemData* pclCle, const void* p, int n) {
  if (p == nullptr) return 0;
  if (n >= 0) return static_cast<u32>(n);
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->nGetItemSize() : 0;
}

// Part 0 of a reply from its first byte.
bool DAQBF_bPartie0(const u8* p, u64 n, CVJBuffer* pcl) {
  // Part 0 is left rewound; callers still have to step over its first byte themselves.
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, pcl)) return false;
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

}  // namespace

// A null string from the server becomes an empty key, which __xAppliqueFiltre takes as no key
// named. When false is returned, *ps has not been written.
bool CDataAccessQBClient::s_bLitCleFiltre(const IFoncSupported* piPeer, const u8* p, u64 n, std::wstring* ps) {
  CVJBuffer cl;
  if (!DAQBF_bPartie0(p, n, &cl) || cl.dwGetReste() < 1) return false;
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  wchar_t* psz = nullptr;
  if (!CSerialiseClientServeur::bGetNullableString(piPeer, &cl, &psz)) return false;
  *ps = psz != nullptr ? psz : L"";
  // The text read by bGetNullableString belongs to this method, which has copied it by now.
  delete[] psz;
  return true;
}

// Nine bytes are required: one that is skipped and eight for the count. On false, *pll keeps the
// value the caller gave it.
bool CDataAccessQBClient::s_bLitCompte(const u8* p, u64 n, i64* pll) {
  CVJBuffer cl;
  if (!DAQBF_bPartie0(p, n, &cl) || cl.dwGetReste() < 9) return false;
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  u64 nValeur = 0;
  cl >> nValeur;
  *pll = static_cast<i64>(nValeur);
  return true;
}

// Unlike the writes, filters and counts do not touch the record cache, so only the connection is
// demanded.
CQBClient* CDataAccessQBClient::__xpclClientFiltre(unsigned int nPoint) const {
  if (m_pclConnexionServeur == nullptr) DAQBF_xInvalide(nPoint);
  return tmserveur::xpclClient(m_pclConnexionServeur, nPoint);
}

// The caller must ask for the wide form and the server must support kFONC_FILTRE_AU. When the
// server lacks kFONC_UNICODE, a VM that is not compatible refuses it as well; with no context or
// no VM that test is passed over.
bool CDataAccessQBClient::bFiltreUnicode(int nOptions) const {
  if ((nOptions & kFILTRE_UNICODE) == 0 || m_pclConnexionServeur == nullptr) return false;
  const CQBClient* pclClient = m_pclConnexionServeur->pclGetClient();
  if (pclClient == nullptr) return false;
  if (!pclClient->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE)) {
    const CContext* pclContexte = vpclGetContext();
    IVM* piVM = pclContexte != nullptr ? pclContexte->piGetVM() : nullptr;
    if (piVM != nullptr && !piVM->vbCompatibleAlgo16()) return false;
  }
  return pclClient->vbIsFoncSupported(kFONC_FILTRE_AU);
}

// Two independent signs count: an active ISQLFilter, or the filter flag on the filter item's last
// item. With no filter item, only the first can answer true.
bool CDataAccessQBClient::bFiltreActif() const {
  return bActiveISQLFilter() || DAQBF_bBitFiltre(pclGetFilterItem());
}

// Concerns the pages that exist at the time of the call; items without one are passed over.
void CDataAccessQBClient::_SetFilterActivationForHrespectFiltreOnAllPage(bool b) {
  const CSection cs(this);
  for (u32 i = 0; i < nGetNumItemData(); ++i)
    DAQBF_Marque(DAQBF_pclPage(pclGetNItemData(i)), CCachePage::kPARCOURS_FILTRE_TOUTES_CLES, b);
}

// Only ever sets the mark; nothing in these methods clears it.
void CDataAccessQBClient::_SetFilterChangedOnAllPage() {
  const CSection cs(this);
  for (u32 i = 0; i < nGetNumItemData(); ++i)
    DAQBF_Marque(DAQBF_pclPage(pclGetNItemData(i)), CCachePage::kPARCOURS_FILTRE_CHANGE, true);
}

// Shared end of the three xpzHFiltre. Everything that depends on the answer is settled first:
// status, key name, item and page. Only then is the previous filter taken off and the new one
// installed, so a refused filter leaves the former in place. Returns the name of the key to
// browse, the server's or else the given key's.
std::wstring CDataAccessQBClient::__xAppliqueFiltre(u32 nStatus, const CVJBuffer& clReponse, CXError& clErreur,
                                                    CItemData* pclCle, const std::vector<u8>* pMin, bool bMinInclus,
                                                    const std::vector<u8>* pMax, bool bMaxInclus,
                                                    const wchar_t* pszCondition, bool bUnicode) {
  __xVerifieStatut(nStatus, clErreur);
  const CQBClient::CPair clPair(m_pclConnexionServeur->pclGetClient());
  std::wstring sCle;
  if (!s_bLitCleFiltre(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), &sCle)) DAQBF_xInvalide(140);
  // The server's key, or the one the filter was set on when it names none.
  CItemData* pclFiltre = !sCle.empty() ? xpclGetItemData(sCle.c_str()) : pclCle;
  // Happens when a filter given by its condition alone comes back without a key name, since pclCle
  // is null in that case.
  if (pclFiltre == nullptr) DAQBF_xInvalide(141);
  CCachePage* pclPage = xpclGetCachePage(pclFiltre);
  CItemData* pclAncien = pclGetFilterItem();
  // The old page is unmarked before the new one is marked below. The same key may serve both
  // filters, and the reverse order would leave its page without the mark.
  if (pclAncien != nullptr) DAQBF_Marque(DAQBF_pclPage(pclAncien), CCachePage::kPARCOURS_FILTRE_ACTIF, false);
  if (pclAncien != nullptr && pclAncien != pclFiltre && pclAncien->pclGetLastItem() != nullptr)
    pclAncien->pclGetLastItem()->SetFilterFlag(false);
  SetFilterItems(pclFiltre, pclFiltre);
  // A filter put aside by a deactivation is forgotten here; otherwise a later xHActiveFiltre would
  // bring it back over the new one.
  m_pclItemFiltreMisDeCote = nullptr;
  pclFiltre->pclGetLastItem()->SetFilterFlag(true);
  CFilterProperty::stBorne stMin;
  CFilterProperty::stBorne stMax;
  if (pMin != nullptr) stMin = {true, *pMin, bMinInclus};
  if (pMax != nullptr) stMax = {true, *pMax, bMaxInclus};
  // The property keeps the key the caller named, null if there was none, and not the key the
  // server chose to browse. A bound passed as null leaves its stBorne as constructed.
  auto* pclPropriete = new CFilterProperty(pclCle != nullptr ? DAQBF_pszNom(pclCle) : nullptr, std::move(stMin),
                                           std::move(stMax), pszCondition, bUnicode);
  // The local reference keeps the property alive during SetFilterProperty and is dropped right
  // after it.
  pclPropriete->dwAddRef();
  SetFilterProperty(pclPropriete);
  pclPropriete->dwRelease();
  DAQBF_Marque(pclPage, CCachePage::kPARCOURS_FILTRE_ACTIF, true);
  _SetFilterChangedOnAllPage();
  _SetFilterActivationForHrespectFiltreOnAllPage(true);
  return sCle.empty() ? std::wstring(DAQBF_pszNom(pclFiltre)) : sCle;
}

// Filter made of a condition only: no key and no bounds go to the server, which has to name the
// key itself.
std::wstring CDataAccessQBClient::xpzHFiltre(const wchar_t* pszCondition, int nOptions) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(142);
  const bool bUnicode = bFiltreUnicode(nOptions);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).n32(dwGetIdFromObject());
  DAQBF_EcritCondition(&cl, bUnicode, pszCondition);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(bUnicode ? kREQUETE_FILTRE_AU : kREQUETE_FILTRE, cl, nullptr,
                                                 &clReponse, &clErreur);
  // The property records whether the caller asked for the wide form, which can be true even when
  // bUnicode is false and the server received the other form.
  return __xAppliqueFiltre(nStatus, clReponse, clErreur, nullptr, nullptr, false, nullptr, false, pszCondition,
                           (nOptions & kFILTRE_UNICODE) != 0);
}

// Filter on a key with typed bounds. The body has two parts, the bounds and then the page's
// current position; the names, sides, condition and page id travel as request fields. Bounds are
// adjusted on copies, so the caller's values do not change.
std::wstring CDataAccessQBClient::xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                             const CAny* pclMax, bool bMaxInclus, const wchar_t* pszCondition,
                                             int nOptions, bool bFlag) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(143);
  CItemData* pclCle = xpclGetAndSetLastItemData(pszCle);
  if (pclCle == nullptr) DAQBF_xInvalide(144);
  CCachePage* pclPage = xpclGetCachePage(pclCle);
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  *p << kBORNES;
  // A bound past an integer key's range, or with a fraction, takes the
  // key's value nearest it, in the filter or not as its side says: the
  // server gets that value, where the cast would keep its low bits.
  const CItem* pclItemCle = pclCle->pclGetItem();
  CAny clBorneMin;
  CAny clBorneMax;
  if (pclMin != nullptr) {
    clBorneMin = *pclMin;
    // BorneEntiere may change the side along with the value. As bMinInclus is the local parameter,
    // the request and the property both receive the adjusted side, in step with the adjusted
    // value.
    if (pclItemCle != nullptr) pclItemCle->BorneEntiere(&clBorneMin, true, &bMinInclus);
  }
  if (pclMax != nullptr) {
    clBorneMax = *pclMax;
    if (pclItemCle != nullptr) pclItemCle->BorneEntiere(&clBorneMax, false, &bMaxInclus);
  }
  // Both bounds are always written, minimum first. One that was not given goes as a freshly
  // constructed CAny, so the server finds two values in any case.
  CSerialiseClientServeur::bSerializeCAnyCS(p, clBorneMin, &clPair, 0);
  CSerialiseClientServeur::bSerializeCAnyCS(p, clBorneMax, &clPair, 0);
  clCorps.bFinBufferPourAjoutPartie();
  pclPage->SerializeCurrentPosition(clCorps.pclGetBufferPourAjoutPartie());
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  const bool bUnicode = bFiltreUnicode(nOptions);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).s(DAQBF_pszNom(pclCle)).n8(bMinInclus ? 1 : 0).n8(bMaxInclus ? 1 : 0);
  DAQBF_EcritCondition(&cl, bUnicode, pszCondition);
  cl.n8(bFlag ? 1 : 0).n32(pclPage->nGetId());
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(bUnicode ? kREQUETE_FILTRE_BORNES_AU : kREQUETE_FILTRE_BORNES, cl,
                                                 &clCorps.clGetCorps(), &clReponse, &clErreur);
  // The property keeps each bound's bytes as the item holds them.
  std::vector<u8> tabMin;
  std::vector<u8> tabMax;
  CAny clMin;
  CAny clMax;
  // Returns whether there is a bound at all, which decides between passing the bytes and passing
  // null. The cast works on a copy, and its bytes are moved into the vector at once, so they
  // outlast whatever pData points to.
  const auto Octets = [pclCle](const CAny* pcl, CAny* pclCopie, std::vector<u8>* ptab) {
    if (pcl == nullptr) return false;
    *pclCopie = *pcl;
    const void* pData = nullptr;
    unsigned n = 0;
    pclCle->xGetPtrAndSizeWithCast(&pData, &n, pclCopie);
    *ptab = DAQBF_Octets(pData, n);
    return true;
  };
  // Verified before the casts, so that a refusal by the server is reported ahead of any error a
  // cast might raise.
  __xVerifieStatut(nStatus, clErreur);
  const bool bMin = Octets(pclMin != nullptr ? &clBorneMin : nullptr, &clMin, &tabMin);
  const bool bMax = Octets(pclMax != nullptr ? &clBorneMax : nullptr, &clMax, &tabMax);
  return __xAppliqueFiltre(nStatus, clReponse, clErreur, pclCle, bMin ? &tabMin : nullptr, bMinInclus,
                           bMax ? &tabMax : nullptr, bMaxInclus, pszCondition, (nOptions & kFILTRE_UNICODE) != 0);
}

// Filter on a key with bounds already in raw bytes. They are sent as given, with no rounding for
// integer keys, and the condition always goes as a plain server string, without the flag byte.
std::wstring CDataAccessQBClient::xpzHFiltre(const wchar_t* pszCle, const void* pMin, int nMin, bool bMinInclus,
                                             const void* pMax, int nMax, bool bMaxInclus, const wchar_t* pszCondition,
                                             bool bFlag) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(145);
  CItemData* pclCle = xpclGetAndSetLastItemData(pszCle);
  if (pclCle == nullptr) DAQBF_xInvalide(146);
  const u32 nDebut = DAQBF_nTailleBorne(pclCle, pMin, nMin);
  const u32 nFin = DAQBF_nTailleBorne(pclCle, pMax, nMax);
  CCachePage* pclPage = xpclGetCachePage(pclCle);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  *p << kBORNES;
  DAQBF_EcritBorne(p, pMin, nDebut);
  DAQBF_EcritBorne(p, pMax, nFin);
  clCorps.bFinBufferPourAjoutPartie();
  pclPage->SerializeCurrentPosition(clCorps.pclGetBufferPourAjoutPartie());
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur)
      .s(DAQBF_pszNom(pclCle))
      .n8(bMinInclus ? 1 : 0)
      .n8(bMaxInclus ? 1 : 0)
      .s(pszCondition != nullptr ? pszCondition : L"")
      .n8(bFlag ? 1 : 0)
      .n32(pclPage->nGetId());
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwRequeteChamps(kREQUETE_FILTRE_BRUT, cl, &clCorps.clGetCorps(), &clReponse, &clErreur);
  const std::vector<u8> tabMin = DAQBF_Octets(pMin, nDebut);
  const std::vector<u8> tabMax = DAQBF_Octets(pMax, nFin);
  // The pointer, not the size, tells whether a bound exists: a non-null pMin with nMin 0 is kept
  // as a bound of no bytes, a null one as no bound.
  return __xAppliqueFiltre(nStatus, clReponse, clErreur, pclCle, pMin != nullptr ? &tabMin : nullptr, bMinInclus,
                           pMax != nullptr ? &tabMax : nullptr, bMaxInclus, pszCondition, true);
}

// Tells the server that the filter is switched on or off and replaces the position of each key
// page it knows. Each page sent contributes its id, its key name and its position; the answer
// brings the new positions back.
void CDataAccessQBClient::__xActivationFilter(bool bActive) {
  CQBClient* pclClient = __xpclClientFiltre(147);
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  *p << kBORNES;
  std::vector<CCachePage*> tabEnvoyees;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclItem = pclGetNItemData(i);
    CCachePage* pclPage = DAQBF_pclPage(pclItem);
    if (pclPage == nullptr) continue;
    // Emptied before the position is looked at, so even a page with no server position, which is
    // not sent, loses its records read under the former filter state.
    pclPage->Empty(false, true);
    const CRecordedPosition* pclPosition = pclPage->pclGetCurrentServerPosition();
    if (pclPosition == nullptr) continue;
    *p << pclPage->nGetId();
    CSerialiseClientServeur::SetSimpleString(&clPair, p, DAQBF_pszNom(pclItem));
    if (!pclPosition->bSerializeCS(p, &clPair, kDAQBF_POSITION)) DAQBF_xInvalide(148);
    // The order of this list is the only link between a position in the answer and its page, so it
    // has to match the order of writing.
    tabEnvoyees.push_back(pclPage);
  }
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  CQBClient::CChampsRequete cl(pclClient);
  // The page count is known only after the loop, which is why the fields are filled after the body
  // although they announce how many pages it holds.
  cl.n32(m_nIdServeur).n32(static_cast<u32>(tabEnvoyees.size())).n8(bActive ? 1 : 0);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwRequeteChamps(kREQUETE_ACTIVATION_FILTRE, cl, &clCorps.clGetCorps(), &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  // With no page sent there is no position to expect, and the answer is not examined.
  if (tabEnvoyees.empty()) return;
  // One new position per position sent, in the same order.
  CVJBuffer clPartie;
  if (!DAQBF_bPartie0(clReponse.pGetBuffer(), clReponse.dwGetSize(), &clPartie)) DAQBF_xInvalide(149);
  for (CCachePage* pclPage : tabEnvoyees)
    if (!pclPage->UpdateCurrentPositionFromVJBuffer(&clPartie)) DAQBF_xInvalide(150);
}

// The server is told only if no filter is active at that moment, so activating twice sends nothing
// the second time. The local part then restores the item put aside, if there is one, and marks the
// pages again.
void CDataAccessQBClient::xHActiveFiltre(const wchar_t* /*pszCle*/) {
  const CSection cs(this);
  if (pclGetFilterItem() == nullptr || !bFiltreActif()) {
    if (m_pclConnexionServeur != nullptr && __xpclClientFiltre(151)->vbIsFoncSupported(kFONC_ACTIVATION_FILTRE))
      __xActivationFilter(true);
  }
  if (m_pclItemFiltreMisDeCote != nullptr) {
    // Only the first filter item was taken away by the deactivation, so the second is passed back
    // unchanged.
    SetFilterItems(m_pclItemFiltreMisDeCote, pclGetFilterItem2());
    m_pclItemFiltreMisDeCote = nullptr;
  }
  if (CItemData* pcl = pclGetFilterItem(); pcl != nullptr) {
    DAQBF_Marque(xpclGetCachePage(pcl), CCachePage::kPARCOURS_FILTRE_ACTIF, true);
    _SetFilterActivationForHrespectFiltreOnAllPage(true);
  }
}

// Leaves early when no filter is active. A repeated call thus cannot replace the item put aside by
// a null one and lose the way back for xHActiveFiltre.
void CDataAccessQBClient::xHDesactiveFiltre(const wchar_t* /*pszCle*/) {
  const CSection cs(this);
  CItemData* pcl = pclGetFilterItem();
  if (pcl == nullptr || !bFiltreActif()) return;
  // The request goes before the local changes: if it raises, the filter item and the page marks
  // are still in place.
  if (m_pclConnexionServeur != nullptr && __xpclClientFiltre(152)->vbIsFoncSupported(kFONC_ACTIVATION_FILTRE))
    __xActivationFilter(false);
  m_pclItemFiltreMisDeCote = pcl;
  DAQBF_Marque(DAQBF_pclPage(pcl), CCachePage::kPARCOURS_FILTRE_ACTIF, false);
  _SetFilterActivationForHrespectFiltreOnAllPage(false);
  SetFilterItems(nullptr, pclGetFilterItem2());
}

// Same local steps as xHDesactiveFiltre with no request to the server. Nothing happens if
// pclItemPosition is itself the filter item, since browsing that key respects the filter.
void CDataAccessQBClient::HDesactiveFiltreLocal(const CItemData* pclItemPosition) {
  const CSection cs(this);
  CItemData* pcl = pclGetFilterItem();
  if (pcl == nullptr || !bFiltreActif() || pcl == pclItemPosition) return;
  m_pclItemFiltreMisDeCote = pcl;
  DAQBF_Marque(DAQBF_pclPage(pcl), CCachePage::kPARCOURS_FILTRE_ACTIF, false);
  _SetFilterActivationForHrespectFiltreOnAllPage(false);
  SetFilterItems(nullptr, pclGetFilterItem2());
}

// Takes the two filter items recorded with the position. If the first is null, the method stops
// there and the page marks stay as they are.
void CDataAccessQBClient::SetFilterFromPosition(const CRecordedPosition* pclPosition) {
  const CSection cs(this);
  SetFilterItems(pclPosition->pclGetFilterItem(0), pclPosition->pclGetFilterItem(1));
  CItemData* pcl = pclGetFilterItem();
  if (pcl == nullptr) return;
  DAQBF_Marque(xpclGetCachePage(pcl), CCachePage::kPARCOURS_FILTRE_ACTIF, true);
  _SetFilterActivationForHrespectFiltreOnAllPage(true);
}

// The base class is involved only when the filter object changes, but the SQL code is sent in both
// cases, because the same object may now produce another text. A null filter sends no request.
void CDataAccessQBClient::vxSetFilter(ISQLFilter* pi, bool /*bGardePosition*/, bool /*bCompteEnregistrements*/) {
  const CSection cs(this);
  if (pi != piGetFilter()) CDataAccess::vxSetFilter(pi);
  if (pi == nullptr) return;
  CXYString<wchar_t> sCode;
  pi->GetSQLCode(&sCode, this);
  xpzHFiltre(sCode.pszGet() != nullptr ? sCode.pszGet() : L"", 0);
}

// Asks the current filter for its SQL code again and sends it anew, so values that code depends on
// are taken as they are now. Does nothing without an ISQLFilter.
void CDataAccessQBClient::vxResetFilter(bool /*bFlag*/) {
  const CSection cs(this);
  ISQLFilter* pi = piGetFilter();
  if (pi == nullptr) return;
  CXYString<wchar_t> sCode;
  pi->GetSQLCode(&sCode, this);
  xpzHFiltre(sCode.pszGet() != nullptr ? sCode.pszGet() : L"", 0);
}

// True as soon as one of three things holds: an active ISQLFilter, the filter flag on the named
// key, or the flag on the current filter item. A null or empty key name skips the second test.
bool CDataAccessQBClient::bNbEnrNeedParse(const wchar_t* pszCle) const {
  const CSection cs(this);
  if (bActiveISQLFilter()) return true;
  if (pszCle != nullptr && pszCle[0] != 0 && DAQBF_bBitFiltre(pclGetItemData(pszCle))) return true;
  return DAQBF_bBitFiltre(pclGetFilterItem());
}

// A result of -1 means that the server answered without data. A failure raises, and so does an
// answer announced as data but too short to hold a count.
i64 CDataAccessQBClient::xllHNbEnr(u64 nOptions, int eEtat) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(153);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).n32(static_cast<u32>(eEtat)).n32(static_cast<u32>(nOptions));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(kREQUETE_NB_ENR, cl, nullptr, &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus != kSTATUT_DONNEES) return -1;
  i64 ll = -1;
  if (!s_bLitCompte(clReponse.pGetBuffer(), clReponse.dwGetSize(), &ll)) DAQBF_xInvalide(154);
  return ll;
}

// Common body of three statistics that differ by request number and by the width of the value.
// pszCle is resolved to an item first, and the item's own name is what the server receives.
i64 CDataAccessQBClient::__xllStat(u32 nRequete, const wchar_t* pszCle, bool bTemps) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(155);
  CItemData* pclCle = xpclGetAndSetLastItemData(pszCle);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(nGetIdContexteServeur()).n32(m_nIdServeur).s(DAQBF_pszNom(pclCle));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(nRequete, cl, nullptr, &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus != kSTATUT_DONNEES) return -1;
  CVJBuffer clPartie;
  // One byte is skipped, then a time takes 4 bytes and a count 8, hence the minimum of 5 or 9.
  if (!DAQBF_bPartie0(clReponse.pGetBuffer(), clReponse.dwGetSize(), &clPartie) ||
      clPartie.dwGetReste() < (bTemps ? 5u : 9u))
    DAQBF_xInvalide(156);
  clPartie.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  if (bTemps) {
    u32 n = 0;
    clPartie >> n;
    return static_cast<i64>(n);
  }
  u64 n = 0;
  clPartie >> n;
  return static_cast<i64>(n);
}

i64 CDataAccessQBClient::xllHStatNbEnr(const wchar_t* pszCle) { return __xllStat(kREQUETE_STAT_NB_ENR, pszCle, false); }

i64 CDataAccessQBClient::xllHStatNbDoublon(const wchar_t* pszCle) {
  return __xllStat(kREQUETE_STAT_NB_DOUBLON, pszCle, false);
}

i64 CDataAccessQBClient::vxlGetStatTime(const wchar_t* pszCle) { return __xllStat(kREQUETE_STAT_TEMPS, pszCle, true); }

// Counts the records of a key between two raw bounds. Sizes follow DAQBF_nTailleBorne: -1 takes
// the item's size, and a null pointer sends a size of 0. The result is -1 when the server has no
// data to give.
i64 CDataAccessQBClient::xllHStatNbEnrIntervalle(const wchar_t* pszCle, const void* pMin, int nMin, const void* pMax,
                                                 int nMax) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(157);
  CItemData* pclCle = xpclGetAndSetLastItemData(pszCle);
  const u32 nDebut = DAQBF_nTailleBorne(pclCle, pMin, nMin);
  const u32 nFin = DAQBF_nTailleBorne(pclCle, pMax, nMax);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  *p << kBORNES;
  DAQBF_EcritBorne(p, pMin, nDebut);
  DAQBF_EcritBorne(p, pMax, nFin);
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(nGetIdContexteServeur()).n32(m_nIdServeur).s(DAQBF_pszNom(pclCle));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwRequeteChamps(kREQUETE_STAT_INTERVALLE, cl, &clCorps.clGetCorps(), &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus != kSTATUT_DONNEES) return -1;
  i64 ll = -1;
  if (!s_bLitCompte(clReponse.pGetBuffer(), clReponse.dwGetSize(), &ll)) DAQBF_xInvalide(158);
  return ll;
}

// Turns typed bounds into the key's raw bytes and leaves the request to the overload above. As
// that request has no field for excluded bounds, each one is first moved to a value that belongs
// to the range.
i64 CDataAccessQBClient::xllHStatNbEnrIntervalle(const wchar_t* pszCle, const CAny* pclMin, const CAny* pclMax) {
  const CSection cs(this);
  CItemData* pclCle = xpclGetAndSetLastItemData(pszCle);
  if (pclCle == nullptr) DAQBF_xInvalide(159);
  CAny clMin;
  CAny clMax;
  const void* pMin = nullptr;
  const void* pMax = nullptr;
  unsigned nMin = 0;
  unsigned nMax = 0;
  // A bound not given is empty.
  static const u8 kVIDE = 0;
  // The range takes both its bounds. One past an integer key's range, or
  // with a fraction, takes the key's value nearest it; when that value is
  // outside the range, its neighbour inward, and with none no record is
  // in the range (nothing asked).
  const CItem* pclItemCle = pclCle->pclGetItem();
  const auto bBorne = [pclItemCle](const CAny* pcl, CAny* pclCopie, bool bBorneMin) {
    *pclCopie = *pcl;
    if (pclItemCle == nullptr) return true;
    // Starts as included because the range takes both its ends; BorneEntiere clears it when the
    // value it chose lies outside.
    bool bInclus = true;
    pclItemCle->BorneEntiere(pclCopie, bBorneMin, &bInclus);
    // The neighbour is sought upward for a minimum and downward for a maximum. If a minimum of 3.5
    // was turned into 3, not included, the step of 1 gives 4; a maximum of 7.5 turned into 8 steps
    // back to 7. False means the key has no such neighbour.
    return bInclus || pclItemCle->bEntierVoisin(pclCopie, bBorneMin ? 1 : -1);
  };
  if (pclMin != nullptr) {
    if (!bBorne(pclMin, &clMin, true)) return 0;
    pclCle->xGetPtrAndSizeWithCast(&pMin, &nMin, &clMin);
  }
  if (pclMax != nullptr) {
    if (!bBorne(pclMax, &clMax, false)) return 0;
    pclCle->xGetPtrAndSizeWithCast(&pMax, &nMax, &clMax);
  }
  // For a bound not given the size is still 0, so the other overload writes just that size and
  // does not read the byte of kVIDE.
  return xllHStatNbEnrIntervalle(pszCle, pMin != nullptr ? pMin : &kVIDE, static_cast<int>(nMin),
                                 pMax != nullptr ? pMax : &kVIDE, static_cast<int>(nMax));
}

// Asks the server to compute the statistics of one key. No figure is returned: an answer that is
// not a failure is enough, and the results are read by the statistics methods above.
void CDataAccessQBClient::xHStatCalcule(const wchar_t* pszCle, int a, int b) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientFiltre(160);
  std::wstring sCle = pszCle != nullptr ? pszCle : L"";
  // The text "*" is sent as it is, without being looked up as an item; any other name is replaced
  // by that of the item found.
  if (sCle != L"*") sCle = DAQBF_pszNom(xpclGetAndSetLastItemData(pszCle));
  // The longer request is used only for a nonzero b on a server that knows it. The extra field and
  // the request number both depend on bEx, so the fields always match the request.
  const bool bEx = b != 0 && pclClient->vbIsFoncSupported(kFONC_STAT_CALCULE_EX);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(nGetIdContexteServeur()).n32(m_nIdServeur).s(sCle.c_str()).n32(static_cast<u32>(a));
  if (bEx) cl.n32(static_cast<u32>(b));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(bEx ? kREQUETE_STAT_CALCULE_EX : kREQUETE_STAT_CALCULE, cl, nullptr,
                                                 &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
}

}  // namespace vj
