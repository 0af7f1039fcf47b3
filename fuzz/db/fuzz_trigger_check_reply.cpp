// A server's reply to the check of the analysis's triggers (request 1165),
// as the engine context hands it to its caller: the reply read by the
// client's reader, then turned into the entries of the C allocator that
// FreeTriggerCheck frees. The first input byte: bit 0 Unicode texts
// (function 106); the rest is the reply's body (a u32 count of parts, each
// a u32 length and its bytes).
// Properties: a refused reply leaves the output untouched; an accepted one
// gives as many entries as it holds, each value as read and each text the
// name read up to its first zero character; freeing them leaves nothing
// behind (the leak checker).
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "fuzz/FuzzVerifie.h"
#include "include/IQBContextExtended.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const bool bUnicode = (pData[0] & 1) != 0;
  std::vector<CQBClient::STCheckCS> tab(1);
  tab[0].nValeur = 77;
  if (!CQBClient::s_bLitCheck(bUnicode, false, pData + 1, n - 1, &tab)) {
    Verifie(tab.size() == 1 && tab[0].nValeur == 77 && tab[0].sNom.empty());
    return 0;
  }
  // The table manager's form, as its check hands it to the context.
  auto tabManager = std::make_unique<CTableManager::stTRIGGER_CHECK[]>(tab.size() + 1);
  for (std::size_t i = 0; i < tab.size(); ++i) {
    tabManager[i].sNom = tab[i].sNom;
    tabManager[i].nValeur = tab[i].nValeur;
  }
  stTRIGGER_CHECK* p = CContext::s_xpTriggerCheck(tabManager.get(), static_cast<u32>(tab.size()));
  Verifie((p == nullptr) == tab.empty());
  for (std::size_t i = 0; i < tab.size(); ++i) {
    Verifie(p[i].pszNom != nullptr);
    Verifie(p[i].nValeur == tab[i].nValeur);
    const std::wstring sAttendu = tab[i].sNom.substr(0, tab[i].sNom.find(L'\0'));
    Verifie(std::wstring(p[i].pszNom) == sAttendu);
  }
  CContext::s_FreeTriggerCheck(static_cast<int>(tab.size()), p);
  return 0;
}
