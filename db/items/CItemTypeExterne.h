// CItemTypeExterne: the enumeration or combination description that an
// enumeration or combination item takes from the machine (an external type
// of its IEnumerationCombinaisonManager), held with one reference per
// holder: a copy of the item holds its own, the item's end gives it back.
#pragma once

#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"

namespace vj {

class CItemTypeExterne {
 public:
  CItemTypeExterne() = default;
  CItemTypeExterne(const CItemTypeExterne& cl) { __Prend(cl.m_piEnumeration, cl.m_piCombinaison); }
  CItemTypeExterne& operator=(const CItemTypeExterne& cl) {
    if (this != &cl) {
      IEnumerationVM* piE = m_piEnumeration;
      ICombinaisonVM* piC = m_piCombinaison;
      __Prend(cl.m_piEnumeration, cl.m_piCombinaison);
      if (piE != nullptr) piE->vRelease();
      if (piC != nullptr) piC->vRelease();
    }
    return *this;
  }
  ~CItemTypeExterne() { Vide(); }

  IEnumerationVM* piEnumeration() const { return m_piEnumeration; }
  ICombinaisonVM* piCombinaison() const { return m_piCombinaison; }
  // Holds the type given (null: none), the former one given back.
  void SetEnumeration(IEnumerationVM* pi) {
    CItemTypeExterne cl;
    cl.__Prend(pi, nullptr);
    *this = cl;
  }
  void SetCombinaison(ICombinaisonVM* pi) {
    CItemTypeExterne cl;
    cl.__Prend(nullptr, pi);
    *this = cl;
  }
  void Vide() {
    if (m_piEnumeration != nullptr) m_piEnumeration->vRelease();
    if (m_piCombinaison != nullptr) m_piCombinaison->vRelease();
    m_piEnumeration = nullptr;
    m_piCombinaison = nullptr;
  }

 private:
  void __Prend(IEnumerationVM* piE, ICombinaisonVM* piC) {
    if (piE != nullptr) piE->vAddRef();
    if (piC != nullptr) piC->vAddRef();
    m_piEnumeration = piE;
    m_piCombinaison = piC;
  }

  IEnumerationVM* m_piEnumeration = nullptr;
  ICombinaisonVM* m_piCombinaison = nullptr;
};

}  // namespace vj
