// Reads any bytes as the name block that a language component hands over
// (InfoComposante 40), alone and through the registry of declarations.
// Properties:
// - a refused block gives no names; an accepted one gives, for each name
//   number, either nothing or three names of at most the record bound, and
//   nothing for 0 or a number past its count;
// - the names read, written again as a block, read back the same;
// - a block whose header states exactly the input's size, handed to the
//   registry as a component's, gives its functions only names of the block,
//   and their lookup finds them back; a name of the block that is UTF-8 of
//   at most 256 characters comes back whole (the bound counts characters,
//   not bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "include/STKLFonction.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/StringConvert.h"
#include "util/module/BlocNomComposante.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CInfoComposante.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr int kNB_FONCTIONS = 4;
const std::uint8_t* gpbyBloc = nullptr;
// Name numbers 1 to 3 and one past any small block; French only, English
// only, both.
const STKLFonction gtabFonction[kNB_FONCTIONS] = {
    {reinterpret_cast<const char*>(std::uintptr_t{1}), nullptr, nullptr, 0, 0, 9, 0, nullptr},
    {reinterpret_cast<const char*>(std::uintptr_t{2}), nullptr, nullptr, STKLFonction::kFLAG_FRANCAIS, 1, 9, 0,
     nullptr},
    {reinterpret_cast<const char*>(std::uintptr_t{3}), nullptr, nullptr, STKLFonction::kFLAG_ANGLAIS, 2, 9, 0,
     nullptr},
    {reinterpret_cast<const char*>(std::uintptr_t{70000}), nullptr, nullptr, 0, 3, 9, 0, nullptr},
};

void* Info(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 33: return const_cast<STKLFonction*>(gtabFonction);
    case 34: return reinterpret_cast<void*>(std::intptr_t{kNB_FONCTIONS});
    case 40: return const_cast<std::uint8_t*>(gpbyBloc);
    default: return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  auto* pby = static_cast<std::uint8_t*>(std::malloc(nTaille == 0 ? 1 : nTaille));
  if (nTaille != 0) std::memcpy(pby, pData, nTaille);

  CBlocNomComposante cl;
  const bool bAccepte = cl.bPrepare(pby, nTaille);
  CBlocNomComposante::Noms noms;
  if (!bAccepte) {
    Verifie(cl.nGetNbElement() == 0 && !cl.bGetNoms(1, noms));
  } else {
    Verifie(!cl.bGetNoms(0, noms) && !cl.bGetNoms(cl.nGetNbElement() + 1, noms));
    std::vector<CBlocNomComposante::Noms> tabLus;
    bool bTous = true;
    for (std::uint32_t n = 1; n <= cl.nGetNbElement() && n <= 64; ++n) {
      if (!cl.bGetNoms(n, noms)) {
        bTous = false;
        continue;
      }
      for (const std::string& s : noms) Verifie(s.size() <= CBlocNomComposante::kNOM_OCTETS_MAX);
      tabLus.push_back(noms);
    }
    if (bTous && cl.nGetNbElement() <= 64) {
      const std::vector<std::uint8_t> tab = CBlocNomComposante::s_Ecrit(tabLus);
      CBlocNomComposante clRelu;
      Verifie(clRelu.bPrepare(tab.data(), tab.size()));
      Verifie(clRelu.nGetNbElement() == tabLus.size());
      for (std::uint32_t n = 1; n <= clRelu.nGetNbElement(); ++n) {
        Verifie(clRelu.bGetNoms(n, noms) && noms == tabLus[n - 1]);
      }
    }
  }

  // Through the registry, when the header states the input's own size (a
  // component's block is its own memory, sized by its header).
  if (nTaille >= CBlocNomComposante::kTAILLE_ENTETE && CBlocNomComposante::s_nTailleBloc(pby) == nTaille) {
    gpbyBloc = pby;
    {
      CGestComposante clRegistre;
      Verifie(clRegistre.bChargeComposante(9, &Info, false));
      clRegistre._AjouteComposante(9, 0, false, 0, 0);
      clRegistre.Tri();
      for (int l = 0; l < 3; ++l) {
        for (int i = 0; i < clRegistre.nGetNb(DECL_FONCTION, l); ++i) {
          const STDescElement* pst = clRegistre.pstGetDesc(DECL_FONCTION, i, l);
          Verifie(pst != nullptr && pst->tabCible[0] != nullptr);
          Verifie(!bAccepte || cl.nGetNbElement() > 0);
          const STKLFonction* pstEntree = nullptr;
          int nIdentifiant = -1;
          if (!pst->tabNom[l].empty()) {
            Verifie(clRegistre.bChercheFonction(pst->tabNom[l].c_str(), pstEntree, nIdentifiant));
          }
        }
      }
      if (!bAccepte) Verifie(clRegistre.nGetNb(DECL_FONCTION, 0) == 0 && clRegistre.nGetNb(DECL_FONCTION, 1) == 0);
      // Function 0 carries name number 1: its description holds the
      // record's three names.
      const CInfoComposante* pclLecteur = clRegistre.pclGetInfoComposante(9);
      const STDescElement* pstPremier = pclLecteur != nullptr ? pclLecteur->pstGetFonction(0) : nullptr;
      if (bAccepte && cl.bGetNoms(1, noms) && pstPremier != nullptr &&
          !(noms[0].empty() && noms[1].empty() && noms[2].empty())) {
        for (int l = 0; l < 3; ++l) {
          const std::string& s = noms[l];
          if (s.empty() || s.find('\0') != std::string::npos) continue;
          wchar_t* pszW = nullptr;
          int nLongueur = 0;
          if (!STR_CharToWChar_AnyCodepage(s.c_str(), static_cast<int>(s.size()), 0, &pszW, &nLongueur, 65001)) {
            continue;
          }
          const std::wstring sEntier(pszW, static_cast<std::size_t>(nLongueur));
          std::free(pszW);
          if (sEntier.size() <= 256) Verifie(pstPremier->tabNom[l] == sEntier);
        }
      }
    }
    gpbyBloc = nullptr;
  }
  std::free(pby);
  return 0;
}
