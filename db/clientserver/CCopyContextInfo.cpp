/*
 * Gathers what a copied context needs duplicated on each server, writes it out as one request body
 * per server, and reads back which new ids the servers gave. The Add methods fill the tables while
 * the source is being copied; Serialise then filters those tables for one server without changing
 * them, so it can run once per server. Clearing the filter positions before Serialise would leave
 * them out of the requests. The reply readers are static and touch only the mapping they are
 * handed.
 */
#include "db/clientserver/CCopyContextInfo.h"

#include <algorithm>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

u32 CCCI_LitU32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

// An entry goes to the server of its client, or to every server without one.
bool CCCI_bPourServeur(const CQBClient* pclEntree, const CQBClient* pclServeur) {
  return pclEntree == nullptr || pclEntree == pclServeur;
}

// Writes one of the two tables as a part: count, then id, value[, kind].
void CCCI_EcritTable(const CHashInfoCpyCtx& cl, const CQBClient* pclServeur, bool bTypes, CVJBuffer* pclBuf) {
  // The count precedes the entries on the wire, so the table is walked twice with the same filter.
  // With entries for a null client, server A and server B, a request for A carries a count of 2;
  // with kinds the part is 4 + 2 * 12 = 28 bytes, without them 20.
  u32 nCompte = 0;
  cl.ForEach([&](const CQBClient* pcl, u32, u32, u32) {
    if (CCCI_bPourServeur(pcl, pclServeur)) ++nCompte;
  });
  *pclBuf << nCompte;
  cl.ForEach([&](const CQBClient* pcl, u32 nId, u32 eType, u32 nValeur) {
    if (!CCCI_bPourServeur(pcl, pclServeur)) return;
    *pclBuf << nId << nValeur;
    if (bTypes) *pclBuf << eType;
  });
}

}  // namespace

void CCopyContextInfo::AddInfo(CQBClient* pclClient, u32 nId, u32 nValeur, u32 eType) {
  m_clInfos.Add(pclClient, nId, eType, nValeur);
}

void CCopyContextInfo::AddRequestAndRef(CQBClient* pclClient, u32 nId, u32 eType) {
  // The third value of an entry in this table is its reference count, raised in place through the
  // returned pointer. Two calls here for the same object give 2, and one call after
  // AddRequestNoRef takes its 0 to 1.
  if (u32* pn = m_clRequetes.pnGetMatching(pclClient, nId, eType); pn != nullptr)
    ++*pn;
  else
    m_clRequetes.Add(pclClient, nId, eType, 1);
}

void CCopyContextInfo::AddRequestNoRef(CQBClient* pclClient, u32 nId, u32 eType) {
  // An existing entry keeps its count. A new one starts at 0, so the object is still requested
  // though no reference is taken on it.
  if (m_clRequetes.pnGetMatching(pclClient, nId, eType) == nullptr) m_clRequetes.Add(pclClient, nId, eType, 0);
}

void CCopyContextInfo::AddRefFilterPos(CQBClient* pclClient, u32 nIdFiltre, int nPosition) {
  // A negative position means no saved place, and not even an empty entry for the filter is
  // created.
  if (nPosition < 0) return;
  ++m_tabPositions[CleFiltre{pclClient, nIdFiltre}][nPosition];
}

void CCopyContextInfo::xAddServer(CQBClient* pcl) {
  if (pcl != nullptr && std::find(m_tabServeurs.begin(), m_tabServeurs.end(), pcl) == m_tabServeurs.end())
    m_tabServeurs.push_back(pcl);
}

void CCopyContextInfo::ListServer(std::vector<CQBClient*>* pTab) const {
  pTab->clear();
  // A null client stands for every server, not for one to contact, so it is skipped. The cast is
  // needed because the tables hold their clients as const pointers. The search is linear and keeps
  // the order of first meeting.
  const auto Ajoute = [pTab](const CQBClient* pcl) {
    if (pcl != nullptr && std::find(pTab->begin(), pTab->end(), pcl) == pTab->end())
      pTab->push_back(const_cast<CQBClient*>(pcl));
  };
  for (const CQBClient* pcl : m_tabServeurs) Ajoute(pcl);
  m_clInfos.ForEach([&](const CQBClient* pcl, u32, u32, u32) { Ajoute(pcl); });
  m_clRequetes.ForEach([&](const CQBClient* pcl, u32, u32, u32) { Ajoute(pcl); });
  for (const auto& [stCle, tab] : m_tabPositions) Ajoute(stCle.first);
}

