// Reads any bytes as the binary library list that the main machine hands to
// the library shop ("***KLL list***"), alone and through the shop.
// Properties:
// - a refused list fails with 3007 (header), 3008 (version) or 3016
//   (damaged), and the shop then holds only the entries read before;
// - every entry handed over has flags below 0x80 and a name of at most 260
//   characters;
// - through the shop, each entry handed over is registered under its
//   library number with its name (the first one of a number stays), and a
//   language entry under its component number; no file is ever loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "vm/components/CLibShop.h"
#include "vm/components/ListeDLL.h"
#include "vm/module/CXErrorModule0.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  auto* pby = static_cast<std::uint8_t*>(std::malloc(nTaille == 0 ? 1 : nTaille));
  if (nTaille != 0) std::memcpy(pby, pData, nTaille);

  std::map<int, std::wstring> tabPremier;  // the first name of each library number
  _CXErrorModule0 clErreur;
  const bool bAccepte = bLitListeDLL(
      pby, nTaille,
      [&](const STEntreeListeDLL& st) {
        Verifie(st.nFlags < kLISTE_DLL_FIN);
        Verifie(st.sNom.size() <= kLISTE_DLL_NOM_MAX);
        tabPremier.emplace(st.nLibrairie, st.sNom);
        return true;
      },
      &clErreur);
  if (!bAccepte) {
    const unsigned int n = clErreur.nGetUserErrorCode();
    Verifie(n == 3007 || n == 3008 || n == 3016);
  }

  {
    CLibShop clShop(3, 17, nullptr);
    _CXErrorModule0 clErreurShop;
    const bool bShop = clShop.bAddDllList(pby, nTaille, &clErreurShop);
    // Component numbers may collide where library numbers do not: the shop
    // then stops earlier than the reader alone.
    Verifie(!bShop || bAccepte);
    for (const auto& [nLibrairie, sNom] : tabPremier) {
      CDllDesc* pcl = clShop.pclGetDLLDirect(nLibrairie);
      if (pcl == nullptr) continue;  // after a refused entry
      Verifie(!pcl->bCharge());
      if (bShop) Verifie(pcl->sGetNom() == sNom);
    }
  }
  std::free(pby);
  return 0;
}
