// A procedure value for the machine's calls: it records each execution (the
// parameters' integer values, the machine, the frame lent to it) and
// answers with a result and, when asked, an integer in the return slot.
// Counted; counts itself while alive.
#pragma once

#include <vector>

#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CGeneriqueProcedure.h"

namespace vj::test {

class CFakeProcedure final : public CGeneriqueProcedure {
 public:
  CFakeProcedure() { ++nVivants(); }
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  void AddRef() override { ++m_nRef; }
  void Release() override {
    if (--m_nRef == 0) delete this;
  }
  int veExecuteInterne(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, IObjetAPCode*, IObjetAPCode*,
                       unsigned int nOption, CVM* pclVM) override {
    ++m_nAppels;
    m_tabParametres.clear();
    for (int i = 0; i < nNbParam; ++i) m_tabParametres.push_back(pclParam[i].Lit<i32>());
    m_nOption = nOption;
    m_pclVM = pclVM;
    if (m_bValeur && pclRetour != nullptr) {
      pclRetour->SetTypeSimple(8, false);
      pclRetour->Ecrit<i32>(m_nValeur);
    }
    return m_nResultat;
  }

  int m_nRef = 1;
  int m_nAppels = 0;
  std::vector<i32> m_tabParametres;
  unsigned int m_nOption = 0;
  CVM* m_pclVM = nullptr;
  bool m_bValeur = false;
  i32 m_nValeur = 0;
  int m_nResultat = 0;

 private:
  ~CFakeProcedure() { --nVivants(); }
};

}  // namespace vj::test
