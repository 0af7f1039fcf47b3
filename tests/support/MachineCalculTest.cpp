#include "tests/support/MachineCalculTest.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/BibliothequesTest.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {

namespace {

int nCompteur(void* h, const char* pszNom) {
  const auto pfn = h != nullptr ? reinterpret_cast<int (*)()>(dlsym(h, pszNom)) : nullptr;
  return pfn != nullptr ? pfn() : -1;
}

}  // namespace

CMachineCalculTest::CMachineCalculTest(const char* pszForme)
    : m_stConversionAvant(gstLiaisonConversion), m_stCalculAvant(gstLiaisonCalcul) {
  const std::string sChemin = sCheminBibliotheque(pszForme);
  // Never unloaded: its copy of the utility library keeps process-long
  // caches (iconv descriptors) that would otherwise be lost with it.
  m_h = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (m_h == nullptr) {
    ADD_FAILURE() << "cannot open " << sChemin << ": " << dlerror();
    return;
  }
  if (const auto pfnExecution = reinterpret_cast<PFN_Execution>(dlsym(m_h, "Execution"))) {
    m_piStrMemAlloc = reinterpret_cast<IStrMemAlloc*>(
        pfnExecution(3053, reinterpret_cast<void*>(static_cast<std::intptr_t>(INFOVM_STR_MEM_ALLOC))));
  }
  m_pclAllocateur = std::make_unique<CInstalleStrMemAlloc>(m_piStrMemAlloc);
  m_bConversion = bInitKLConvFromVM(m_h, 2, 1);
  m_bCalcul = bInitKLCalcFromVM(m_h, 2, 1);
}

CMachineCalculTest::~CMachineCalculTest() {
  gstLiaisonConversion = m_stConversionAvant;
  gstLiaisonCalcul = m_stCalculAvant;
  m_pclAllocateur.reset();
  if (m_h != nullptr) dlclose(m_h);
}

int CMachineCalculTest::nBlocsVivants() const { return nCompteur(m_h, "TEST_nBlocsVivants"); }

int CMachineCalculTest::nDecimauxVivants() const { return nCompteur(m_h, "TEST_nDecimauxVivants"); }

}  // namespace vj::test
