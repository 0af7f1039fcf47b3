// The data files a server lists for a directory (CParseFicCS): the reply's
// body (a u32 count of parts, each part a u32 length and its bytes) whose
// part 0 holds a count of entries, each a path and a table description.
// Properties: a refused reply leaves no entry and fills the error; an
// accepted one holds no more entries than its bytes could, and written
// back in the same form it is accepted again with the same paths and
// descriptions of the same names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CParseFicCS.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "include/IGlobalFactory.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "vm/classes/CManagerTypeExterne.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The options the engine reads a server's description with.
constexpr u32 kFUZZ_SFL_OPTIONS = 32;

class CFuzzSflFabrique final : public IGlobalFactory {
 public:
  int vnGetVersionIGlobalFactory() override { return 3; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() override {
    return new CManagerTypeExterne();
  }
};
CFuzzSflFabrique gclFuzzSflFabrique;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  CInformationDLL::ms_piGlobalFactory = &gclFuzzSflFabrique;
  const test::FakeFoncSupported clPeer;
  CParseFicCS cl;
  _CXErrorModule7 e;
  if (!cl.bLit(&clPeer, pData, n, kFUZZ_SFL_OPTIONS, &e)) {
    Verifie(cl.nGetNombre() == 0);
    Verifie(e.nGetUserErrorCode() != 0);
  } else {
    Verifie(cl.nGetNombre() <= n / CParseFicCS::kTAILLE_ENTREE_MIN);
    std::vector<CParseFicCS::STEntree> tab;
    for (std::size_t i = 0; i < cl.nGetNombre(); ++i) tab.push_back(cl.stGet(i));
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    const bool bEcrit = CParseFicCS::s_bEcrit(&clPeer, tab, kFUZZ_SFL_OPTIONS, clCorps.pclGetBufferPourAjoutPartie());
    Verifie(clCorps.bFinBufferPourAjoutPartie());
    Verifie(clCorps.bTermineSerialisation());
    if (bEcrit) {
      CParseFicCS clRelu;
      _CXErrorModule7 eRelu;
      Verifie(clRelu.bLit(&clPeer, clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize(),
                          kFUZZ_SFL_OPTIONS, &eRelu));
      Verifie(clRelu.nGetNombre() == cl.nGetNombre());
      for (std::size_t i = 0; i < cl.nGetNombre(); ++i) {
        Verifie(clRelu.stGet(i).sChemin == cl.stGet(i).sChemin);
        Verifie(std::wstring(clRelu.stGet(i).pclDesc->pszGetLogicalName()) == cl.stGet(i).pclDesc->pszGetLogicalName());
      }
    }
  }
  CInformationDLL::ms_piGlobalFactory = nullptr;
  return 0;
}
