// ISQLInterval: one interval of a range of an SQL filter: its minimum and
// maximum key values (binary values in the key's form, empty: open),
// whether each is included, whether it is in use, and its copy for another
// engine context. Owned by its filter.
#pragma once

namespace vj {

class CAny;
class CHashTableBounce;
class ICopyContextInfo;

class ISQLInterval {
 public:
  virtual CAny* pclGetValMin() = 0;  // 0
  virtual bool bIsMinIn() = 0;       // 1
  virtual CAny* pclGetValMax() = 0;  // 2
  virtual bool bIsMaxIn() = 0;       // 3
  virtual bool bIsActif() = 0;       // 4
  // A new copy for another engine context (through the map of copies: an
  // interval already copied is not copied again); failures throw.
  virtual ISQLInterval* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                        unsigned nFlags) = 0;  // 5
  // The copy already registered in the map for this interval; false when
  // none.
  virtual bool bGetInterfaceHashReference(ISQLInterval** ppiCopie, CHashTableBounce* pclCopies,
                                          unsigned nFlags) = 0;  // 6

 protected:
  ~ISQLInterval() = default;
};

}  // namespace vj
