// Reads of a key browse through its cache page: first, last, next,
// previous and the current record again, served from the slots when they
// hold what is asked and by a page request otherwise, and searches of a
// value; after each move the access's found and out-of-file states, its
// current record and the lock a read with lock books.
#include <cstring>
#include <mutex>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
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

constexpr unsigned int kCPL_SOURCE = 129;
// Next, previous or here after a change of the item's structure.
constexpr unsigned int kCPL_STRUCTURE_CHANGEE = 72132;
// The lead byte of a position part sent with a page request.
constexpr u8 kCPL_POSITION = 15;

// The order of the tests is a precedence: the no-lock option wins over a write lock, which wins
// over a read lock. Only results 2 and 3 are recorded later, in _xUpdateRecordHTrouveLastItem.
int CPL_eVerrou(u32 nOptions) {
  if ((nOptions & CCachePage::kOPT_SANS_BLOCAGE) != 0) return 1;
  if ((nOptions & CCachePage::kOPT_BLOCAGE_ECRITURE) != 0) return 2;
  if ((nOptions & CCachePage::kOPT_BLOCAGE_LE) != 0) return 3;
  return 0;
}

const wchar_t* CPL_pszNomCle(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

// The access's two states, put back unless the read went through.
class CEtatsNotes {
 public:
  // The states are captured here, so the object has to be built before the caller resets them.
  explicit CEtatsNotes(CDataAccessQBClient* pcl)
      : m_pcl(pcl), m_bEnDehors(pcl->bGetHEnDehors()), m_bTrouve(pcl->bGetHTrouve()) {}
  ~CEtatsNotes() {
    if (m_bRemet) {
      m_pcl->SetHEnDehors(m_bEnDehors);
      m_pcl->SetHTrouve(m_bTrouve);
    }
  }
  CEtatsNotes(const CEtatsNotes&) = delete;
  CEtatsNotes& operator=(const CEtatsNotes&) = delete;
  // Called once the move has gone through; without this call, as when an exception unwinds, the
  // destructor restores both states.
  void Garde() { m_bRemet = false; }

 private:
  CDataAccessQBClient* m_pcl;
  bool m_bEnDehors;
  bool m_bTrouve;
  bool m_bRemet = true;
};

// A server position held during a move (one reference).
class CPositionTenue {
 public:
  // The reference keeps the position alive while the page that also refers to it is emptied or
  // refilled. A null position is accepted and simply not counted.
  explicit CPositionTenue(CRecordedPosition* pcl) : m_pcl(pcl) {
    if (m_pcl != nullptr) m_pcl->dwAddRef();
  }
  ~CPositionTenue() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CPositionTenue(const CPositionTenue&) = delete;
  CPositionTenue& operator=(const CPositionTenue&) = delete;
  CRecordedPosition* pclGet() const { return m_pcl; }

 private:
  CRecordedPosition* m_pcl;
};

}  // namespace

// The filter applies when it is active outright, or when the guard flag of the browse's direction
// is set together with the all-keys flag. A guard set for the backward direction therefore has no
// effect on a forward request.
bool CCachePage::bFilterCondition(u32 nOptions) const {
  if ((m_nEtatParcours & kPARCOURS_FILTRE_ACTIF) != 0) return true;
  const i32 nGarde = (nOptions & kOPT_ARRIERE) != 0 ? kPARCOURS_GARDE_ARRIERE : kPARCOURS_GARDE_AVANT;
  return (m_nEtatParcours & nGarde) != 0 && (m_nEtatParcours & kPARCOURS_FILTRE_TOUTES_CLES) != 0;
}

// The page can no longer serve the request in three cases: it was browsed without duplicates and
// this request does not skip them (a search never accepts such a page), the filter changed while
// one applies, or the filter applies now and did not when the page was read, or the reverse.
bool CCachePage::bStale(u32 nOptions, bool bRecherche) const {
  const bool bF = bFilterCondition(nOptions);
  const bool bSansDoublons = (m_nEtatParcours & kPARCOURS_SANS_DOUBLONS) != 0 &&
                             (bRecherche || (nOptions & kOPT_SAUTE_DOUBLONS) == 0);
  return bSansDoublons || ((m_nEtatParcours & kPARCOURS_FILTRE_CHANGE) != 0 && bF) ||
         bF != ((m_nEtatParcours & kPARCOURS_FILTRE_APPLIQUE) != 0);
}

