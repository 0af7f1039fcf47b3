// The three opcode tables and their traced mark kept for a scope: the start
// of the execution log or the audit switches the process to the traced
// library calls for good, and the tests after it expect the plain tables.
#pragma once

#include "vm/Source/TabInst.h"

namespace vj::test {

class CTablesInstGardees {
 public:
  CTablesInstGardees() : m_bEtenduAvant(gbByteCodeEtendu.load()) {
    for (int t = 0; t < 3; ++t) {
      for (int i = 0; i < kNB_OPCODE; ++i) m_tabAvant[t][i] = s_tabTables[t][i].load();
    }
  }
  ~CTablesInstGardees() { Remet(); }
  // The tables as they were at the start of the scope.
  void Remet() const {
    for (int t = 0; t < 3; ++t) {
      for (int i = 0; i < kNB_OPCODE; ++i) s_tabTables[t][i].store(m_tabAvant[t][i]);
    }
    gbByteCodeEtendu.store(m_bEtenduAvant);
  }
  CTablesInstGardees(const CTablesInstGardees&) = delete;
  CTablesInstGardees& operator=(const CTablesInstGardees&) = delete;

  PFNINST pfnAvant(int nTable, int nOpcode) const { return m_tabAvant[nTable][nOpcode]; }
  static EntreeInst* pTable(int nTable) { return s_tabTables[nTable]; }

 private:
  static inline EntreeInst* const s_tabTables[3] = {gpTabInst_7, gpTabInst_8_16, gpTabInst_17_N};
  PFNINST m_tabAvant[3][kNB_OPCODE];
  bool m_bEtenduAvant;
};

}  // namespace vj::test
