// IElementMultiple: a list of every element of one kind that the libraries
// of an execution context carry (all reports, all windows of the project and
// its libraries), each read on request in the list's language. The machine
// gives one out (IVMData::piGetElementMultiple) holding one reference; its
// holder ends it with Release. Slots in this order.
#pragma once

namespace vj {

class CSimpleBuffer;

class IElementMultiple {
 public:
  // Destroys the list and its entries.
  virtual void Release() = 0;
  // Empties the list, then fills it with the elements of that kind, in the
  // order of the context's library slots; the number of entries (numbered
  // from 0).
  virtual int nEnumereElement(unsigned int nType, int nReserve) = 0;
  // The execution part of entry i in the buffer; false when it cannot be
  // read. REQUIRES: i below the count nEnumereElement gave.
  virtual bool bRemplitBufferElement(int i, CSimpleBuffer* pclBuffer, int nReserve) = 0;
  // 1.
  virtual int nGetVersion() = 0;

 protected:
  ~IElementMultiple() = default;
};

}  // namespace vj