// The kPAGE_HORS_PAGE test matters because m_nCourant can still name a slot of the run while the
// current record itself is no longer in the page.
bool CCachePage::__bCourantDansPage() const {
  return (m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0 && (m_byFlags & kPAGE_HORS_PAGE) == 0 &&
         __bDansLaSuite(m_nCourant);
}

void CCachePage::__xStructureChangee(unsigned int nPoint) const {
  const CDataAccessQBClient* pcl = pclGetAccess();
  xThrowError(kCPL_SOURCE, nPoint, kCPL_STRUCTURE_CHANGEE, pcl != nullptr ? pcl->pszGetName() : L"",
              CPL_pszNomCle(m_pclItem));
}

bool CCachePage::UpdateCurrentPositionFromVJBuffer(CVJBuffer* p) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  const bool b43 = m_piServeur != nullptr && m_piServeur->bIsFoncSupported(kFONC_POSITIONS_GARDES);
  // The flags follow the server's support of kFONC_POSITIONS_GARDES, the same choice __xnGetPage
  // makes when it writes a position, so that both sides agree on the form.
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(p, m_piServeur, b43 ? 0x220u : 0x20u, nullptr);
  auto* pclServeur = dynamic_cast<CRecordedPosition*>(clLu.pclGetObject());
  // A buffer that yields nothing, or an object of another class, leaves the page unchanged.
  if (pclServeur == nullptr) return false;
  if (__bCourantDansPage()) {
    __UpdatePosition(&m_tabSlots[m_nCourant], pclServeur);
  } else {
    SetOutOfPagePosition(pclServeur);
  }
  return true;
}

// Turns a server reply into page content and returns the count that __Deserialise gives; the
// callers take 0 as "no record there" and put the browse out.
u32 CCachePage::__xnLitReponse(u32 nStatus, const CVJBuffer& clReponse, CXError* pclErreur) {
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(*pclErreur, m_pclConnexion, nStatus);
  const int n = __Deserialise(clReponse.pGetBuffer(), clReponse.dwGetSize());
  // A reply that does not read leaves the page as it stands, emptied.
  if (n < 0) xThrowError(kCPL_SOURCE, 40, kQB_ERREUR_GPF);
  return static_cast<u32>(n);
}

// What every page request of this page names: the access on the server,
// the key, the options and whether a filter applies, the page, its slots
// and its size.
template <class TDemande>
void CCachePage::__RemplitDemande(TDemande* pst, CDataAccessQBClient* pclAcces, u32 nOptions) const {
  // Callers may overwrite fields after this call, as HRecherche does with nMin and nMax; setting
  // them before it would be lost.
  pst->nIdAcces = pclAcces->nGetIdServeur();
  pst->pszCle = CPL_pszNomCle(m_pclItem);
  pst->nOptions = nOptions;
  pst->byFiltre = bFilterCondition(nOptions) ? 1 : 0;
  pst->nIdPage = m_nId;
  pst->nMin = m_nMin;
  pst->nMax = m_nMax;
  pst->nTaille = m_nTaille;
}

u32 CCachePage::__xnGetPage(int eDirection, i64 llPas, u32 nOptions, bool bNonRemplie,
                            CRecordedPosition* pclPosition) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  if (pclAcces == nullptr || m_pclConnexion == nullptr) xThrowError(kCPL_SOURCE, 41, kQB_ERREUR_GPF);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexion, 42);
  // The page about to be read no longer comes from a search; __bIndexedSearch relies on this flag
  // to tell whether an empty page proves an empty browse.
  m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_RECHERCHE);
  CQBClient::STPageCS st;
  __RemplitDemande(&st, pclAcces, nOptions);
  st.byDirection = static_cast<u8>(eDirection);
  st.llPas = llPas;
  st.byNonRemplie = bNonRemplie ? 1 : 0;
  // Kinds 2, 3 and 4 (next, previous, here) go on from the current record, so they need a starting
  // point; kinds 0 and 1 start at an end of the browse.
  const bool bSuite = eDirection == 2 || eDirection == 3 || eDirection == 4;
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  u32 nStatus = 0;
  // Two forms of request exist. A continued browse by key, or a call with an explicit position,
  // sends the whole serialized position as a part; otherwise a record number in st.llNumero is
  // enough.
  if ((bSuite && (m_byFlags & kPAGE_PAR_CLE) != 0) || pclPosition != nullptr) {
    if (pclPosition == nullptr) pclPosition = pclGetCurrentServerPosition();
    if (pclPosition == nullptr) xThrowError(kCPL_SOURCE, 43, kQB_ERREUR_GPF);
    CCorpsClientServeur clParties;
    clParties.InitSerialisation();
    CVJBuffer* p = clParties.pclGetBufferPourAjoutPartie();
    *p << kCPL_POSITION;
    const CQBClient::CPair clPair(pclClient);
    const bool b43 = pclClient->vbIsFoncSupported(kFONC_POSITIONS_GARDES);
    const bool bEcrit = pclPosition->bSerializeCS(p, &clPair, b43 ? 0x220u : 0x20u);
    clParties.bFinBufferPourAjoutPartie();
    clParties.bTermineSerialisation();
    // The result is tested after the part and the body have been closed, and before anything is
    // sent, so a position that could not be written never reaches the server.
    if (!bEcrit) xThrowError(kCPL_SOURCE, 44, kQB_ERREUR_GPF);
    nStatus = pclClient->dwGetPageKey(st, clParties.clGetCorps(), &clReponse, &clErreur);
  } else {
    if (!bSuite) {
      // A first or last page has no starting record, so -1 is sent and the caller's bNonRemplie is
      // overridden.
      st.llNumero = -1;
      st.byNonRemplie = 0;
    } else if ((m_byFlags & kPAGE_REMPLIE) == 0 || m_nOccupes <= 0 || (m_byFlags & kPAGE_HORS_PAGE) != 0) {
      // The current record is not in the page here, so its number comes from the position kept
      // outside it, or is -1 when there is none.
      st.llNumero = m_pclHorsPage != nullptr ? m_pclHorsPage->llGetRecNum() : -1;
    } else {
      st.llNumero = pclAcces->llHNumEnr();
    }
    nStatus = pclClient->dwGetPage(st, &clReponse, &clErreur);
  }
  return __xnLitReponse(nStatus, clReponse, &clErreur);
}

