// CElementMultiple: the machine's list of every element of one kind that
// the libraries of an execution context carry (IElementMultiple), read in
// the list's language. Made by CContexteExecution::piCreeElementMultiple;
// Release destroys it with its entries.
//
// CEnumerationElementContexte: the receiver of an enumeration of elements
// (IVM::IEnumerationElement) that filters them by user rights before they
// reach its owner: with option bit 29 and a user-rights manager installed,
// an element the manager refuses never reaches the owner.
//
// A list belongs to the thread that asked for it.
#pragma once

#include "include/IElementMultiple.h"
#include "include/IVM.h"
#include "include/eLANGUE.h"
#include "vm/context/CTabElementMultiple.h"

namespace vj {

class CContexteExecution;

class CElementMultiple final : public IElementMultiple {
 public:
  CElementMultiple(CContexteExecution* pclContexte, eLANGUE eLangue) : m_pclContexte(pclContexte), m_eLangue(eLangue) {}

  void Release() override { delete this; }
  int nEnumereElement(unsigned int nType, int nReserve) override;
  bool bRemplitBufferElement(int i, CSimpleBuffer* pclBuffer, int nReserve) override;
  int nGetVersion() override { return 1; }

  CTabElementMultiple& clGetTab() { return m_clTab; }

 private:
  ~CElementMultiple() = default;

  CContexteExecution* m_pclContexte;
  eLANGUE m_eLangue;
  CTabElementMultiple m_clTab;
};

// What decides whether an element may be used: 0 allows it, any other
// answer refuses it and is the enumeration's answer.
class IDroitsElement {
 public:
  virtual int veAutoriseElement(const wchar_t* pszNom, int nValeur, unsigned int nType) = 0;

 protected:
  ~IDroitsElement() = default;
};

class CEnumerationElementContexte : public IVM::IEnumerationElement {
 public:
  static constexpr int kOPTION_DROITS = 1 << 29;

  CEnumerationElementContexte(int nValeur, int nOptions) : m_nValeur(nValeur), m_nOptions(nOptions) {}

  int vEnumereElement(const wchar_t* pszNom, unsigned int nType, int nFlags) override;
  // The owner's handler: each element that passes, with the record's value.
  virtual int vnTraiteElement(const wchar_t* pszNom, int nValeur, unsigned int nType, int nFlags) = 0;

  // The user-rights manager of the running application (none: every
  // element passes). The main machine installs it while the rights run.
  static void s_SetDroits(IDroitsElement* pi) { ms_piDroits = pi; }

 protected:
  ~CEnumerationElementContexte() = default;

 private:
  static inline IDroitsElement* ms_piDroits = nullptr;
  int m_nValeur;
  int m_nOptions;
};

}  // namespace vj
