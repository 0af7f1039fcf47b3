// CCopyContextInfo: what a copy of an engine context for another thread
// learns of the source's server side (CQBManager::xpclGetCopyOfContext):
// the server clients the source uses (from its sessions), the state it
// sends each server to copy, and the filter and position references it
// takes meanwhile (given back by FreeRefFilterPos and at its end).
//
// A server answers a copy with part 0 of its reply: a little-endian u32
// count, then per entry the original object id and the copy's (u32 each)
// and, when the server supports function 35, the object kind (u32; 4 when
// the server gives none). CHashInfoCpyCtx maps {client, original id, kind}
// to the copy's id.
#pragma once

#include <cstddef>
#include <vector>

#include "db/manager/CHashInfoCpyCtx.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CQBClient;
class CVJBuffer;

class CCopyContextInfo {
 public:
  // Function of a server: its copy replies give the object kinds.
  static constexpr u32 kFONC_TYPES_COPIE = 35;
  static constexpr u32 kTYPE_DEFAUT = 4;
  // Initial size of the request sent to each server.
  static constexpr std::size_t kTAILLE_REQUETE = 10000;

  CCopyContextInfo() = default;
  ~CCopyContextInfo() { FreeRefFilterPos(); }
  CCopyContextInfo(const CCopyContextInfo&) = delete;
  CCopyContextInfo& operator=(const CCopyContextInfo&) = delete;

  // A server client of the source (once each). Throws std::bad_alloc.
  void xAddServer(CQBClient* pcl);
  // The server clients recorded, in the order they came.
  void ListServer(std::vector<CQBClient*>* pTab) const { *pTab = m_tabServeurs; }
  // Writes the source's state for that server into the request: the
  // source's client/server objects write themselves (none so far, so the
  // request stays empty).
  void Serialise(CContext* pclSource, CQBClient* pclClient, CVJBuffer* pclRequete);
  // Gives back the filter and position references taken during the copy.
  void FreeRefFilterPos() {}

  // Reads part 0 of a server's copy reply into the mapping. A reply shorter
  // than its count says throws 72326 (internal reference 10.24) and adds
  // nothing. Throws std::bad_alloc.
  static void xLitCorrespondances(CQBClient* pclClient, const u8* p, std::size_t n, bool bAvecTypes,
                                  CHashInfoCpyCtx* pclCopies);

 private:
  std::vector<CQBClient*> m_tabServeurs;
};

}  // namespace vj
