// Saved positions of a key browse through its cache page: a position is
// handed out from the slots when the page still answers for it, else the
// server makes one (or brings the current one up to date); coming back
// stays in the slots when the slot it was taken from still holds the same
// server position, else the server places its browse on it again and
// answers the record there.
#include <cstring>
#include <mutex>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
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
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Passed with a place number from 70 to 79 to xThrowError and to the client lookup, so that two
// errors from here can be told apart. A new throw needs a number of its own.
constexpr unsigned int kCPP_SOURCE = 129;
// The return asks the server for the record's data.
constexpr u32 kCPP_RETOUR_DONNEES = 0x2;
// The saved position holds its records: the page does not read them.
constexpr u32 kCPP_ENREGS_SAUVES = 0x10000000u;
// Option bit read by xHRetourPosition: when it is clear, a return may stay in the slots even if
// the filter state of the page differs from the one asked for.
constexpr u32 kCPP_FILTRE = 0x8;

// Key name sent with the position requests. Missing item data or a missing item gives an empty
// string, so the callers need no null test of their own.
const wchar_t* CPP_pszNomCle(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

// The search value of a position of the browse kinds (null otherwise).
const CLastItem* CPP_pclEtat(const CRecordedPosition* pcl) {
  // Types 1 and 7 are the ones treated as browse kinds. The type is tested before the cast, and a
  // null position gives null, so the result can go straight into CPP_bMemeRecherche.
  if (pcl == nullptr || (pcl->veGetType() != 1 && pcl->veGetType() != 7)) return nullptr;
  return dynamic_cast<const CLastItem*>(pcl);
}

// Two searches match when both exist and have the same mode and the same value. Two missing
// searches do not match: null against null gives false.
bool CPP_bMemeRecherche(const CLastItem* pclA, const CLastItem* pclB) {
  return pclA != nullptr && pclB != nullptr && pclA->eGetMode() == pclB->eGetMode() &&
         pclA->tabGetSearchValue() == pclB->tabGetSearchValue();
}

// A server position lent to a request with another record number and the
// valid flag, put back as it was on every exit.
class CPositionPretee {
 public:
  // The old number and valid flag are read in the initialisers, before the body overwrites them.
  // No reference is taken, so the position must outlive this object.
  CPositionPretee(CRecordedPosition* pcl, i64 llNumero)
      : m_pcl(pcl), m_llNumero(pcl->llGetRecNum()), m_bValide((pcl->byGetFlags() & CRecordedPosition::kFLAG_VALIDE) != 0) {
    m_pcl->SetRecNumPosition(llNumero);
    m_pcl->SetValidFlag(true);
  }
  // Runs on a throw too, so a failed serialisation leaves the server position with its own number
  // and flag.
  ~CPositionPretee() {
    m_pcl->SetRecNumPosition(m_llNumero);
    m_pcl->SetValidFlag(m_bValide);
  }
  // A copy would put the old values back a second time, perhaps over newer ones.
  CPositionPretee(const CPositionPretee&) = delete;
  CPositionPretee& operator=(const CPositionPretee&) = delete;

 private:
  CRecordedPosition* m_pcl;
  i64 m_llNumero;
  bool m_bValide;
};

}  // namespace

// Flags for writing and reading server positions: 0x220 when the server supports
// kFONC_POSITIONS_GARDES, else 0x20, also with no server interface. A request and the reading of
// its reply must use the same value. xHRetourPosition also compares the result with 0x220 to learn
// whether the support is there.
u32 CCachePage::__nFlagsObjets() const {
  return m_piServeur != nullptr && m_piServeur->bIsFoncSupported(kFONC_POSITIONS_GARDES) ? 0x220u : 0x20u;
}

