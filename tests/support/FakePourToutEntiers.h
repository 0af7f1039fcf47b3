// A value that FOR EACH walks, for the machine's loop tests: an array of
// 32-bit integers (a variable over its first element, whose iterator the
// walk asks for). The iterator gives each element as a temporary variable
// over its memory (by reference) or its value (by value), accepts
// conditions, remembers the last accepted element, and honours the
// capabilities a loop asks only when told to. Made iterators and released
// ones are counted.
//
//   test::CFakeTableauEntiers t({1, 2, 3});
//   slot: type 0xFE00, pointer &t, not owner
#pragma once

#include <vector>

#include "vm/Source/VMstack.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CVariable.h"

namespace vj::test {

class CFakePourToutEntiers final : public CGeneriquePourTout {
 public:
  CFakePourToutEntiers(CVM* pclVM, const STInfoInitParcours& st, std::vector<i32>& tab, int& nVivants)
      : CGeneriquePourTout(pclVM, st), m_tab(tab), m_nVivants(nVivants) {
    ++m_nVivants;
  }
  ~CFakePourToutEntiers() override {
    if (m_pclElement != nullptr) m_pclElement->vRelease();
    --m_nVivants;
  }
  int vePremier(CVM*, CXError*) override {
    m_i = bAvant() ? -1 : static_cast<int>(m_tab.size());
    return __eVa();
  }
  int veSuivant(CVM*, CXError*) override { return __eVa(); }
  bool vbAutoriseCondition() override { return true; }
  void vValideCondition() override { m_nValide = m_i; }
  bool vbEmpileValeurCourant(CSLevel* pcl, CVM*, CXError*) override { return __bEmpile(pcl, m_i); }
  bool vbEmpileValeurValide(CSLevel* pcl, CVM*, CXError*) override { return __bEmpile(pcl, m_nValide); }
  CGeneriqueObjet* vpiGetElementCourant(CXError*) override {
    if (m_pclElement == nullptr) return nullptr;
    m_pclElement->vAddRef();
    return m_pclElement;
  }
  bool vbAffecteElementCourant(CSLevel* pcl, CVM*, CXError*) override {
    if (m_i < 0 || m_i >= static_cast<int>(m_tab.size())) return false;
    m_tab[static_cast<std::size_t>(m_i)] = pcl->Lit<i32>();
    return true;
  }

 private:
  bool bAvant() const { return (nGetOptions() & 0x1) != 0; }
  int __eVa() {
    m_i += bAvant() ? 1 : -1;
    if (m_pclElement != nullptr) m_pclElement->vRelease();
    m_pclElement = nullptr;
    if (m_i < 0 || m_i >= static_cast<int>(m_tab.size())) return PARCOURS_FIN;
    m_pclElement = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, &m_tab[static_cast<std::size_t>(m_i)], nullptr,
                                               nullptr, 0);
    return PARCOURS_ELEMENT;
  }
  bool __bEmpile(CSLevel* pcl, int i) {
    if (i < 0 || i >= static_cast<int>(m_tab.size())) return false;
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<u64>(0);
    pcl->Ecrit<i32>(m_tab[static_cast<std::size_t>(i)]);
    return true;
  }

  std::vector<i32>& m_tab;
  int& m_nVivants;
  int m_i = -1;
  int m_nValide = -1;
  CVariable* m_pclElement = nullptr;  // the current element (one reference)
};

class CFakeTableauEntiers final : public CVariable {
 public:
  explicit CFakeTableauEntiers(std::vector<i32> tab)
      : CVariable(0, CTypeCommun::TypeI4, nullptr, nullptr, nullptr), m_tab(std::move(tab)) {}
  CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& st, CVM* pclVM, CXError*) override {
    ++m_nCrees;
    if (m_bCapacites) st.nCapacites = 0;
    return new CFakePourToutEntiers(pclVM, st, m_tab, m_nVivants);
  }

  std::vector<i32> m_tab;
  int m_nCrees = 0;
  int m_nVivants = 0;     // iterators not yet destroyed
  bool m_bCapacites = false;  // the capabilities asked are honoured
};

}  // namespace vj::test
