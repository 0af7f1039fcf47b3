// A server access's saved positions (of one key, or of all its keys in a
// list), the place of its browse in a key, the server's browse moved by a
// count, the change of browse key, a record's version and time, the ban
// on modifications, and the exchange of the current record with a
// caller's structure.
#include <cstring>
#include <cwchar>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// Errors raised here carry this source number with a second number that differs at each throw, so
// a report points to the exact check that failed.
constexpr unsigned int kDAQBP_SOURCE = 95;
constexpr u32 kDAQBP_SAUVE_ENREGS = 0x1;
constexpr u32 kDAQBP_GARDE = 0x2;
constexpr u32 kDAQBP_FILTRE = 0x8;
// Same value as kDAQBP_SANS_SENS, with no clash: this one is tested in the options of
// xHRetourPosition, the other in those of xHChangeCle.
constexpr u32 kDAQBP_PROPRIETE_FILTRE = 0x40000000u;
constexpr u32 kDAQBP_ENREGS_SAUVES = 0x10000000u;
constexpr u64 kDAQBP_GARDE_FILTRE = 0x4000;
constexpr u64 kDAQBP_ARRIERE = 0x80000000u;
constexpr u64 kDAQBP_SANS_SENS = 0x40000000u;
constexpr u64 kDAQBP_REQUETE = 0x40002000u;

[[noreturn]] void DAQBP_xInvalide(unsigned int nPoint) { xThrowError(kDAQBP_SOURCE, nPoint, kQB_ERREUR_GPF); }

// Gives an empty text, not null, when there is no item data or no item, so the result can go
// straight into a request or an error message.
const wchar_t* DAQBP_pszNom(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

bool DAQBP_bToutes(const wchar_t* psz) { return psz == nullptr || psz[0] == 0 || std::wcscmp(psz, L"*") == 0; }

// Part 0 of a reply, from its first byte; false when the reply has none.
bool DAQBP_bPartie0(const CVJBuffer& clReponse, CVJBuffer* pclPartie) {
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, pclPartie)) return false;
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

// The finished body of one part holding that position's object form.
bool DAQBP_bCorpsPosition(const CRecordedPosition* pcl, const IFoncSupported* piPeer, u32 nFlags,
                          CCorpsClientServeur* pclCorps) {
  // The order is fixed: open the body, fill one part, close the part, close the body. Both
  // closings run even when the position could not be written; the caller learns of that from the
  // result and must not send the body.
  pclCorps->InitSerialisation();
  CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
  const bool b = pcl->bSerializeCS(p, piPeer, nFlags);
  pclCorps->bFinBufferPourAjoutPartie();
  pclCorps->bTermineSerialisation();
  return b;
}

}  // namespace

void CDataAccessQBClient::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, void* /*pstOperation*/,
                                                bool /*b*/) {
  xHLitxxx(pszGetQueryParseKey(), eDirection, nNombre, nOptions | kDAQBP_REQUETE);
}

// Saves either one key's position or, for a null, empty or "*" name, a list with one position for
// each key that has a page. The caller receives one reference either way and must release it.
CRecordedPosition* CDataAccessQBClient::xpclHSauvePosition(const wchar_t* pszCle, u32 nOptions) {
  const CSection cs(this);
  if (!DAQBP_bToutes(pszCle)) {
    CItemData* pclItem = xpclGetAndSetLastItemData(pszCle);
    if (pclItem == nullptr) DAQBP_xInvalide(120);
    // The page is not told to save the records. They are saved once, on the position or on the
    // list returned, which is why the bit is removed here and in the list branch.
    CRecordedPositionQBClient* pcl = xpclGetCachePage(pclItem)->xpclHSauvePosition(this, nOptions & ~kDAQBP_SAUVE_ENREGS);
    pcl->SetFilterItems(pclGetFilterItem(), pclGetFilterItem2());
    if ((nOptions & kDAQBP_SAUVE_ENREGS) != 0) pcl->SaveItemValues();
    return pcl;
  }
  auto* pclListe = new CRecordedPositionList();
  pclListe->dwAddRef();
  try {
    pclListe->SetDataAccess(this);
    if ((nOptions & kDAQBP_SAUVE_ENREGS) != 0) pclListe->SaveItemValues();
    // xHRetourPosition takes the current record from this number, since the list's entries restore
    // only their own keys.
    pclListe->SetRecNumPosition(llHNumEnr());
    pclListe->SetValidFlag(true);
    for (u32 i = 0; i < nGetNumItemData(); ++i) {
      CItemData* pclItem = pclGetNItemData(i);
      const CLastItem* pclEtat = pclItem != nullptr ? pclItem->pclGetLastItem() : nullptr;
      // A key that has no cache page adds no entry, so returning to the list later leaves that key
      // alone.
      if (pclEtat == nullptr || pclEtat->pclGetCachePage() == nullptr) continue;
      CRecordedPositionQBClient* pcl =
          xpclGetCachePage(pclItem)->xpclHSauvePosition(this, nOptions & ~kDAQBP_SAUVE_ENREGS);
      pclListe->xAdd(pcl);
      // Drops the reference that came with the saved position. The list now holds it, which keeps
      // pcl usable on the next line.
      pcl->dwRelease();
      pcl->SetFilterProperty();
    }
    pclListe->SetFilterItems(pclGetFilterItem(), pclGetFilterItem2());
    pclListe->SetFilterProperty();
  } catch (...) {
    // The list gives back every position it took.
    pclListe->dwRelease();
    throw;
  }
  return pclListe;
}