// Common end of the two requests of xpclHSauvePosition: reads part 0 of the reply as a server
// position, wraps it in a new client position and passes that to the page. The caller owns one
// reference on the result. A part that cannot be read, or an object that is not a position,
// throws.
CRecordedPositionQBClient* CCachePage::__xpclPositionDuServeur(u32 nStatus, const CVJBuffer& clReponse,
                                                               CXError* pclErreur, CDataAccessQBClient* pclAcces) {
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(*pclErreur, m_pclConnexion, nStatus);
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie))
    xThrowError(kCPP_SOURCE, 70, kQB_ERREUR_GPF);
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const CQBClient::CPair clPair(m_pclConnexion->pclGetClient());
  // clLu holds the object that was read and pclServeur merely points to it, so clLu has to stay in
  // scope until the client position has been given the server position.
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, &clPair, __nFlagsObjets(), nullptr);
  auto* pclServeur = dynamic_cast<CRecordedPosition*>(clLu.pclGetObject());
  if (pclServeur == nullptr) xThrowError(kCPP_SOURCE, 71, kQB_ERREUR_GPF);
  // Comes with one reference, which the catch below gives back if a later step throws.
  CRecordedPositionQBClient* pcl = _pclCreatePositionQBClient();
  try {
    pcl->SetRecordedPositionServer(pclServeur);
    // The record number is taken from the data access, not from the reply, and goes on the server
    // position itself. __xHRetourPositionFromServer later reads that number back from it.
    pclServeur->SetRecNumPosition(pclAcces->llHNumEnr());
    pclServeur->SetValidFlag(true);
    if (const CLastItem* pclEtat = m_pclItem->pclGetLastItem()) pcl->xInit(pclEtat, true, true);
    SetPositionAndEmpty(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

// Returns a position on which the caller owns one reference. It comes from one of four places: a
// new one from the server, the current one updated by the server, a copy of the current slot's, or
// a wrapper around the out of page position. Null access, item data or connection throws.
CRecordedPositionQBClient* CCachePage::xpclHSauvePosition(CDataAccessQBClient* pclAcces, u32 nOptions) {
  if (pclAcces == nullptr || m_pclItem == nullptr || m_pclConnexion == nullptr)
    xThrowError(kCPP_SOURCE, 72, kQB_ERREUR_GPF);
  const CLastItem* pclEtat = m_pclItem->pclGetLastItem();
  CRecordedPositionQBClient* pclReponse = nullptr;  // one reference
  CRecordedPositionQBClient* pclACopier = nullptr;
  {
    // Held over the choice and the server request, so that m_nCourant and the slot pointer keep
    // their meaning. It must be recursive: pclGetCurrentServerPosition locks it again.
    std::lock_guard<std::recursive_mutex> cl(m_mutex);
    const bool bPositionne = (m_pclItem->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) != 0;
    const bool bDedans = __bCourantDansPage();
    const stENREG_POSITION* pstCourant = bDedans ? &m_tabSlots[m_nCourant] : nullptr;
    // A slot without position stands as a page that holds no position.
    const bool bSansPosition = bDedans ? pstCourant->pclPosition == nullptr : m_pclHorsPage == nullptr;
    CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexion, 73);
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    // Tested first because the branches below go through the slot's position or m_pclHorsPage
    // without a null test. The server then builds a position from the key name and the page's
    // number alone.
    if (!bPositionne || bSansPosition) {
      const u32 nStatus = pclClient->dwGetPositionWhenParsingNotStarted(pclAcces->nGetIdServeur(),
                                                                        CPP_pszNomCle(m_pclItem), m_nId, &clReponse,
                                                                        &clErreur);
      pclReponse = __xpclPositionDuServeur(nStatus, clReponse, &clErreur, pclAcces);
    } else if ((m_nEtatParcours & kPARCOURS_FILTRE_CHANGE) != 0 ||
               bFilterCondition(nOptions) != ((m_nEtatParcours & kPARCOURS_FILTRE_APPLIQUE) != 0)) {
      // The filter state no longer matches the page, for example bFilterCondition gives true while
      // kPARCOURS_FILTRE_APPLIQUE is clear. The current server position is sent so that the server
      // can bring it up to date.
      CCorpsClientServeur clParties;
      clParties.InitSerialisation();
      CVJBuffer* p = clParties.pclGetBufferPourAjoutPartie();
      const CQBClient::CPair clPair(pclClient);
      const bool bEcrit = pclGetCurrentServerPosition()->bSerializeCS(p, &clPair, __nFlagsObjets());
      clParties.bFinBufferPourAjoutPartie();
      clParties.bTermineSerialisation();
      // Thrown after the part and the body have been closed, and before anything is sent.
      if (!bEcrit) xThrowError(kCPP_SOURCE, 74, kQB_ERREUR_GPF);
      const u32 nStatus = pclClient->dwGetUpdatePosition(pclAcces->nGetIdServeur(), CPP_pszNomCle(m_pclItem), m_nId,
                                                         clParties.clGetCorps(), &clReponse, &clErreur);
      pclReponse = __xpclPositionDuServeur(nStatus, clReponse, &clErreur, pclAcces);
    } else if (bDedans) {
      // The slot number noted here is what xHRetourPosition looks up to come back without the
      // server. kSLOT_POSITION_DONNEE makes __UpdatePosition give the slot a new position next
      // time instead of changing this one.
      stENREG_POSITION& st = m_tabSlots[m_nCourant];
      st.pclPosition->SetCacheIndex(static_cast<int>(m_nCourant));
      st.pclPosition->SetDataAccess(pclAcces);
      st.pclPosition->SetIndicators(pclAcces->bGetHTrouve() ? 1 : 0, pclAcces->bGetHEnDehors() ? 1 : 0);
      st.byFlags |= kSLOT_POSITION_DONNEE;
      pclACopier = st.pclPosition;
      // Keeps the slot's position alive once the mutex is released, when another thread may clear
      // the slot. Both ends of the copy below give this reference back.
      pclACopier->dwAddRef();
    } else {
      pclReponse = _pclCreatePositionQBClient();
      pclReponse->SetRecordedPositionServer(m_pclHorsPage);
      // -1 is no slot, so a later return with this position fails the slot test and goes to the
      // server.
      pclReponse->SetCacheIndex(-1);
      pclReponse->SetIndicators(pclAcces->bGetHTrouve() ? 1 : 0, pclAcces->bGetHEnDehors() ? 1 : 0);
      if (pclEtat != nullptr) pclReponse->xInit(pclEtat, true, true);
    }
  }
  if (pclACopier != nullptr) {
    // The slot's position stays the page's: the caller has its copy.
    try {
      // Still null in the catch if the creation itself throws, hence the test there before the
      // release.
      pclReponse = _pclCreatePositionQBClient();
      pclReponse->_vxCopy(pclACopier);
      if (pclEtat != nullptr) pclReponse->xInit(pclEtat, true, true);
    } catch (...) {
      pclACopier->dwRelease();
      if (pclReponse != nullptr) pclReponse->dwRelease();
      throw;
    }
    pclACopier->dwRelease();
  }
  // Set after the copy, so that the record number and flags of this save replace those that came
  // from the slot.
  pclReponse->SetRecNumPosition(pclAcces->llHNumEnr());
  pclReponse->SetValidFlag(true);
  if (pclEtat != nullptr && pclEtat->bFilterActive()) pclReponse->SetTestFlag(CLastItem::kTEST_FILTRE_ACTIF, true);
  const u8 byItem = m_pclItem->byGetFlags();
  // These three marks are set or cleared from the item data as it stands now. kTEST_CLE_PARCOURS
  // decides in xHRetourPosition whether the key is put back in use.
  pclReponse->SetTestFlag(CLastItem::kTEST_CLE_PARCOURS, (byItem & CItemData::kFLAG_CLE_PARCOURS) != 0);
  pclReponse->SetTestFlag(CLastItem::kTEST_GARDE_DEBUT, (byItem & CItemData::kFLAG_FILTRE_BORNE) != 0);
  pclReponse->SetTestFlag(CLastItem::kTEST_GARDE_FIN, (byItem & CItemData::kFLAG_FILTRE_BORNE2) != 0);
  return pclReponse;
}

// Puts the browse back on a saved position, in the slots when possible, else through the server.
// With bRelit false the place changes but the current record is not read again. A null position,
// or a page without access, record cache or item data, throws.
void CCachePage::xHRetourPosition(CRecordedPositionQBClient* pclPosition, u32 nOptions, bool bRelit) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  if (pclAcces == nullptr || pclPosition == nullptr || m_pclCacheEnreg == nullptr || m_pclItem == nullptr)
    xThrowError(kCPP_SOURCE, 75, kQB_ERREUR_GPF);
  // The record cache's lock mutex is taken before the page's. Code that needs both must keep this
  // order, or two threads could wait for each other.
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  CRecordedPosition* pclServeur = pclPosition->pclGetRecordedPositionServer();
  if (pclServeur != nullptr && __nFlagsObjets() == 0x220u) {
    // Just the guard bit of the direction asked for is refreshed. With kOPT_ARRIERE,
    // kPARCOURS_GARDE_ARRIERE is set or cleared and kPARCOURS_GARDE_AVANT keeps its value.
    const bool bArriere = (nOptions & kOPT_ARRIERE) != 0;
    const i32 nGarde = bArriere ? kPARCOURS_GARDE_ARRIERE : kPARCOURS_GARDE_AVANT;
    m_nEtatParcours = pclServeur->vbParsingKeepFilter(bArriere) ? (m_nEtatParcours | nGarde) : (m_nEtatParcours & ~nGarde);
  }
  CLastItem* pclEtat = m_pclItem->pclGetLastItem();
  if (pclEtat == nullptr) {
    m_pclItem->xInitLastItem(true);
    pclEtat = m_pclItem->pclGetLastItem();
  }
  const bool bFiltreRepond = (m_nEtatParcours & kPARCOURS_FILTRE_CHANGE) == 0 &&
                             bFilterCondition(nOptions) == ((m_nEtatParcours & kPARCOURS_FILTRE_APPLIQUE) != 0);
  const int nSlot = pclPosition->nGetCacheIndex();
  // The slot number alone proves nothing, since slots move and are refilled; the server position
  // must be the same object. For example, a position saved from slot 5 after which slot 4 was
  // freed: its record now sits in slot 4, slot 5 holds another or none, and the return goes to the
  // server. The validity test comes before the table is indexed.
  const bool bLocal = (bFiltreRepond || (nOptions & kCPP_FILTRE) == 0) && nSlot >= 0 &&
                      __bValidPositionWithoutCritical(static_cast<u32>(nSlot)) &&
                      m_tabSlots[static_cast<u32>(nSlot)].pclPosition != nullptr && pclServeur != nullptr &&
                      m_tabSlots[static_cast<u32>(nSlot)].pclPosition->pclGetRecordedPositionServer() == pclServeur;
  const bool bRecherche = pclPosition->eGetMode() != CLastItem::kMODE_AUCUN;
  if (bLocal) {
    m_nCourant = static_cast<u32>(nSlot);
    // Without this, pclGetCurrentServerPosition would keep answering the out of page position
    // instead of the slot's.
    m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
    // The search bit is cleared without a saved search and set when the server position is not of
    // a browse kind. Otherwise it survives only if it was already set and the saved search equals
    // both the browse's present one and the server position's.
    if (!bRecherche) {
      m_nEtatParcours &= ~kPARCOURS_RECHERCHE;
    } else if (pclServeur->veGetType() != 1 && pclServeur->veGetType() != 7) {
      m_nEtatParcours |= kPARCOURS_RECHERCHE;
    } else if ((m_nEtatParcours & kPARCOURS_RECHERCHE) == 0 || !CPP_bMemeRecherche(pclPosition, pclEtat) ||
               !CPP_bMemeRecherche(pclPosition, CPP_pclEtat(pclServeur))) {
      m_nEtatParcours &= ~kPARCOURS_RECHERCHE;
    }
    // Must follow the comparison above: once pclEtat is initialised from the saved position, its
    // former search can no longer be compared.
    pclEtat->xInit(pclPosition, true, true);
    if (bRelit) {
      pclAcces->SetHEnDehors(false);
      _xUpdateRecordHTrouveLastItem((nOptions & kCPP_ENREGS_SAUVES) == 0, 0);
    }
  } else {
    pclEtat->xInit(pclPosition, true, true);
    if (!bRecherche) {
      m_nEtatParcours &= ~kPARCOURS_RECHERCHE;
    } else {
      // The server searches from the saved value.
      if (auto* pclEtatServeur = const_cast<CLastItem*>(CPP_pclEtat(pclServeur))) {
        // Done before __xHRetourPositionFromServer, which serialises this same server position.
        // The exact search flag is true for kMODE_EXACT alone.
        const std::vector<u8>& tab = pclPosition->tabGetSearchValue();
        pclEtatServeur->xInitParsing(tab.data(), static_cast<u32>(tab.size()),
                                     pclPosition->eGetMode() == CLastItem::kMODE_EXACT);
      }
      m_nEtatParcours |= kPARCOURS_RECHERCHE;
    }
    __xHRetourPositionFromServer(pclPosition, nOptions, bRelit);
  }
  if ((pclPosition->byGetTestFlags() & CLastItem::kTEST_CLE_PARCOURS) != 0) {
    m_pclItem->SetBoundFilterMarks(pclPosition->vbParsingKeepFilter(true), pclPosition->vbParsingKeepFilter(false));
    m_pclItem->SetKeyInUse(true);
  }
}

