// Reads any bytes as the item values that the database engine keeps for
// enumeration and combination items, and as option names. Properties:
// - a combination item is read into a value and written back: the bits of
//   the direct options come back, the bits past them are cleared; an item
//   smaller than the item size is refused without being read;
// - an enumeration item is accepted exactly when it is below the number of
//   direct values, and written back gives the same number;
// - option names read into an item set only bits of direct options;
// - everything made is released.
//
// Byte 0: the number of direct options (low 5 bits) of the combination
// O0 ... On-1 (plus a composite option of the first two, and an exclusion
// of O0 and O1 when bit 5 is set); byte 1: the item size given. The rest is
// the item, then read again as a u32 for the enumeration and as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeEnumerations.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;
using test::Option;
using test::STRef;
using test::Valeur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  const int nOptions = pData[0] & 0x1F;
  const bool bExclusion = (pData[0] & 0x20) != 0;
  const unsigned int nTailleDonnee = pData[1];
  const uint8_t* pItem = pData + 2;
  const size_t nItem = nTaille - 2;

  auto* c = new CCombinaisonExterne(L"C");
  c->vAddRef();
  for (int i = 0; i < nOptions; ++i) c->DeclareMembre(Option((L"O" + std::to_wstring(i)).c_str(), STRef{-1, i}));
  if (nOptions >= 2) {
    c->DeclareMembre(Option(L"Tout", STRef{-1, nOptions}, CAny(), {STRef{-1, 0}, STRef{-1, 1}}));
    if (bExclusion) c->AjouteExclusion(STRef{-1, 0}, STRef{-1, 1});
  }
  Verifie(c->bConstruitOptionReelle());
  const unsigned int nTailleItem = c->vnGetTailleValeurQB();
  Verifie(nTailleItem == static_cast<unsigned int>((nOptions + 7) / 8));

  // The item as given, exactly sized: the reader may not look past it.
  const unsigned int nLisible = nTailleDonnee < nItem ? nTailleDonnee : static_cast<unsigned int>(nItem);
  std::vector<uint8_t> item(pItem, pItem + nLisible);
  CXError clErreur(&gstMyModuleInfo0);
  CAny clValeur;
  const bool bLu = c->vbValeurQBVersAny(item.data(), nLisible, clValeur, &clErreur);
  if (nLisible < nTailleItem) Verifie(!bLu);
  if (bLu) {
    std::vector<uint8_t> ecrit(nTailleItem + 1, 0xEE);
    Verifie(c->vbAnyVersValeurQB(clValeur, ecrit.data(), nTailleItem, &clErreur));
    for (unsigned int i = 0; i < nTailleItem; ++i) {
      const int nBits = nOptions - static_cast<int>(i) * 8;
      const uint8_t byMasque = nBits >= 8 ? 0xFF : static_cast<uint8_t>((1u << nBits) - 1);
      Verifie(ecrit[i] == (item[i] & byMasque));
    }
    Verifie(ecrit[nTailleItem] == 0xEE);
  } else if (nLisible >= nTailleItem) {
    Verifie(bExclusion && clErreur.nGetUserErrorCode() == 1191);
  }

  // The same bytes as option names.
  std::wstring sTexte;
  for (size_t i = 0; i < nItem; ++i) sTexte += static_cast<wchar_t>(pItem[i] == 0 ? L'+' : pItem[i]);
  std::vector<uint8_t> itemTexte(nTailleItem + 1, 0xEE);
  c->vbChaineVersValeurQB(sTexte.c_str(), itemTexte.data(), nTailleItem, &clErreur);
  Verifie(itemTexte[nTailleItem] == 0xEE);
  if (nTailleItem != 0 && nOptions % 8 != 0) Verifie((itemTexte[nTailleItem - 1] >> (nOptions % 8)) == 0);
  c->vRelease();

  // An enumeration of as many values, and the first four bytes as its
  // database value.
  auto* e = new CEnumerationExterne(L"E");
  e->vAddRef();
  for (int i = 0; i < nOptions; ++i) e->DeclareMembre(Valeur((L"V" + std::to_wstring(i)).c_str(), STRef{-1, i}));
  Verifie(e->bConstruitValeurReelle());
  unsigned int nValeur = 0;
  std::memcpy(&nValeur, pItem, nItem < sizeof nValeur ? nItem : sizeof nValeur);
  CAny clEnum;
  const bool bEnum = e->vbValeurQBVersAny(&nValeur, clEnum, &clErreur);
  Verifie(bEnum == (nValeur < static_cast<unsigned int>(nOptions)));
  if (bEnum) {
    unsigned int nRetour = ~0u;
    Verifie(e->vbAnyVersValeurQB(clEnum, &nRetour, &clErreur) && nRetour == nValeur);
  }
  clEnum.__SetType(0);
  e->vRelease();
  return 0;
}