// Puts back what xpclHSauvePosition saved. A single key position goes straight to its page; a list
// goes key by key, then sets the current record once. The filter property and the saved record
// values come last. The position stays the caller's: nothing here releases it.
void CDataAccessQBClient::xHRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  if (pclPosition == nullptr) DAQBP_xInvalide(121);
  const CSection cs(this);
  // The options sent on are completed from the position itself. For example nOptions 0x8, with a
  // keep count of 1 and saved records, gives 0x8 + 0x2 + 0x10000000 = 0x1000000A. Filter tests
  // below still read nOptions.
  u32 c = nOptions;
  if (pclPosition->nGetKeepCount() > 0) c |= kDAQBP_GARDE;
  if (pclPosition->pclGetSavedCurrent() != nullptr) c |= kDAQBP_ENREGS_SAUVES;
  const bool bFiltre = (nOptions & kDAQBP_FILTRE) != 0;
  // The filter coming back sets aside, locally, another that is active.
  if (bFiltre) HDesactiveFiltreLocal(pclPosition->pclGetFilterItem(0));
  // A key position of this access, and the key's page.
  const auto Retour = [this](CRecordedPosition* pcl, u32 n, bool bRelit) {
    // A position of another class, or one taken on another access, is refused here before any page
    // is touched by it.
    auto* pclQB = dynamic_cast<CRecordedPositionQBClient*>(pcl);
    CItemData* pclItem = pclQB != nullptr ? pclQB->pclGetItemData() : nullptr;
    if (pclItem == nullptr || pclItem->pclGetDataAccess() != this) DAQBP_xInvalide(122);
    xpclGetCachePage(pclItem)->xHRetourPosition(pclQB, n, bRelit);
    return pclItem;
  };
  const auto CopieFiltre = [](const CRecordedPosition* pcl, CItemData* pclItem) {
    // The saved position is also a key state, reached by a cross cast, and only its filter flag is
    // copied. If either side has no such state, the key's flag stays as it is.
    const auto* pclEtatSauve = dynamic_cast<const CLastItem*>(pcl);
    if (CLastItem* pclEtat = pclItem->pclGetLastItem(); pclEtat != nullptr && pclEtatSauve != nullptr)
      pclEtat->SetFilterFlag(pclEtatSauve->bFilterActive());
  };
  // Type 0 is the list; any other type is the position of a single key.
  if (pclPosition->veGetType() != 0) {
    CItemData* pclItem = Retour(pclPosition, c, true);
    if (bFiltre) {
      CopieFiltre(pclPosition, pclItem);
      SetFilterFromPosition(pclPosition);
    }
  } else {
    // Keys saved without an active filter come back in the first pass, those with one in the
    // second. Saved flags on, off, on for entries 0, 1, 2 give the order 1, 0, 2, so filtered keys
    // are restored last.
    for (int nPasse = 0; nPasse < 2; ++nPasse) {
      for (u32 i = 0; i < pclPosition->nGetNumPosition(); ++i) {
        CRecordedPosition* pcl = pclPosition->pclGetPosition(i);
        const auto* pclEtat = dynamic_cast<const CLastItem*>(pcl);
        // An entry that is not a key state is passed over in both passes, without an error.
        if (pclEtat == nullptr || pclEtat->bFilterActive() != (nPasse == 1)) continue;
        CItemData* pclItem = Retour(pcl, c | 1u, false);
        if (bFiltre) CopieFiltre(pcl, pclItem);
      }
    }
    if (bFiltre) SetFilterFromPosition(pclPosition);
    const i64 llNumero = pclPosition->llGetRecNum();
    // -1 means the list was saved with no current record, and the record is then left alone. When
    // record values were saved, setting the number is enough because RestoreRecords brings the
    // contents back below; otherwise the record is read again by its number.
    if (llNumero != -1) {
      if ((c & kDAQBP_ENREGS_SAUVES) != 0) {
        SetCurrentRecordNumber(llNumero);
        // The original record takes the same number as the current one, so the two copies keep
        // naming the same record.
        if (CRecord* pcl = vpclGetOriginalRecord()) pcl->m_llNumero = llNumero;
      } else {
        xHLit(llNumero, c, 0, false);
      }
    }
  }
  // The property can come back alone: kDAQBP_PROPRIETE_FILTRE without kDAQBP_FILTRE restores it
  // and skips the copying of the keys' filter flags.
  if (bFiltre || (nOptions & kDAQBP_PROPRIETE_FILTRE) != 0) pclPosition->RestaureFilterProperty();
  // Done last, so that the saved values replace whatever the steps above left in the records.
  if (pclPosition->pclGetSavedCurrent() != nullptr) pclPosition->RestoreRecords();
}

