// The stop-word and synonym lists of a full-text index, as the analysis or
// the wire give them: the first byte chooses the list (even: stop words,
// odd: synonyms), the rest is the list. Properties: the filters take only
// words that lie inside the list; a stop-word filter drops each of its
// words when the list is sorted; a synonym filter keeps every word and
// makes a listed word the first word of its line when the pairs are sorted
// and distinct, leaving other words as they came.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/fulltext/CFTFilter.h"
#include "db/fulltext/CFTFilterConvertParam.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1 || n > 4096) return 0;
  const std::vector<u8> tabListe(pData + 1, pData + n);
  // Read back as text: a list accepted gives text whose conversion gives a
  // list the filters read again.
  {
    const std::unique_ptr<CFTFilterConvertParamBase> pcl = spclCreeFTFilterConvertParam((pData[0] & 1) == 0 ? 5 : 6, 0);
    std::wstring s;
    if (pcl->bBinaryToStringParam(tabListe, &s, nullptr)) {
      std::vector<u8> tabDeNouveau;
      if (pcl->bStringToBinaryParam(s.c_str(), &tabDeNouveau, false, false, nullptr)) {
        if ((pData[0] & 1) == 0)
          (void)CFTFilterStopWord(tabDeNouveau);
        else
          Verifie(CFTFilterSynonyme(tabDeNouveau).nGetPairCount() <= tabDeNouveau.size() / 16);
      }
    }
  }
  if ((pData[0] & 1) == 0) {
    CFTFilterStopWord cl(tabListe);
    const std::size_t nZeros = static_cast<std::size_t>(std::count(tabListe.begin(), tabListe.end(), 0));
    Verifie(cl.nGetWordCount() == nZeros);
    std::vector<std::string> tabMots;
    for (std::size_t i = 0; i < tabListe.size();) {
      const auto* p = static_cast<const u8*>(std::memchr(tabListe.data() + i, 0, tabListe.size() - i));
      if (p == nullptr) break;
      tabMots.emplace_back(reinterpret_cast<const char*>(tabListe.data() + i), static_cast<std::size_t>(p - (tabListe.data() + i)));
      i = static_cast<std::size_t>(p - tabListe.data()) + 1;
    }
    const bool bTriee = std::is_sorted(tabMots.begin(), tabMots.end());
    for (const std::string& s : tabMots) {
      CToken clMot;
      clMot.SetValue(s.data(), static_cast<u32>(s.size()));
      const bool bGarde = cl.bFilter(&clMot);
      Verifie(!bTriee || !bGarde);
      Verifie(clMot.sGetValue() == s);
    }
    return 0;
  }
  CFTFilterSynonyme cl(tabListe);
  Verifie(cl.nGetPairCount() <= tabListe.size() / 16);
  // Words taken from the input's bytes, 2 to 9 at a time.
  for (std::size_t i = 0; i + 2 <= tabListe.size() && i < 256; i += 3) {
    const std::size_t nLong = std::min<std::size_t>(2 + tabListe[i] % 8, tabListe.size() - i);
    const std::string s(reinterpret_cast<const char*>(tabListe.data() + i), nLong);
    CToken clMot;
    clMot.SetValue(s.data(), static_cast<u32>(s.size()));
    Verifie(cl.bFilter(&clMot));
    Verifie(clMot.nGetLength() <= tabListe.size());
  }
  CToken clCourt;
  clCourt.SetValue("a", 1);
  Verifie(cl.bFilter(&clCourt) && clCourt.sGetValue() == "a");
  return 0;
}