void CCachePage::HLitxxx(int eDirection, i64 llPas, u32 nOptions) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  if (pclAcces == nullptr || m_pclCacheEnreg == nullptr) xThrowError(kCPL_SOURCE, 31, kQB_ERREUR_GPF);
  if (eDirection == 0 || eDirection == 1) {
    const i32 nGarde = (nOptions & kOPT_ARRIERE) != 0 ? kPARCOURS_GARDE_ARRIERE : kPARCOURS_GARDE_AVANT;
    m_nEtatParcours = (nOptions & kOPT_GARDE_FILTRE) != 0 ? (m_nEtatParcours | nGarde) : (m_nEtatParcours & ~nGarde);
  }
  // HPositionne and HRecherche take these two mutexes in the same order, the lock table's first
  // and then the page's. Taking them the other way round in one place could deadlock two threads.
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  // A stale page is emptied before the move, so that the move has to ask the server instead of
  // serving slots read under other conditions.
  if ((m_byFlags & kPAGE_REMPLIE) != 0 && bStale(nOptions, false)) Empty(false, true);
  CEtatsNotes clEtats(pclAcces);
  pclAcces->SetHEnDehors(false);
  pclAcces->SetHTrouve(false);
  switch (eDirection) {
    case 0:
      HLitFirst(llPas, nOptions);
      break;
    case 1:
      HLitLast(llPas, nOptions);
      break;
    case 2:
      __HLitNext(llPas, nOptions);
      break;
    case 3:
      __HLitPrevious(llPas, nOptions);
      break;
    default:
      __HLitHere(nOptions);
      break;
  }
  // An exception in the move above brings back the former states. Reaching the end of the browse
  // is not an exception: it returns normally and its out state is kept.
  clEtats.Garde();
  _xUpdateRecordHTrouveLastItem((nOptions & kOPT_LIT_DONNEES) != 0, nOptions);
}

// The first (request kind 0) or last (1) page of the browse, from a fresh
// browse state: false, the browse out, when the server has none.
bool CCachePage::__bHLitBout(int eDirection, i64 llPas, u32 nOptions) {
  m_nEtatParcours &= ~(kPARCOURS_SANS_DOUBLONS | kPARCOURS_RECHERCHE);
  // Any search state left in the key's last item is reset, because a read of the first or last
  // record is not the continuation of a search.
  if (CLastItem* pcl = m_pclItem != nullptr ? m_pclItem->pclGetLastItem() : nullptr) pcl->InitParsing();
  if (__xnGetPage(eDirection, llPas, nOptions, false, nullptr) == 0) {
    pclGetAccess()->SetHEnDehors(true);
    return false;
  }
  m_bStructureChangee = false;
  return true;
}

void CCachePage::HLitFirst(i64 llPas, u32 nOptions) {
  if (!__bHLitBout(0, llPas, nOptions)) return;
  // The reply may hold several records; the first one of the browse is the first slot of the run.
  m_nCourant = m_nPremier;
  m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
}

void CCachePage::HLitLast(i64 llPas, u32 nOptions) { __bHLitBout(1, llPas, nOptions); }

