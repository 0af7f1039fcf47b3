// CHashTrigger: the triggers of an engine context, keyed by
// CTrigger::dwKey(id, position) (the key is the integer itself, compared for
// equality and used as its own hash). The registry holds one reference of
// each trigger. A trigger added under a key already held replaces it.
//
// Threads: none of its own; the context serialises access.
#pragma once

#include <vector>

#include "db/tablemanager/CTrigger.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

class CContext;

class CHashTrigger : public CHashTableBounce {
 public:
  CHashTrigger();
  // Releases every trigger.
  ~CHashTrigger() override;

  static unsigned int dwTriggerHashVal(unsigned int nId, unsigned int ePosition) {
    return CTrigger::dwKey(nId, ePosition);
  }
  // A new trigger in place of the one under its key. Throws std::bad_alloc
  // (nothing changed then).
  void xAddTrigger(unsigned int nId, CTrigger::ePOSITION ePosition, IAppelMethode* piProcedure, const wchar_t* pszNom);
  // Removes and releases the trigger; false when none is registered there.
  bool xbDeleteTrigger(unsigned int nId, CTrigger::ePOSITION ePosition);
  // The trigger under that key, no reference added; false when none.
  bool bGetTrigger(unsigned int nId, CTrigger::ePOSITION ePosition, CTrigger** ppclTrigger) const;
  // Releases every trigger.
  void _DeleteAll();
  // The triggers in the registry's order (no reference added).
  std::vector<CTrigger*> tabGetTriggers() const;
  // Adds a new trigger made from each trigger of another registry, in place
  // of ours under the same keys. Throws std::bad_alloc.
  void xCopy(const CHashTrigger& clAutre);

  // ---- Copy for another context. pclCopies maps the source's objects to
  // their copies (pointer keys) and is shared by the whole context copy.
  // Records source -> this, then registers each trigger of the source whose
  // key this registry lacks: its copy when pclCopies already holds one,
  // else a new copy for pclContexte. On failure every trigger added here is
  // released again and the failure passes on (std::bad_alloc).
  void vxCopyContext(CContext* pclContexte, const CHashTrigger* pclSource, CHashTableBounce* pclCopies);
  // A new registry holding the copy; null when the copy failed.
  static CHashTrigger* vxpclCopyContext(CContext* pclContexte, const CHashTrigger* pclSource,
                                        CHashTableBounce* pclCopies);

 private:
  static unsigned int __dwHash(void const* pKey);
  static int __nCompare(void const* p1, void const* p2);
  // Registers pcl (one reference taken over), releasing the one it replaces.
  void __xRemplace(CTrigger* pcl);
};

}  // namespace vj