void CCopyContextInfo::Serialise(CContext* pclCopie, CQBClient* pclClient, CVJBuffer* pclRequete) const {
  // A server without this function expects entries of 8 bytes, not 12, so the same flag must
  // govern both tables.
  const bool bTypes = pclClient != nullptr && pclClient->vbIsFoncSupported(kFONC_TYPES_COPIE);
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  // Part 0 carries nothing: the tables follow from part 1 on.
  clCorps.pclGetBufferPourAjoutPartie();
  clCorps.bFinBufferPourAjoutPartie();
  CCCI_EcritTable(m_clInfos, pclClient, bTypes, clCorps.pclGetBufferPourAjoutPartie());
  clCorps.bFinBufferPourAjoutPartie();
  CCCI_EcritTable(m_clRequetes, pclClient, bTypes, clCorps.pclGetBufferPourAjoutPartie());
  clCorps.bFinBufferPourAjoutPartie();
  // The copy's connections to this server, by their ids there.
  std::vector<u32> tabConnexions;
  if (pclCopie != nullptr) {
    CTableManager* pclTM = pclCopie->pclGetTableManager();
    // The walk runs whole inside the manager's section.
    pclTM->__IncreaseCritical();
    // Leaves the section when the block ends, also when push_back throws during the walk. Without
    // it an exception would leave the section entered.
    struct SSection {
      const CTableManager* pcl;
      ~SSection() { pcl->__DecreaseCritical(); }
    } const stSection{pclTM};
    unsigned int nCurseur = 0;
    // The ids are collected first because their count has to be written ahead of them, and so that
    // the section is not held while the part is written. With a null client the list stays empty.
    while (const CNAQBConnection* pcl = pclTM->pclEnumConnection(&nCurseur))
      if (pcl->pclGetClient() == pclClient && pclClient != nullptr) tabConnexions.push_back(pcl->dwGetIdCS());
  }
  CVJBuffer* pclPartie = clCorps.pclGetBufferPourAjoutPartie();
  *pclPartie << static_cast<u32>(tabConnexions.size());
  for (u32 n : tabConnexions) *pclPartie << n;
  clCorps.bFinBufferPourAjoutPartie();
  if (pclClient != nullptr && pclClient->vbIsFoncSupported(kFONC_POSITIONS_FILTRE)) {
    pclPartie = clCorps.pclGetBufferPourAjoutPartie();
    u32 nCompte = 0;
    // Counts filters, not places: this test must stay the same as the one in the loop below, or
    // the count would disagree with the entries that follow.
    for (const auto& [stCle, tab] : m_tabPositions)
      if (CCCI_bPourServeur(stCle.first, pclClient)) ++nCompte;
    *pclPartie << nCompte;
    for (const auto& [stCle, tab] : m_tabPositions) {
      if (!CCCI_bPourServeur(stCle.first, pclClient)) continue;
      *pclPartie << stCle.second << static_cast<u32>(tab.size());
      for (const auto& [nPosition, nNombre] : tab) *pclPartie << static_cast<u32>(nPosition) << nNombre;
    }
    clCorps.bFinBufferPourAjoutPartie();
  }
  // Must come before the body is taken: until then its leading count of parts is still 0. It ends
  // as 4, or 5 with the filter positions.
  clCorps.bTermineSerialisation();
  const CVJBuffer& cl = clCorps.clGetCorps();
  pclRequete->Set(cl.pGetBuffer(), static_cast<unsigned long>(cl.dwGetSize()));
}

bool CCopyContextInfo::bGetRequest(const CQBClient* pclClient, u32 nId, u32 eType, u32* pnCompte) {
  const u32* pn = m_clRequetes.pnGetMatching(pclClient, nId, eType);
  // On false the caller's count is left untouched. A result of true with a count of 0 is an object
  // requested without a reference.
  if (pn == nullptr) return false;
  *pnCompte = *pn;
  return true;
}

u32 CCopyContextInfo::nGetInfo(const CQBClient* pclClient, u32 nId, u32 eType) {
  const u32* pn = m_clInfos.pnGetMatching(pclClient, nId, eType);
  // A stored value of 0 cannot be told from a missing entry.
  return pn != nullptr ? *pn : 0;
}

u32 CCopyContextInfo::nGetFilterPosCount(const CQBClient* pclClient, u32 nIdFiltre, int nPosition) const {
  const auto it = m_tabPositions.find(CleFiltre{pclClient, nIdFiltre});
  if (it == m_tabPositions.end()) return 0;
  const auto itPosition = it->second.find(nPosition);
  return itPosition != it->second.end() ? itPosition->second : 0;
}

void CCopyContextInfo::xLitCorrespondances(CQBClient* pclClient, const u8* p, std::size_t n, bool bAvecTypes,
                                           CHashInfoCpyCtx* pclCopies) {
  if (n < 4) xThrowError(10, 24, kQB_ERREUR_GPF);
  const u64 nNombre = CCCI_LitU32(p);
  const u64 nEntree = bAvecTypes ? 12 : 8;
  // Checked before the first entry is added, so a short reply leaves the mapping as it was. For 28
  // bytes with kinds, (28 - 4) / 12 allows 2 entries and a count of 3 throws. Bytes beyond the
  // counted entries are ignored.
  if (nNombre > (n - 4) / nEntree) xThrowError(10, 24, kQB_ERREUR_GPF);
  for (u64 i = 0; i < nNombre; ++i) {
    const u8* q = p + 4 + i * nEntree;
    // bAvecTypes must match what the server sent, since it sets both the stride and whether a kind
    // is read at offset 8.
    const CCpyCtxInfoOriginal st{pclClient, CCCI_LitU32(q), bAvecTypes ? CCCI_LitU32(q + 8) : kTYPE_DEFAUT};
    pclCopies->xAdd(st, CCCI_LitU32(q + 4));
  }
}

void CCopyContextInfo::xLitReponse(CQBClient* pclClient, const u8* p, std::size_t n, bool bAvecTypes,
                                   CHashInfoCpyCtx* pclCopies) {
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) xThrowError(10, 24, kQB_ERREUR_GPF);
  xLitCorrespondances(pclClient, clPartie.pGetBuffer(), static_cast<std::size_t>(clPartie.dwGetSize()), bAvecTypes,
                      pclCopies);
}

}  // namespace vj