// Asks the server to place the browse and send the page there in one exchange. What the page held
// is dropped first, and a reply without records leaves the access out and not found.
void CCachePage::HPositionne(u32 nPlace, int ePrecision, u32 nOptions) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  if (pclAcces == nullptr || m_pclCacheEnreg == nullptr || m_pclConnexion == nullptr)
    xThrowError(kCPL_SOURCE, 60, kQB_ERREUR_GPF);
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  pclAcces->SetHEnDehors(false);
  pclAcces->SetHTrouve(false);
  if ((m_byFlags & kPAGE_REMPLIE) != 0) Empty(false, true);
  m_nEtatParcours &= ~kPARCOURS_SANS_DOUBLONS;
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexion, 61);
  CQBClient::STPageCS st;
  __RemplitDemande(&st, pclAcces, nOptions);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwHPositionneAndGetPage(st, nPlace, static_cast<u32>(ePrecision), &clReponse, &clErreur);
  const u32 nLignes = __xnLitReponse(nStatus, clReponse, &clErreur);
  // The key has been placed: a browse goes on from there.
  m_pclItem->SetKeyInUse(true);
  if (nLignes == 0) {
    pclAcces->SetHEnDehors(true);
    _xUpdateHTrouve();
    return;
  }
  m_nCourant = m_nPremier;
  m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
  m_bStructureChangee = false;
  // The options are 0 here, so CPL_eVerrou gives 0 and no lock is recorded by this read.
  _xUpdateRecordHTrouveLastItem(true, 0);
}

bool CCachePage::__HLitNextGetPage(i64 llPas, u32 nOptions) { return __bHLitPasGetPage(true, llPas, nOptions); }

bool CCachePage::__HLitPreviousGetPage(i64 llPas, u32 nOptions) { return __bHLitPasGetPage(false, llPas, nOptions); }

// The next page forward (request kind 2) or backward (3), unless the filled
// page already ends the browse on that side: true when the browse is out.
bool CCachePage::__bHLitPasGetPage(bool bAvant, i64 llPas, u32 nOptions) {
  const u8 byBout = bAvant ? kPAGE_FIN : kPAGE_DEBUT;
  const bool bRemplie = (m_byFlags & kPAGE_REMPLIE) != 0;
  // The order of the tests saves a request: when the filled page already carries the end flag of
  // that side, the server is not asked. Note that true means out here, while __bHLitBout returns
  // true on success.
  if ((bRemplie && (m_byFlags & byBout) != 0) || __xnGetPage(bAvant ? 2 : 3, llPas, nOptions, !bRemplie, nullptr) == 0) {
    pclGetAccess()->SetHEnDehors(true);
    return true;
  }
  return false;
}

void CCachePage::__HLitNext(i64 llPas, u32 nOptions) {
  // After a structure change, relative moves are refused until a first, last, positioning or
  // search read succeeds and clears the flag.
  if (m_bStructureChangee) __xStructureChangee(1);
  __HLitPas(true, llPas, nOptions);
}

void CCachePage::__HLitPrevious(i64 llPas, u32 nOptions) {
  if (m_bStructureChangee) __xStructureChangee(2);
  __HLitPas(false, llPas, nOptions);
}

