// CEnumerationElementExterne: the element enumeration that the machine
// hands to the project context's element walk for a caller's enumeration
// (IVM::bEnumereElement). Each element that the walk offers first takes
// the internal step: its name under the walk's prefix (set name, a point,
// the element's name) joins the list of names, an array of wide strings
// offered as a string collection; then the caller's enumeration is asked
// with the same arguments. A refusal of the caller (any answer but 0), or a
// name that cannot be kept, stops the walk: the step answers 2 and every
// later element is refused at once. The array goes with the object.
//
// REQUIRES: one walk at a time; the caller's enumeration outlives it.
#pragma once

#include "include/IVM.h"
#include "util/strings/CWStringCollection.h"
#include "vm/context/CEnumerationElementContexte.h"

namespace vj {

class CEnumerationElementExterne final : public CEnumerationElementContexte {
 public:
  static constexpr int kARRET = 2;  // the step's answer that stops the walk

  // nFiltre: the enumeration mask of the kinds wanted (and bit 29, the
  // user-rights filter).
  CEnumerationElementExterne(IVM::IEnumerationElement* piAppelant, int nFiltre)
      : CEnumerationElementContexte(0, nFiltre), m_piAppelant(piAppelant) {}
  ~CEnumerationElementExterne() = default;
  CEnumerationElementExterne(const CEnumerationElementExterne&) = delete;
  CEnumerationElementExterne& operator=(const CEnumerationElementExterne&) = delete;

  int vnTraiteElement(const wchar_t* pszNom, int nValeur, unsigned int nType, int nFlags) override;

  // The names kept, in the order the walk offered them.
  CWStringCollection& clGetNoms() { return m_clNoms; }
  bool bArrete() const { return m_bArrete; }

 private:
  IVM::IEnumerationElement* m_piAppelant;
  CWStringCollection m_clNoms;
  bool m_bArrete = false;
};

}  // namespace vj
