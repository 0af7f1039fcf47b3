// Copies of engine contexts for the machine's thread and task tests that
// need a copy made while the database component cannot load (no library
// shop): an engine context that only counts its external references and
// keeps its machine-side object, and an engine manager whose copies are
// such contexts, kept for the test (the options of the last asked, a
// failure with 70010 when told to).
//
//   test::CMoteurCompte moteur;
//   test::CManagerCopiesNeutres manager;
//   main.InitQBManager(&manager);
//   CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&moteur);
#pragma once

#include <memory>
#include <vector>

#include "include/IContexteAssocieVM.h"
#include "include/IQBManager.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"

namespace vj::test {

class CMoteurCompte final : public CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  void SetContexteAssocieVM(IContexteAssocieVM* pi) override { m_piAssocie = pi; }
  IContexteAssocieVM* piGetContexteAssocieVM() override { return m_piAssocie; }
  void ExternalAddRef() override { ++m_nRefExterne; }
  int nExternalRelease() override { return --m_nRefExterne; }
  int nExternalReleaseIVM(IVM*) override { return --m_nRefExterne; }

  _CXErrorModule0 m_clErreur;
  IContexteAssocieVM* m_piAssocie = nullptr;
  int m_nRefExterne = 1;  // the creator's
};

class CManagerCopiesNeutres final : public IQBManager {
 public:
  IQBContextExtended* piGetCopyOfContext(IQBContext*, int nOptions, CXError* pclErreur) override {
    m_nDernieresOptions = nOptions;
    if (m_bEchec) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 70010);
      return nullptr;
    }
    return m_tabCopies.emplace_back(std::make_unique<CMoteurCompte>()).get();
  }
  std::vector<std::unique_ptr<CMoteurCompte>> m_tabCopies;
  int m_nDernieresOptions = 0;
  bool m_bEchec = false;
};

}  // namespace vj::test