// Moves by llEtapes records in one of three ways: inside the page, by one more page when the
// target lies just past the edge, or by emptying the page and asking the server for the whole
// jump. It leaves m_nCourant on the target, or the access out.
void CCachePage::__HLitPas(bool bAvant, i64 llEtapes, u32 nOptions) {
  const bool bDehors = (m_byFlags & kPAGE_REMPLIE) == 0 || m_nOccupes <= 0 || (m_byFlags & kPAGE_HORS_PAGE) != 0;
  // Forward from outside the page, the record that took the place of the
  // current one is already one step on.
  const i64 n = bAvant && bDehors ? llEtapes - 1 : llEtapes;
  CRecordedPosition* pclTenue = nullptr;
  // The starting position is taken before anything moves: the slot's server position when the
  // current is in the page, the kept outside position otherwise.
  if (!bDehors && m_nCourant < m_tabSlots.size() && m_tabSlots[m_nCourant].pclPosition != nullptr) {
    m_tabSlots[m_nCourant].byFlags |= kSLOT_POSITION_DONNEE;
    pclTenue = m_tabSlots[m_nCourant].pclPosition->pclGetRecordedPositionServer();
  } else if (bDehors || !__bDansLaSuite(m_nCourant)) {
    pclTenue = m_pclHorsPage;
  }
  // Without a starting position there is nothing to move from, and the browse is reported out.
  if (pclTenue == nullptr) {
    pclGetAccess()->SetHEnDehors(true);
    return;
  }
  // Held until the end of the move, because Empty and the page requests below can release the
  // page's own reference while the catch block still needs the position.
  const CPositionTenue clTenue(pclTenue);
  const auto DemandePage = [&](i64 ll) { return bAvant ? __HLitNextGetPage(ll, nOptions) : __HLitPreviousGetPage(ll, nOptions); };
  try {
    // A current outside the page still names the slot that took its
    // record's place.
    const bool bDansSuite =
        (m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0 && __bDansLaSuite(m_nCourant);
    const bool bVerrou = (nOptions & kOPT_BLOCAGES) != 0;
    // The distance is counted around the ring. With 8 slots, the current at 6 and the last at 1, a
    // forward move has (1 + 8 - 6) % 8 = 3 slots left before the edge.
    const u32 nBord = bAvant ? m_nDernier : m_nPremier;
    // Slots from the current up to the edge, in the direction of the move.
    const u32 nJusquauBord = bAvant ? (nBord + m_nTaille - m_nCourant) % m_nTaille
                                    : (m_nCourant + m_nTaille - nBord) % m_nTaille;
    // Reads m_nCourant when it is called, not when it is defined, so it follows the changes made
    // below. With 8 slots, 3 steps forward from 6 give slot 1, and 3 steps back from 1 give slot
    // 6.
    const auto Cible = [&](i64 ll) {
      const u64 nPas = static_cast<u64>(ll) % m_nTaille;
      return static_cast<u32>(bAvant ? (m_nCourant + nPas) % m_nTaille : (m_nCourant + m_nTaille - nPas) % m_nTaille);
    };
    i64 llDeplace = 0;
    // Served from the page when enough slots remain, no lock is asked and, if the data is wanted,
    // the target's record is present. A read with a lock always goes to the server.
    if (bDansSuite && static_cast<i64>(nJusquauBord) >= n && !bVerrou &&
        ((nOptions & kOPT_LIT_DONNEES) == 0 || pclGetRecordFromPage(Cible(n)) != nullptr)) {
      llDeplace = n;
    } else if (bDansSuite && !bVerrou && static_cast<i64>(nJusquauBord) + 1 == n) {
      // The record asked is the one just past the edge: one page more.
      const u32 nAvant = m_nCourant;
      // The current goes to the edge so that a single step remains. With the current at 4, the
      // last at 6 and 3 steps asked, 2 slots are left and 2 + 1 = 3, so one page is requested from
      // slot 6.
      m_nCourant = nBord;
      if (DemandePage(1)) {
        // Nothing lies beyond the edge: forward, the current returns to where it was; backward, it
        // stays on the first slot.
        m_nCourant = bAvant ? nAvant : m_nPremier;
        return;
      }
      llDeplace = 1;
    } else {
      // The server counts from the starting position itself, so it is given llEtapes and not n,
      // which was reduced by one for a forward move from outside the page.
      Empty(false, true);
      if (DemandePage(llEtapes)) return;
      llDeplace = 0;
    }
    m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
    m_nCourant = Cible(llDeplace);
    // A page already built without duplicates needs no skipping. A move that ended with no
    // displacement still skips by steps of 1.
    if ((nOptions & kOPT_SAUTE_DOUBLONS) != 0 && (m_byFlags & kPAGE_SANS_DOUBLONS) == 0)
      __xSauteDoublons(llDeplace > 0 ? llDeplace : 1, nOptions, bAvant);
  } catch (...) {
    // After a failure the content can no longer be relied on. The starting position becomes the
    // outside position, so a later move can go on from the same record; the exception then goes up
    // to HLitxxx, which restores the states.
    Empty(true, true);
    SetOutOfPagePosition(clTenue.pclGet());
    throw;
  }
}

// Goes on in the same direction while the slot reached has the same key as the access's current
// record, which is still the one from before the move since _xUpdateRecordHTrouveLastItem has not
// run yet.
void CCachePage::__xSauteDoublons(i64 llPas, u32 nOptions, bool bAvant) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  CItem* pclItem = m_pclItem != nullptr ? m_pclItem->pclGetItem() : nullptr;
  CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  if (pclItem == nullptr || pclCourant == nullptr) return;
  const u32 nTailleCle = pclItem->nGetKeySize();
  const u8* pCle = pclCourant->vxpGetKeyValueEx(0, pclAcces, pclItem);
  if (pCle == nullptr) return;
  // A copy, because the loop asks for the keys of other records and may replace the page.
  const std::vector<u8> tabCle(pCle, pCle + nTailleCle);
  // The bound keeps the loop from running endlessly over one key: with 8 slots it makes at most 33
  // turns, then leaves the current where it is.
  for (u32 nTour = 0; nTour <= m_nTaille * 4; ++nTour) {
    {
      // The inner block ends the hold on the records before a page request is made below.
      const auto clEnregs = __LitEnregs();
      CRecord* pcl = pclGetRecordFromPage(m_nCourant);
      const u8* p = pcl != nullptr ? pcl->vxpGetKeyValueEx(0, pclAcces, pclItem) : nullptr;
      if (p == nullptr || std::memcmp(p, tabCle.data(), nTailleCle) != 0) return;
    }
    // At the edge the next page has to be loaded before stepping on; when there is none, the
    // access has been set out and the search for another key ends.
    if (m_nCourant == (bAvant ? m_nDernier : m_nPremier)) {
      if (bAvant ? __HLitNextGetPage(1, nOptions) : __HLitPreviousGetPage(1, nOptions)) return;
    }
    const u64 nPas = static_cast<u64>(llPas) % m_nTaille;
    m_nCourant = static_cast<u32>(bAvant ? (m_nCourant + nPas) % m_nTaille : (m_nCourant + m_nTaille - nPas) % m_nTaille);
  }
}