// Sends the saved server position, then leaves the page emptied, with the returned position as its
// out of page one. xHRetourPosition calls it with both mutexes held.
void CCachePage::__xHRetourPositionFromServer(CRecordedPositionQBClient* pclPosition, u32 nOptions, bool bRelit) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  CRecordedPosition* pclServeur = pclPosition->pclGetRecordedPositionServer();
  if (pclServeur == nullptr || m_pclConnexion == nullptr) xThrowError(kCPP_SOURCE, 76, kQB_ERREUR_GPF);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexion, 77);
  const CQBClient::CPair clPair(pclClient);
  const u32 nFlags = __nFlagsObjets();
  // The server position's own number, kept for the position that comes back. If it is 12 and the
  // saved position says 40, the request carries 40, while the old and the new server position both
  // end with 12.
  const i64 llNumeroServeur = pclServeur->llGetRecNum();
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  {
    // Lent just for the writing: the block ends before the request leaves, and the throw below
    // restores the number as well.
    const CPositionPretee clPret(pclServeur, pclPosition->llGetRecNum());
    CVJBuffer* p = clParties.pclGetBufferPourAjoutPartie();
    const bool bEcrit = pclServeur->bSerializeCS(p, &clPair, nFlags);
    clParties.bFinBufferPourAjoutPartie();
    if (!bEcrit) xThrowError(kCPP_SOURCE, 78, kQB_ERREUR_GPF);
  }
  clParties.bTermineSerialisation();
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHRetourPosition(pclAcces->nGetIdServeur(), CPP_pszNomCle(m_pclItem), m_nId,
                                                   nOptions | kCPP_RETOUR_DONNEES, clParties.clGetCorps(), &clReponse,
                                                   &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexion, nStatus);
  CVJBuffer clPartie;
  // Filled only when the reading succeeds, so the throw below has nothing to give back.
  STRetourPosition st;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) ||
      !s_bLitReponseRetour(m_pclCacheEnreg, &clPair, &clPartie, nFlags, &st)) {
    xThrowError(kCPP_SOURCE, 79, kQB_ERREUR_GPF);
  }
  // From here st owns references, and the steps below may throw.
  try {
    pclAcces->SetHTrouve((st.byFlags & kRETOUR_TROUVE) != 0);
    pclAcces->SetHEnDehors((st.byFlags & kRETOUR_EN_DEHORS) != 0);
    // The slots belong to the place the browse has left, so they go before the new position is
    // set.
    Empty(true, true);
    st.pclPosition->SetRecNumPosition(llNumeroServeur);
    st.pclPosition->SetValidFlag(true);
    SetOutOfPagePosition(st.pclPosition);
    if (bRelit) {
      // The cache's record is preferred to the one read. With neither, just the record number is
      // moved.
      CRecord* pclRecord = st.pclCacheRef != nullptr ? st.pclCacheRef : st.pclRecord;
      if (pclRecord != nullptr) {
        // A cached record is copied whole: another page may be rewriting it.
        const auto clEnregs = __LitEnregs();
        pclAcces->xUpdateCurrentRecord(pclRecord);
      } else {
        pclAcces->SetCurrentRecordNumber(st.llNumero);
      }
    }
  } catch (...) {
    s_LibereRetour(m_pclCacheEnreg, &st);
    throw;
  }
  s_LibereRetour(m_pclCacheEnreg, &st);
}

