// CElementMultiple: the machine's list of every element of one kind that
// the libraries of an execution context carry (IElementMultiple), read in
// the list's language. Made by CContexteExecution::piCreeElementMultiple;
// Release destroys it with its entries.
// The receiver of an enumeration of elements is CEnumerationElementContexte.
//
// A list belongs to the thread that asked for it.
#pragma once

#include "include/IElementMultiple.h"
#include "include/IVM.h"
#include "include/eLANGUE.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/context/CTabElementMultiple.h"

namespace vj {

class CContexteExecution;

class CElementMultiple final : public IElementMultiple {
 public:
  CElementMultiple(CContexteExecution* pclContexte, eLANGUE eLangue) : m_pclContexte(pclContexte), m_eLangue(eLangue) {}

  void Release() override { delete this; }
  int nEnumereElement(unsigned int nType, int nReserve) override;
  // Entry i (from 0) into the buffer; false for a number outside the
  // entries or no buffer.
  bool bRemplitBufferElement(int i, CSimpleBuffer* pclBuffer, int nReserve) override;
  int nGetVersion() override { return 1; }

  CTabElementMultiple& clGetTab() { return m_clTab; }

 private:
  ~CElementMultiple() = default;

  CContexteExecution* m_pclContexte;
  eLANGUE m_eLangue;
  CTabElementMultiple m_clTab;
};

}  // namespace vj