void CCachePage::__HLitHere(u32 nOptions) {
  if (m_bStructureChangee) __xStructureChangee(3);
  // A filled page already has the current record, so the server is asked only when the page is not
  // filled.
  if ((m_byFlags & kPAGE_REMPLIE) == 0) (void)__xnGetPage(4, 0, nOptions, true, nullptr);
}

void CCachePage::_xUpdateHTrouve() {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  const CLastItem* pclEtat = m_pclItem != nullptr ? m_pclItem->pclGetLastItem() : nullptr;
  // Out of the browse means not found; a browse with no search in progress finds whatever record
  // it reached.
  if (pclAcces->bGetHEnDehors() || pclEtat == nullptr || pclEtat->eGetMode() == CLastItem::kMODE_AUCUN) {
    pclAcces->SetHTrouve(!pclAcces->bGetHEnDehors());
    return;
  }
  if ((m_nEtatParcours & kPARCOURS_RECHERCHE) != 0) {
    // Right after a search the answer was noted on the slot, which tells an exact match from the
    // neighbour the search settled on.
    pclAcces->SetHTrouve(m_nCourant < m_tabSlots.size() && (m_tabSlots[m_nCourant].byFlags & kSLOT_TROUVE) != 0);
    return;
  }
  // A move made after a search compares again, to tell whether the record reached still answers to
  // the value searched.
  pclAcces->SetHTrouve(m_pclItem->xbTestSearchSuccess());
}

void CCachePage::_xUpdateRecordHTrouveLastItem(bool bLitDonnees, u32 nOptions) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  // Out of the browse there is no record to take over, so the current record and the locks are
  // left alone.
  if (pclAcces->bGetHEnDehors()) {
    _xUpdateHTrouve();
    return;
  }
  const i64 llNumero = __llGetRecNum(m_nCourant);
  if (m_pclItem->bKey() && m_nCourant < m_tabSlots.size()) {
    // The last item of a key takes the key value of the record reached, so that it follows the
    // browse; a slot without position or without value leaves it as it was.
    auto* pclEtat = dynamic_cast<CLastItemKeyBTree*>(m_pclItem->pclGetLastItem());
    const CRecordedPositionQBClient* pclPosition = m_tabSlots[m_nCourant].pclPosition;
    const u8* pCle = pclPosition != nullptr ? pclPosition->vpGetFusionnedValue() : nullptr;
    if (pclEtat != nullptr && pCle != nullptr && m_pclItem->pclGetItem() != nullptr)
      pclEtat->xSetValue(pCle, m_pclItem->pclGetItem()->nGetKeySize());
  }
  const int eVerrou = CPL_eVerrou(nOptions);
  // The check comes before the access's record is replaced: if it throws, the former current
  // record is still in place.
  m_pclCacheEnreg->xCheckLockForOperation(pclAcces, CCacheEnreg::OP_LIT, llNumero, eVerrou, bLitDonnees);
  u16 wVersion = 0;
  {
    // The record is copied whole: another page may be rewriting it.
    const auto clEnregs = __LitEnregs();
    CRecord* pclRecord = pclGetRecordFromPage(m_nCourant);
    // The version is noted under the same hold as the copy, so that the lock recorded below goes
    // with the content read; it stays 0 when the page has no record for the slot.
    if (pclRecord != nullptr) wVersion = pclRecord->vnGetVersion();
    if (bLitDonnees && pclRecord != nullptr) {
      pclAcces->xUpdateCurrentRecord(pclRecord);
    } else {
      pclAcces->SetCurrentRecordNumber(llNumero);
    }
  }
  // The found state has to be settled first, since a lock is recorded only for a record that was
  // found.
  _xUpdateHTrouve();
  if ((eVerrou == 2 || eVerrou == 3) && pclAcces->bGetHTrouve()) {
    m_pclCacheEnreg->xSetRecordLockedLocal(pclAcces, llNumero, wVersion, eVerrou, 6, pclAcces->nGetIdContexteServeur());
  }
}