// Asks the server for the place of its own current position in the key. *pn receives -1 when the
// key has no server position (no request is sent), 0 when the server answers without data, else
// the number in the reply.
void CDataAccessQBClient::xHPositionCourante(int* pn, const wchar_t* pszCle, int ePrecision, u32 nOptions) {
  const CSection cs(this);
  CItemData* pclItem = xpclGetAndSetLastItemData(pszCle);
  if (pclItem == nullptr || pn == nullptr) DAQBP_xInvalide(123);
  // A key whose browse has not begun is an error naming the key and the table, raised before any
  // request.
  if ((pclItem->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0)
    xThrowError(kDAQBP_SOURCE, 8, kERREUR_PARCOURS_NON_COMMENCE, DAQBP_pszNom(pclItem), pszGetName());
  const CLastItem* pclEtat = pclItem->pclGetLastItem();
  const CCachePage* pclPage = pclEtat != nullptr ? pclEtat->pclGetCachePage() : nullptr;
  const CRecordedPosition* pclServeur = pclPage != nullptr ? pclPage->pclGetCurrentServerPosition() : nullptr;
  if (pclServeur == nullptr) {
    *pn = -1;
    return;
  }
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 124);
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clCorps;
  if (!DAQBP_bCorpsPosition(pclServeur, &clPair, m_nFlagsObjets, &clCorps)) DAQBP_xInvalide(125);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHPositionCourante(m_nIdServeur, DAQBP_pszNom(pclItem), static_cast<u32>(ePrecision),
                                                     nOptions, clCorps.clGetCorps(), &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus != kSTATUT_DONNEES) {
    *pn = 0;
    return;
  }
  CVJBuffer clPartie;
  u8 byTete = 0;
  u32 n = 0;
  // The reply needs 5 bytes: one leading byte, read and dropped, then the 32-bit place. The length
  // is tested before the read, so a short reply raises an error instead of giving a partial
  // number.
  if (!DAQBP_bPartie0(clReponse, &clPartie) || clPartie.dwGetReste() < 5 || !clPartie.Get(&byTete, 1))
    DAQBP_xInvalide(126);
  clPartie >> n;
  *pn = static_cast<int>(n);
}

// *pn works both ways: the count to move by on entry, the server's answer on return. It is set to
// 0 before anything else can fail, so an error, a reply without data or a missing position leaves
// 0 and not the count asked for.
void CDataAccessQBClient::vxTableVirtualMove(const wchar_t* pszCle, i64* pn, u32 eMode,
                                             CRecordedPosition* /*pclPosition*/) {
  if (pn == nullptr) DAQBP_xInvalide(127);
  const i64 llNombre = *pn;
  *pn = 0;
  const CSection cs(this);
  CItemData* pclItem = pclGetItemData(pszCle);
  if (pclItem == nullptr) DAQBP_xInvalide(128);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 129);
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clCorps;
  const CVJBuffer* pclParties = nullptr;
  // Mode 1 is the only one that sends the key's server position. In other modes pclParties stays
  // null and the request goes without it.
  if (eMode == 1) {
    const CRecordedPosition* pclServeur = xpclGetCachePage(pclItem)->pclGetCurrentServerPosition();
    // No place on the server to move from: nothing moves.
    if (pclServeur == nullptr) return;
    if (!DAQBP_bCorpsPosition(pclServeur, &clPair, m_nFlagsObjets, &clCorps)) DAQBP_xInvalide(130);
    pclParties = &clCorps.clGetCorps();
  }
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwTableVirtualMove(m_nIdServeur, DAQBP_pszNom(pclItem), llNombre, eMode, pclParties, &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus != kSTATUT_DONNEES) return;
  CVJBuffer clPartie;
  u8 byTete = 0;
  i64 ll = 0;
  // One leading byte and a 64-bit count make the 9 bytes required.
  if (!DAQBP_bPartie0(clReponse, &clPartie) || clPartie.dwGetReste() < 9 || !clPartie.Get(&byTete, 1))
    DAQBP_xInvalide(131);
  clPartie >> ll;
  *pn = ll;
}

