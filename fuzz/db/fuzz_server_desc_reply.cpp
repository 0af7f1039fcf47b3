// The table description a server sends in reply to a declaration or to a
// request for a data file's description: the reply's body (a u32 count of
// parts, each part a u32 length and its bytes) whose part 0 holds the
// description as an object. Properties: a refused reply gives no
// description and fills the error; an accepted one, written back in the
// same form, is accepted again with the same name and items.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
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
constexpr u32 kFUZZ_SDR_OPTIONS = 32;

class CFuzzSdrFabrique final : public IGlobalFactory {
 public:
  int vnGetVersionIGlobalFactory() override { return 3; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() override {
    return new CManagerTypeExterne();
  }
};
CFuzzSdrFabrique gclFuzzSdrFabrique;

CTableDesc* FuzzSdrLit(const IFoncSupported* pi, const u8* p, std::size_t n) {
  _CXErrorModule7 e;
  CTableDesc* pcl = CQBClient::s_pclLitDescriptionReponse(pi, p, n, kFUZZ_SDR_OPTIONS, &e);
  if (pcl == nullptr) Verifie(e.nGetUserErrorCode() != 0);
  return pcl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  CInformationDLL::ms_piGlobalFactory = &gclFuzzSdrFabrique;
  const test::FakeFoncSupported clPeer;
  CTableDesc* pcl = FuzzSdrLit(&clPeer, pData, n);
  if (pcl != nullptr) {
    // The same description as a server would send it.
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    const bool bEcrit = pcl->bSerializeCS(clCorps.pclGetBufferPourAjoutPartie(), &clPeer, kFUZZ_SDR_OPTIONS);
    Verifie(clCorps.bFinBufferPourAjoutPartie());
    Verifie(clCorps.bTermineSerialisation());
    if (bEcrit) {
      CTableDesc* pclRelu =
          FuzzSdrLit(&clPeer, clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize());
      Verifie(pclRelu != nullptr);
      Verifie(std::wstring(pclRelu->pszGetLogicalName()) == pcl->pszGetLogicalName());
      Verifie(pclRelu->nGetNumItems() == pcl->nGetNumItems());
      pclRelu->dwRelease();
    }
    pcl->dwRelease();
  }
  CInformationDLL::ms_piGlobalFactory = nullptr;
  return 0;
}
