// An item-name list as the language hands it: the input read as UTF-8-ish
// bytes widened one by one. Properties: the parse ends, sound or with one
// of its errors (72315, 72316, 72301, 72113); a sound list holds no empty
// name, no name twice, "*" only alone; a failure leaves the list empty; the
// sort form gives the same names less their signs.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "db/items/CItemNameExtractor.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  std::wstring s;
  for (size_t i = 0; i < n; ++i) s.push_back(pData[i] == 0 ? L' ' : static_cast<wchar_t>(pData[i]));
  CItemNameExtractor cl;
  std::vector<std::wstring> tab{L"avant"};
  bool bSain = true;
  try {
    cl.xExtraction(s.c_str(), &tab, false);
  } catch (const CXError& e) {
    bSain = false;
    const unsigned nErreur = e.nGetUserErrorCode();
    Verifie(nErreur == 72315 || nErreur == 72316 || nErreur == 72301);
    Verifie(tab.empty());
  }
  if (bSain) {
    std::set<std::wstring> setVus;
    for (const std::wstring& sNom : tab) {
      Verifie(!sNom.empty());
      Verifie(setVus.insert(sNom).second);
      Verifie(sNom != L"*" || tab.size() == 1);
    }
  }
  std::vector<_stITEMNAMEORDERED> tabOrdre;
  try {
    cl.xExtraction(nullptr, s.c_str(), &tabOrdre, false);
    Verifie(bSain && tabOrdre.size() == tab.size());
    for (size_t i = 0; i < tab.size(); ++i) {
      Verifie(tabOrdre[i].eOrdre == 1010 || tabOrdre[i].eOrdre == 1011);
      Verifie(tab[i].size() == tabOrdre[i].sNom.size() + (tab[i][0] == L'+' || tab[i][0] == L'-' ? 1 : 0));
    }
  } catch (const CXError& e) {
    const unsigned nErreur = e.nGetUserErrorCode();
    Verifie(!bSain || nErreur == 72113);
    Verifie(tabOrdre.empty());
  }
  return 0;
}
