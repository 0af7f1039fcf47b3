// CINiveauPileCommun: the view of one stack slot handed to a component that
// reads or writes it (the machine and the slot); CCtxInfo: the calling
// context of a component access, which carries the calling machine. The
// component protocol builds its readers and writers of slots on them.
#pragma once

namespace vj {

class CSLevel;
class CVM;
class IVM;

class CINiveauPileCommun {
 public:
  CINiveauPileCommun(CVM* pclVM, CSLevel* pclNiveau) : m_pclVM(pclVM), m_pclNiveau(pclNiveau) {}
  virtual ~CINiveauPileCommun() = default;

  CVM* pclGetVM() const { return m_pclVM; }
  CSLevel* pclGetNiveau() const { return m_pclNiveau; }

 private:
  CVM* m_pclVM;
  CSLevel* m_pclNiveau;
};

class CCtxInfo {
 public:
  explicit CCtxInfo(IVM* piVM = nullptr) : m_piVM(piVM) {}
  IVM* piGetVM() const { return m_piVM; }

 private:
  IVM* m_piVM;
};

}  // namespace vj