bool CCachePage::__bCheckSearch(u32 nSlot, const u8* pValeur, u32 nTaille, bool bExact) const {
  const auto clEnregs = __LitEnregs();
  CRecord* pcl = pclGetRecordFromPage(nSlot);
  if (pcl == nullptr || !pcl->bIsActive() || m_pclItem == nullptr) return false;
  // Equality here covers nTaille bytes; an exact search must also match in length, which the rest
  // of the method verifies.
  if (!m_pclItem->xbEquals(pcl, pValeur, nTaille, false)) return false;
  if (!bExact) return true;
  const void* pDonnees = nullptr;
  unsigned nTailleEnreg = 0;
  m_pclItem->xGetAddress(&pDonnees, &nTailleEnreg, -1, pcl);
  const CItem* pclItem = m_pclItem->pclGetItem();
  if (pclItem != nullptr && pclItem->m_nType == CItem::TYPE_TEXTE) {
    // A fixed text holds its full size: what is past the value must be
    // its padding.
    if (nTailleEnreg < nTaille) nTailleEnreg = nTaille;
    const u32 nUtile = pclItem->nGetUsefulSize(0);
    if (nTailleEnreg > nUtile) nTailleEnreg = nUtile;
  }
  // A value of one zero byte also matches data whose first four bytes are all zero, although the
  // lengths differ.
  if (nTaille == 1 && pDonnees != nullptr && nTailleEnreg >= 4 && std::memcmp(pValeur, "\0\0\0\0", 1) == 0) {
    u32 n = 0;
    std::memcpy(&n, pDonnees, 4);
    if (n == 0) return true;
  }
  return nTailleEnreg == nTaille;
}

bool CCachePage::__bSequentialSearch(bool bMontant, u32* pnSlot, const u8* pValeur, u32 nTaille, bool bExact) const {
  *pnSlot = static_cast<u32>(-1);
  // The loop tests its end after visiting a slot, so it needs at least one occupied slot.
  if (m_nOccupes <= 0) return false;
  for (u32 k = bMontant ? m_nPremier : m_nDernier;; k = bMontant ? __nSuivant(k) : __nPrecedent(k)) {
    // A slot flagged as number only cannot be compared. Stopping without a slot makes HRecherche
    // ask the server instead of passing over a possible match.
    if ((m_tabSlots[k].byFlags & kSLOT_NUMERO_SEUL) != 0) return false;
    if (__bCheckSearch(k, pValeur, nTaille, bExact)) {
      *pnSlot = k;
      return true;
    }
    if (k == (bMontant ? m_nDernier : m_nPremier)) return false;
  }
}

bool CCachePage::__bIndexedSearch(u32* pnSlot, const u8* pKey, int nTailleCle, bool bPremier) {
  *pnSlot = static_cast<u32>(-1);
  if (m_nOccupes <= 0 && (m_byFlags & kPAGE_RECHERCHE) == 0 && (m_byFlags & kPAGE_DEBUT) != 0 &&
      (m_byFlags & kPAGE_FIN) != 0) {
    pclGetAccess()->SetHEnDehors(true);
    pclGetAccess()->SetHTrouve(false);
    return false;
  }
  // Without an index the slot stays at -1, which sends the search to the server.
  if (m_pclIndex == nullptr) return false;
  const auto clEnregs = __LitEnregs();
  // The index reads keys from the records, so it is brought in line with them, under the same
  // hold, before the binary search relies on its order.
  __IndexSuitLesEnregs();
  return m_pclIndex->bSearch(pnSlot, pKey, static_cast<u32>(nTailleCle), bPremier);
}

