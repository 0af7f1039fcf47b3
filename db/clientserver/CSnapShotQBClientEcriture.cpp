// The writes through a server view. A query view written back to its
// tables sends each change to the server first: a refusal leaves the
// view's memory table as it was (the server may have applied a change
// whose reply failed). Then, whatever the view, the memory table changes.
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/ListeTablesCS.h"
#include "db/clientserver/SerialiseurEnregistrement.h"
#include "db/connection/CNAQBConnection.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSQCE_SOURCE = 36;
// Counts of the memory table: every state.
constexpr u32 kSQCE_TOUS_ETATS = 0x08;
constexpr i64 kSQCE_ROUTAGE_NOUVEAU = -1;

}  // namespace

// Turns the caller's number into the real record number and finds the record the memory table
// holds under it. A number past the last record, or one with no record behind it, ends in
// kERREUR_NUMERO: with 5 records in all states, 6 is refused before the table is asked. Callers
// only read the stored record and do not release it.
i64 CSnapShotQBClient::__xllNumeroEcriture(i64 n, const CRecord** ppclStocke) {
  const i64 ll = _xllGetRealRecNum(n);
  CTable* pclTable = pclGetTable();
  // A view without a table counts 0 records, so every positive number is refused below.
  const i64 llTous = pclTable != nullptr ? pclTable->xllHNbEnr(this, kSQCE_TOUS_ETATS, 0) : 0;
  auto* pclMemoire = dynamic_cast<CTableMemory*>(pclTable);
  const CRecord* pcl = ll <= llTous && pclMemoire != nullptr ? pclMemoire->pclGetRecord(ll) : nullptr;
  if (pcl == nullptr) xThrowError(kSQCE_SOURCE, 1, kERREUR_NUMERO, pszGetName(), static_cast<long long>(ll));
  *ppclStocke = pcl;
  return ll;
}

// Closes the body itself, so callers must have ended their last part and add none afterwards. The
// view's server id and the options travel as fields ahead of the body. A failed status leaves
// through xVerifie, which is what keeps callers from reaching their change of the memory table.
void CSnapShotQBClient::__xRequeteEcriture(u32 nRequete, u64 nOptions, CCorpsClientServeur* pclCorps,
                                           CVJBuffer* pclReponse) {
  CQBClient* pclClient = __xpclClient();
  if (!pclCorps->bTermineSerialisation()) xThrowError(kSQCE_SOURCE, 2, kQB_ERREUR_GPF);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur).n64(nOptions);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(nRequete, clChamps, &pclCorps->clGetCorps(), pclReponse, &clErreur),
                      clErreur, m_pclCnx);
}

// Overwrites the current record with the one the server sends back, so that the memory table write
// that follows stores the server's version and not the one the program filled in.
void CSnapShotQBClient::__xLitEnregistrementStocke(const CVJBuffer& clReponse, u32 nPartie) {
  CVJBuffer clPartie;
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant == nullptr ||
      !CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), nPartie, &clPartie))
    xThrowError(kSQCE_SOURCE, 3, kQB_ERREUR_GPF);
  const CQBClient::CPair clPair(__xpclClient());
  // The reading form follows what the server supports; the two forms are not interchangeable.
  const bool bLu = __xpclClient()->vbIsFoncSupported(kFONC_FORME_CS)
                       ? pclCourant->bDeserializeCS(&clPartie, &clPair, 0, nullptr)
                       : pclCourant->bDeserialize(&clPartie, 0);
  if (!bLu) xThrowError(kSQCE_SOURCE, 4, kQB_ERREUR_GPF);
}

// Drops the cached pages of each table named in the reply. A server without the list function must
// be ruled out first, since a part that cannot be read is an error here.
void CSnapShotQBClient::__xInvalideTables(const CVJBuffer& clReponse, u32 nPartie) {
  if (!__xpclClient()->vbIsFoncSupported(kFONC_LISTE_TABLES)) return;
  CVJBuffer clPartie;
  const CQBClient::CPair clPair(__xpclClient());
  std::vector<std::wstring> tab;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), nPartie, &clPartie) ||
      !listetables::bLitListeTables(&clPartie, &clPair, &tab))
    xThrowError(kSQCE_SOURCE, 5, kQB_ERREUR_GPF);
  for (const std::wstring& s : tab) CCacheClient::InvalidatePageOfTable(s.c_str());
}

// The wait comes before the section is taken: the fill appends its lines inside that same section,
// and waiting while holding it would block the fill for good.
void CSnapShotQBClient::vxHAjoute(u64 nOptions) {
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  _xLoadAttachedFiles();
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant == nullptr) xThrowError(kSQCE_SOURCE, 6, kQB_ERREUR_GPF);
  // A new record has no way back to a record of the server yet. The
  // routing's place comes from the server's reply: one that does not lie
  // inside the record is refused before any byte is touched.
  if (m_llOffsetRoutage >= 0) {
    // The eight bytes must end within the record: with 16 bytes of data, offset 8 passes (8 + 8 =
    // 16) and offset 9 is refused (17). A negative offset means no routing, and the step is
    // skipped.
    if (static_cast<u64>(m_llOffsetRoutage) + sizeof(i64) > pclCourant->nGetDataSize())
      xThrowError(kSQCE_SOURCE, 14, kQB_ERREUR_GPF);
    const i64 ll = kSQCE_ROUTAGE_NOUVEAU;
    std::memcpy((*pclCourant)[static_cast<u32>(m_llOffsetRoutage)], &ll, sizeof(ll));
  }
  if (bEcritureServeur()) {
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    // No number and no stored record exist yet for an addition, hence -1 and null.
    xRecordSerializer(__xpclClient(), this, -1, pclCourant, nullptr, &clCorps);
    CVJBuffer clReponse;
    __xRequeteEcriture(kREQUETE_AJOUT, nOptions, &clCorps, &clReponse);
    __xLitEnregistrementStocke(clReponse, 0);
    __xInvalideTables(clReponse, 1);
  }
  CTableAccess::xHAjoute(nOptions);
}