// Sends the current record and the page's number, and receives the server's position in the new
// key. The page's position is replaced only after that reply has been read and checked, so a
// refused request does not replace it.
void CDataAccessQBClient::xHChangeCle(const wchar_t* pszCle, bool bGarde, u32 nOptions) {
  const CSection cs(this);
  CItemData* pclItem = xpclGetAndSetLastItemData(pszCle);
  if (pclItem == nullptr) DAQBP_xInvalide(132);
  CCachePage* pclPage = xpclGetCachePage(pclItem);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 133);
  const CQBClient::CPair clPair(pclClient);
  // Must come before the current record is fetched; that record is written into the request and
  // its number sent beside it.
  __AssureRecords();
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant == nullptr) DAQBP_xInvalide(134);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  const bool bEcrit = pclCourant->bSerialize(p, 32);
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  if (!bEcrit) DAQBP_xInvalide(135);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHChangeCle(m_nIdServeur, pclPage->nGetId(), pclCourant->vllGetRecnum(),
                                              DAQBP_pszNom(pclItem), bGarde ? 1 : 0, nOptions, clCorps.clGetCorps(),
                                              &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  CVJBuffer clPartie;
  if (!DAQBP_bPartie0(clReponse, &clPartie)) DAQBP_xInvalide(136);
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, &clPair, m_nFlagsObjets, nullptr);
  // Any object other than a recorded position is refused, before the page is changed.
  auto* pclServeur = dynamic_cast<CRecordedPosition*>(clLu.pclGetObject());
  if (pclServeur == nullptr) DAQBP_xInvalide(137);
  // This function holds one reference on the new position until it ends. The page has its own once
  // SetPositionAndEmpty has run, so the normal exit and the error exit both release this one.
  CRecordedPositionQBClient* pcl = pclPage->_pclCreatePositionQBClient();
  try {
    pcl->SetRecordedPositionServer(pclServeur);
    pcl->SetItemAndDataAccess(pclItem, 0);
    pclPage->SetPositionAndEmpty(pcl);
    // A search leaves traces in three places: the key's state, the page's browse state and the
    // page's positions. Without bGarde all three are cleared together, so that no later move
    // continues the old search.
    if (!bGarde) {
      if (CLastItem* pclEtat = pclItem->pclGetLastItem()) pclEtat->vForgetSearch();
      pclPage->SetBrowseState(pclPage->nGetBrowseState() & ~CCachePage::kPARCOURS_RECHERCHE);
      pclPage->ForgetSearchOnAllPosition();
    }
    pclItem->SetKeyInUse(true);
    const bool bGardeFiltre = (nOptions & kDAQBP_GARDE_FILTRE) != 0;
    const bool bArriere = (nOptions & kDAQBP_ARRIERE) != 0;
    // At most one mark is set, and only with kDAQBP_GARDE_FILTRE. 0x80004000 (backward) sets the
    // first, 0x4000 (forward) the second, and 0x40004000, which has no direction, neither; without
    // the 0x4000 bit both are cleared.
    pclItem->SetBoundFilterMarks(bGardeFiltre && bArriere && (nOptions & kDAQBP_SANS_SENS) == 0,
                                 bGardeFiltre && !bArriere && (nOptions & kDAQBP_SANS_SENS) == 0);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
}

