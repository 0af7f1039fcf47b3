// CCopyContextInfo: what a copy of an engine context for another thread
// learns of the source's server side (CQBManager::xpclGetCopyOfContext).
// While the objects of the context copy themselves they report to it, as
// an ICopyContextInfo, what each server must duplicate: plain pairs of a
// key and a value (infos), the objects to duplicate with the number of
// references the copies take on them (requests), the saved places of
// server filters the copies use and how often (filter positions), and the
// servers involved. The engine manager then lists the servers, has it write
// the body of each server's copy request (Serialise), and frees the filter
// positions (FreeRefFilterPos) before the copies take their new ids.
//
// Two keys of its tables match when client and id are equal and the kinds
// are equal or one of them is 4 (any).
//
// Body of the copy request for one server (entries whose client is null or
// that server's): a body of parts (CCorpsClientServeur), little-endian
// u32s, each count before its entries:
//   0 empty
//   1 infos:       count; per entry id, value[, kind]
//   2 requests:    count; per entry id, count of references[, kind]
//   3 connections: count; per connection of the copy's table manager to
//                  that server its id there (CNAQBConnection::dwGetIdCS)
//   4 only when the server supports function 15, filter positions: count;
//                  per object id, number of places; per place the place
//                  and its count
// The kinds are written only when the server supports function 35.
//
// A server answers a copy with a body of parts whose part 0 names the
// copies: a little-endian u32 count, then per entry the original object id
// and the copy's (u32 each) and, when the server supports function 35, the
// object kind (u32; 4 when the server gives none). CHashInfoCpyCtx maps
// {client, original id, kind} to the copy's id.
//
// Used by the one thread that copies the context.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "db/clientserver/ICopyContextInfo.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CQBClient;
class CVJBuffer;

class CCopyContextInfo final : public ICopyContextInfo {
 public:
  // Function of a server: its copy requests and replies carry the kinds.
  static constexpr u32 kFONC_TYPES_COPIE = 35;
  // Function of a server: it takes the filter positions.
  static constexpr u32 kFONC_POSITIONS_FILTRE = 15;
  static constexpr u32 kTYPE_DEFAUT = 4;
  // Initial size of the request sent to each server.
  static constexpr std::size_t kTAILLE_REQUETE = 10000;

  CCopyContextInfo() = default;
  ~CCopyContextInfo() override { FreeRefFilterPos(); }
  CCopyContextInfo(const CCopyContextInfo&) = delete;
  CCopyContextInfo& operator=(const CCopyContextInfo&) = delete;

  // ICopyContextInfo (each may throw std::bad_alloc).
  void AddInfo(CQBClient* pclClient, u32 nId, u32 nValeur, u32 eType) override;
  void AddRequestAndRef(CQBClient* pclClient, u32 nId, u32 eType) override;
  void AddRequestNoRef(CQBClient* pclClient, u32 nId, u32 eType) override;
  void AddRefFilterPos(CQBClient* pclClient, u32 nIdFiltre, int nPosition) override;
  bool bCopyReqInNoeud() const override { return m_bCopieReqNoeud; }
  void CopyReqInNoeud(bool b) override { m_bCopieReqNoeud = b; }
  void AddSrv(CQBClient* pclClient) override { xAddServer(pclClient); }

  // A server client of the source (once each). Throws std::bad_alloc.
  void xAddServer(CQBClient* pcl);
  // Every non-null client met in the servers, the infos, the requests and
  // the filter positions, once each, the servers first.
  void ListServer(std::vector<CQBClient*>* pTab) const;
  // Writes the body of that server's copy request (layout above); the
  // context is the copy, whose connections to that server are listed.
  void Serialise(CContext* pclCopie, CQBClient* pclClient, CVJBuffer* pclRequete) const;
  // Forgets the filter positions the copy used (the servers have them).
  void FreeRefFilterPos() { m_tabPositions.clear(); }

  // What was reported (0 or false when nothing matches).
  bool bGetRequest(const CQBClient* pclClient, u32 nId, u32 eType, u32* pnCompte);
  u32 nGetInfo(const CQBClient* pclClient, u32 nId, u32 eType);
  u32 nGetFilterPosCount(const CQBClient* pclClient, u32 nIdFiltre, int nPosition) const;
  std::size_t nGetFilterCount() const { return m_tabPositions.size(); }

  // Reads part 0 of a server's copy reply into the mapping. A reply shorter
  // than its count says throws 72326 (internal reference 10.24) and adds
  // nothing. Throws std::bad_alloc.
  static void xLitCorrespondances(CQBClient* pclClient, const u8* p, std::size_t n, bool bAvecTypes,
                                  CHashInfoCpyCtx* pclCopies);
  // The same from the whole reply body; a body without a part 0 inside its
  // bytes throws 72326 (internal reference 10.24) and adds nothing.
  static void xLitReponse(CQBClient* pclClient, const u8* p, std::size_t n, bool bAvecTypes,
                          CHashInfoCpyCtx* pclCopies);

 private:
  using CleFiltre = std::pair<const CQBClient*, u32>;
  CHashInfoCpyCtx m_clInfos;
  CHashInfoCpyCtx m_clRequetes;
  // Per filter of a server, its places and how often they are used.
  std::map<CleFiltre, std::map<int, u32>> m_tabPositions;
  std::vector<CQBClient*> m_tabServeurs;
  bool m_bCopieReqNoeud = false;
};

}  // namespace vj