void CSnapShotQBClient::vxHModifie(i64 n, u64 nOptions) {
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  _xLoadAttachedFiles();
  if (!bEcritureServeur()) {
    CTableAccess::xHModifie(n, nOptions);
    return;
  }
  const CRecord* pclStocke = nullptr;
  // The number is checked before anything is sent, and the stored record serves both the
  // comparison and the request.
  const i64 ll = __xllNumeroEcriture(n, &pclStocke);
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant == nullptr) xThrowError(kSQCE_SOURCE, 7, kQB_ERREUR_GPF);
  // One memo item is enough to rule out the shortcut below: such a view sends its record even when
  // the comparison would find no change.
  bool bMemo = false;
  for (u32 i = 0; i < nGetNumItemData() && !bMemo; ++i) {
    const CItem* pcl = pclGetNItemData(i)->pclGetItem();
    bMemo = pcl != nullptr && pcl->bMemo();
  }
  // An unchanged record without memos costs no request and leaves the memory table alone too.
  if (!bMemo && pclCourant->bSameContent(pclStocke, true)) return;
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  // Takes the new and the stored record together, so it must run before xHModifie changes the
  // stored one.
  xRecordSerializer(__xpclClient(), this, ll, pclCourant, pclStocke, &clCorps);
  CVJBuffer clReponse;
  __xRequeteEcriture(kREQUETE_MODIFICATION, nOptions, &clCorps, &clReponse);
  // The server has accepted the change by now, so the pages go first: a returned record that
  // cannot be read throws on the next line.
  __xInvalideTables(clReponse, 1);
  __xLitEnregistrementStocke(clReponse, 0);
  CTableAccess::xHModifie(n, nOptions);
}

void CSnapShotQBClient::vxHSupprime(i64 n, u64 nOptions) {
  if (bEcritureServeur()) __xEnvoieEnregistrementStocke(n, kREQUETE_SUPPRESSION, nOptions, 8);
  CTableAccess::xHSupprime(n, nOptions);
}

void CSnapShotQBClient::xHRaye(i64 n, u64 nOptions) {
  if (bEcritureServeur()) __xEnvoieEnregistrementStocke(n, kREQUETE_RAYURE, nOptions, 9);
  CTableAccess::xHRaye(n, nOptions);
}

// Sends the record as the memory table holds it, not the current one. nReference tells the callers
// apart in the error raised when it cannot be written: 8 for vxHSupprime, 9 for xHRaye. The reply
// carries no record, so its table list is part 0, where additions and modifications have it in
// part 1.
void CSnapShotQBClient::__xEnvoieEnregistrementStocke(i64 n, u32 nRequete, u64 nOptions, unsigned int nReference) {
  const CRecord* pclStocke = nullptr;
  __xllNumeroEcriture(n, &pclStocke);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  const bool bEcrit = pclStocke->bSerialize(p, 0);
  clCorps.bFinBufferPourAjoutPartie();
  if (!bEcrit) xThrowError(kSQCE_SOURCE, nReference, kQB_ERREUR_GPF);
  CVJBuffer clReponse;
  __xRequeteEcriture(nRequete, nOptions, &clCorps, &clReponse);
  __xInvalideTables(clReponse, 0);
}

void CSnapShotQBClient::vxHSupprimeTout(const wchar_t* /*pszReplication*/) {
  if (bEcritureServeur()) {
    if (m_pclCnx == nullptr) xThrowError(kSQCE_SOURCE, 10, kQB_ERREUR_GPF);
    tmserveur::xExige(m_pclCnx, kFONC_SUPPRIME_TOUT, 11);
    vxWaitUntilFillTerminated();
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    {
      // The section covers only the building of the body; it is released before the exchange with
      // the server.
      CDataAccess::CSection cs(this);
      CTable* pclTable = pclGetTable();
      auto* pclMemoire = dynamic_cast<CTableMemory*>(pclTable);
      if (pclMemoire == nullptr) xThrowError(kSQCE_SOURCE, 12, kQB_ERREUR_GPF);
      const i64 llTous = pclTable->xllHNbEnr(this, kSQCE_TOUS_ETATS, 0);
      const CQBClient::CPair clPair(__xpclClient());
      CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
      *p << static_cast<u64>(llTous);
      bool bEcrit = true;
      // The records follow their count from last to first: for three, the part holds 3, then
      // records 3, 2 and 1. An empty view sends a count of 0 and no record. One missing record
      // stops the loop and nothing is sent.
      for (i64 ll = llTous; ll >= 1 && bEcrit; --ll) {
        const CRecord* pcl = pclMemoire->pclGetRecord(ll);
        bEcrit = pcl != nullptr && pcl->bSerializeCS(p, &clPair, 0);
      }
      clCorps.bFinBufferPourAjoutPartie();
      if (!bEcrit) xThrowError(kSQCE_SOURCE, 13, kQB_ERREUR_GPF);
    }
    CVJBuffer clReponse;
    __xRequeteEcriture(kREQUETE_SUPPRIME_TOUT, 0, &clCorps, &clReponse);
    __xInvalideTables(clReponse, 0);
  }
  // Reached only once the server has accepted, or directly when the view is not written back.
  xHEffaceVue();
}

}  // namespace vj