// Gives or sends a record's version and time; either pointer may be null when that value is not
// wanted. In mode 1 the caller's values go to the server and nothing is written back.
void CDataAccessQBClient::vxHRecordInfo(i64 llNumero, u16* pwVersion, u32* pnTemps, int eMode) {
  const CSection cs(this);
  llNumero = __xllNumero(llNumero);
  // Only mode 0 may be answered from the cache, and then no request is made. Other modes go to the
  // server even when the record is cached.
  if (eMode == 0 && m_pclCacheEnreg != nullptr) {
    if (CRecord* pcl = m_pclCacheEnreg->pclGetRecordWithCacheRef(llNumero)) {
      if (pwVersion != nullptr) *pwVersion = pcl->vnGetVersion();
      if (pnTemps != nullptr) *pnTemps = pcl->vnGetTime();
      // The lookup took a reference on the cached record; it is given back once the values have
      // been copied out.
      m_pclCacheEnreg->RecordReleaseRef(pcl);
      return;
    }
  }
  CQBClient* pclClient = __xpclClientEcriture(138);
  // Local copies give the request a valid address even for a null pointer, while the flag beside
  // each one says that the value is not wanted. They start from the caller's values because mode 1
  // sends them.
  u16 wVersion = pwVersion != nullptr ? *pwVersion : 0;
  u32 nTemps = pnTemps != nullptr ? *pnTemps : 0;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHRecordInfo(m_nIdServeur, llNumero, pwVersion == nullptr, &wVersion,
                                               pnTemps == nullptr, &nTemps, static_cast<u32>(eMode), &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (eMode == 1) return;
  if (pwVersion != nullptr) *pwVersion = wVersion;
  if (pnTemps != nullptr) *pnTemps = nTemps;
}

void CDataAccessQBClient::xHInterditModif() {
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 139);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  // Only the status matters: a failure becomes an error, and the reply buffer is dropped unread.
  __xVerifieStatut(pclClient->dwHInterditModif(m_nIdServeur, &clReponse, &clErreur), clErreur);
}

void CDataAccessQBClient::xHFinInterditModif() {
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 140);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->dwHFinInterditModif(m_nIdServeur, &clReponse, &clErreur), clErreur);
}

// The record is the source and pBuffer, of nLongueur bytes, the destination, as the const on the
// method shows. xUpdateRecordToVJQB goes the other way.
void CDataAccessQBClient::xUpdateRecordFromVJQB(void* pBuffer, u32 nLongueur) const {
  const CSection cs(this);
  _xUpdateRecordFromVJQBGeneric(pBuffer, nLongueur);
}

void CDataAccessQBClient::xUpdateRecordToVJQB(const void* pBuffer, u32 nLongueur) {
  const CSection cs(this);
  _xUpdateRecordToVJQBGeneric(pBuffer, nLongueur);
}

// Lists the memos that a write has to carry: those modified, or marked as defined by the user. It
// must be called before __MemoUpdatedAfterModify, which clears both marks. A null record, no memo
// item or no active memo gives an empty list.
std::vector<u32> CDataAccessQBClient::__tabMemosEcrits(const CRecord* pclRecord) const {
  std::vector<u32> tab;
  if (pclRecord == nullptr || nGetNumItemDataMemo() == 0 || !bHasActiveMemo()) return tab;
  constexpr int kNON_GERE = 1000;
  for (u32 i = 0; i < nGetNumItemDataMemo(); ++i) {
    // A memo with this status is left out even if it is marked as modified.
    if (veGetMemoStatusByMemoIndice(i) == kNON_GERE) continue;
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(i);
    const auto* pclMemo = pst != nullptr ? dynamic_cast<const CMemo*>(pst->pclMemo) : nullptr;
    if (pclMemo != nullptr && (pclMemo->bIsModified() || (pst->byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0))
      tab.push_back(i);
  }
  return tab;
}

// Takes the list made by __tabMemosEcrits and marks those memos as matching the file, so the next
// write does not carry them again. Memos outside the list keep their marks.
void CDataAccessQBClient::__MemoUpdatedAfterModify(CRecord* pclRecord, const std::vector<u32>& tabEcrits) {
  for (const u32 i : tabEcrits) {
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(i);
    auto* pclMemo = pst != nullptr ? dynamic_cast<CMemo*>(pst->pclMemo) : nullptr;
    if (pclMemo == nullptr) continue;
    pclMemo->SetModified(false);
    pclRecord->SetFileDataRead(i);
    // Clears only the user-defined bit. The flags are read after SetFileDataRead, so a bit changed
    // by that call is not lost.
    pclRecord->SetMemoDefine(i, static_cast<u8>(pst->byFlags & ~CRecord::kMEMO_DEFINI_UTILISATEUR));
  }
}

}  // namespace vj
