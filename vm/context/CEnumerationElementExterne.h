// CEnumerationElementExterne: the enumeration of elements that a component
// asks the machine for (IVM::bEnumereElement). It is an enumeration of the
// context (the names met reach it as the set's name, a point and the
// element's name) that keeps every name it was given, as a collection of
// wide strings, and hands each one on to the component's receiver with the
// same arguments. A receiver's answer other than 0 stops the walk: that
// element's step answers 2 and no later element reaches the receiver.
#pragma once

#include <string>
#include <vector>

#include "include/IVM.h"
#include "vm/context/CEnumerationElementContexte.h"

namespace vj {

class CEnumerationElementExterne final : public CEnumerationElementContexte {
 public:
  static constexpr int kSTOP = 2;

  // The receiver may be null (the names are only collected).
  CEnumerationElementExterne(IVM::IEnumerationElement* piRecepteur, int nFiltre)
      : CEnumerationElementContexte(0, nFiltre), m_piRecepteur(piRecepteur) {}
  ~CEnumerationElementExterne() = default;

  int vnTraiteElement(const wchar_t* pszNom, int nValeur, unsigned int nType, int nFlags) override;

  // The collection of names, in the order met.
  int nGetNbNom() const { return static_cast<int>(m_tabNom.size()); }
  const wchar_t* pszGetNom(int i) const {
    return i >= 0 && i < nGetNbNom() ? m_tabNom[static_cast<std::size_t>(i)].c_str() : nullptr;
  }
  bool bArrete() const { return m_bArrete; }

 private:
  IVM::IEnumerationElement* m_piRecepteur;
  std::vector<std::wstring> m_tabNom;
  bool m_bArrete = false;
};

}  // namespace vj