void CCachePage::HRecherche(const u8* pValeur, int nTaille, const u8* pKey, int nTailleCle, u32 nOptions) {
  CDataAccessQBClient* pclAcces = pclGetAccess();
  if (pclAcces == nullptr || m_pclCacheEnreg == nullptr) xThrowError(kCPL_SOURCE, 50, kQB_ERREUR_GPF);
  m_nEtatParcours &= ~kPARCOURS_RECHERCHE;
  const i32 nGarde = (nOptions & kOPT_ARRIERE) != 0 ? kPARCOURS_GARDE_ARRIERE : kPARCOURS_GARDE_AVANT;
  m_nEtatParcours = (nOptions & kOPT_GARDE_FILTRE) != 0 ? (m_nEtatParcours | nGarde) : (m_nEtatParcours & ~nGarde);
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  // A search with a lock must reach the server, and slots known by number alone cannot be
  // compared; in both cases, as for a stale page, the content is dropped.
  if ((nOptions & kOPT_BLOCAGES) != 0 || m_nNumerosSeuls > 0 ||
      ((m_byFlags & kPAGE_REMPLIE) != 0 && bStale(nOptions, true))) {
    Empty(false, true);
  }
  const bool bPremier = (nOptions & kOPT_PREMIER) != 0;
  const bool bCle = m_pclItem->bKey();
  // The value of a text item that is not a key, as the server compares it
  // (the access turned it into UTF-16 when it had to).
  const u8* pCherche = bCle ? pKey : pValeur;
  const int nCherche = bCle ? nTailleCle : nTaille;
  bool bLocal = false;
  if ((m_byFlags & kPAGE_REMPLIE) != 0) {
    u32 nSlot = static_cast<u32>(-1);
    bool bTrouve = false;
    if (!bCle) {
      const bool bExact = (nOptions & kOPT_GENERIQUE) == 0;
      // A sequential search proves something only from the end of the browse: the first match in
      // the page is the first of all only if no page comes before it.
      if (bPremier && (m_byFlags & kPAGE_DEBUT) != 0) {
        bTrouve = __bSequentialSearch(true, &nSlot, pCherche, static_cast<u32>(nCherche), bExact);
      } else if (!bPremier && (m_byFlags & kPAGE_FIN) != 0) {
        bTrouve = __bSequentialSearch(false, &nSlot, pCherche, static_cast<u32>(nCherche), bExact);
      }
    } else {
      bTrouve = __bIndexedSearch(&nSlot, pCherche, nCherche, bPremier);
    }
    if (nSlot != static_cast<u32>(-1) && __bDansLaSuite(nSlot)) {
      const u32 nBord = bPremier ? m_nPremier : m_nDernier;
      const u8 byFinParcours = bPremier ? kPAGE_DEBUT : kPAGE_FIN;
      // A result on the edge slot is not conclusive, since an equal entry may lie on the
      // neighbouring page. With slots 2 to 6 and a search for the first, slot 4 is accepted, but
      // slot 2 only if the page starts the browse.
      if (nSlot != nBord || (m_byFlags & byFinParcours) != 0) {
        m_nCourant = nSlot;
        m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
        // The index can give a neighbour with bTrouve false: the current then moves there, and the
        // cleared flag makes _xUpdateHTrouve report not found.
        m_tabSlots[nSlot].byFlags =
            static_cast<u8>((m_tabSlots[nSlot].byFlags & ~kSLOT_TROUVE) | (bTrouve ? kSLOT_TROUVE : 0));
        m_nEtatParcours |= kPARCOURS_RECHERCHE;
        pclAcces->SetHEnDehors(false);
        bLocal = true;
      }
    }
  }
  if (!bLocal) {
    CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexion, 51);
    m_nEtatParcours = (m_nEtatParcours & ~kPARCOURS_SANS_DOUBLONS) | kPARCOURS_RECHERCHE;
    CCorpsClientServeur clParties;
    clParties.InitSerialisation();
    CVJBuffer* p = clParties.pclGetBufferPourAjoutPartie();
    *p << static_cast<u32>(nCherche);
    // The size is written ahead of the bytes, so an empty value is sent as a size of 0 with
    // nothing after it.
    if (nCherche > 0) p->Set(pCherche, static_cast<unsigned long>(nCherche));
    clParties.bFinBufferPourAjoutPartie();
    clParties.bTermineSerialisation();
    CQBClient::STPageCS st;
    __RemplitDemande(&st, pclAcces, nOptions);
    // A search asks for a single record, replacing the page limits set by __RemplitDemande.
    st.nMin = 1;
    st.nMax = 1;
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    const u32 nStatus = pclClient->dwGetPageRecherche(st, clParties.clGetCorps(), &clReponse, &clErreur);
    m_byFlags |= kPAGE_RECHERCHE;
    if (__xnLitReponse(nStatus, clReponse, &clErreur) == 0) {
      // No record at all, not even a neighbour: the method leaves without touching the access's
      // current record.
      pclAcces->SetHEnDehors(true);
      pclAcces->SetHTrouve(false);
      return;
    }
    pclAcces->SetHEnDehors(false);
  }
  m_bStructureChangee = false;
  // Common to both paths: the current record, the found state and the lock are set the same way
  // whether the answer came from the page or the server.
  _xUpdateRecordHTrouveLastItem((nOptions & kOPT_LIT_DONNEES) != 0, nOptions);
}

}  // namespace vj
