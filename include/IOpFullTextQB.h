// IOpFullTextQB: a full-text search of the engine as the SQL engine sees
// it (the value of MATCH ... AGAINST): the weight of its access's current
// record, its references, its name among its access's searches, its record
// count, and its copy for another context. Slot order is the engine's.
#pragma once

namespace vj {

class CHashTableBounce;
class ICopyContextInfo;

class IOpFullTextQB {
 public:
  // 0 for a record outside the result.
  virtual double dEvalueCurrentRecord() = 0;
  virtual void ExternalRelease() = 0;
  virtual void ExternalAddRef() = 0;
  virtual const wchar_t* pszGetName() const = 0;
  virtual long long llGetStat() const = 0;
  // The copy for another context (null when it cannot be made).
  virtual IOpFullTextQB* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nOptions) = 0;
  // The copy registered for this search (true for a null search, out null).
  virtual bool bGetInterfaceHashReference(IOpFullTextQB** ppiCopie, CHashTableBounce* pclCopies,
                                          unsigned nOptions) = 0;

 protected:
  virtual ~IOpFullTextQB() = default;
};

}  // namespace vj