// Reads one flag byte, an 8-byte record number, the record if kRETOUR_ENREG is set, then the
// position. On true the caller owns what *pst holds and must pass it to s_LibereRetour; on false
// *pst is left untouched.
bool CCachePage::s_bLitReponseRetour(CCacheEnreg* pclCache, const IFoncSupported* piPeer, CVJBuffer* pclPartie,
                                     u32 nFlagsObjets, STRetourPosition* pst) {
  STRetourPosition st;
  u8 by = 0;
  i64 llNumero = 0;
  // 9 is the flag byte plus the 8-byte number, checked at once so that the extraction below cannot
  // run short.
  if (pclCache == nullptr || pclPartie->dwGetReste() < 9 || !pclPartie->Get(&by, 1)) return false;
  *pclPartie >> llNumero;
  st.byFlags = by;
  st.llNumero = llNumero;
  if ((by & kRETOUR_ENREG) != 0 &&
      !pclCache->bDeserialiseEnreg(llNumero, pclPartie, piPeer, &st.pclRecord, &st.pclCacheRef)) {
    return false;
  }
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(pclPartie, piPeer, nFlagsObjets, nullptr);
  auto* pclPosition = dynamic_cast<CRecordedPosition*>(clLu.pclGetObject());
  if (pclPosition == nullptr) {
    // The record was read before the position failed, so it is given back here.
    s_LibereRetour(pclCache, &st);
    return false;
  }
  // clLu lets go of the object on return; this reference is the one the caller receives.
  pclPosition->dwAddRef();
  st.pclPosition = pclPosition;
  *pst = st;
  return true;
}

// A cached record goes back as a use of the cache, a record of its own and the position as plain
// references. The pointers are cleared, so a second call does nothing.
void CCachePage::s_LibereRetour(CCacheEnreg* pclCache, STRetourPosition* pst) {
  if (pst->pclCacheRef != nullptr && pclCache != nullptr) pclCache->RecordReleaseRef(pst->pclCacheRef);
  if (pst->pclRecord != nullptr) pst->pclRecord->dwRelease();
  if (pst->pclPosition != nullptr) pst->pclPosition->dwRelease();
  pst->pclCacheRef = pst->pclRecord = nullptr;
  pst->pclPosition = nullptr;
}

}  // namespace vj
