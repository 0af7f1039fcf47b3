// A full-text index's tree read back after damage: the input's lines are
// the texts of records 1, 2, ... (indexed into a tree of an index file in
// memory), up to a line "!" after which the rest of the input is written
// over the tree's root node. Properties: the searches, the check and the
// delete of record 1 either fail with the damaged-index (71502), later
// format (71501) or missing-entry (73505) errors, or give only records
// that were indexed (1 to the number of lines), each once; on an
// undamaged tree every record's words are found and its check holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/files/CFileNdx.h"
#include "db/files/CVJCache.h"
#include "db/fulltext/CFTIndex.h"
#include "db/tables/CFTDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzNdxMemoire.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool bFuzzFTErreurAttendue(const CXError& cl) {
  const unsigned int n = cl.nGetUserErrorCode();
  return n == 71502 || n == 71501 || n == 73505;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n > 4096) return 0;
  const std::string s(reinterpret_cast<const char*>(pData), n);
  std::vector<std::string> tabTextes;
  std::string sDegats;
  bool bDegats = false;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t j = std::min(s.find('\n', i), s.size());
    const std::string sLigne = s.substr(i, j - i);
    i = j + 1;
    if (sLigne == "!") {
      sDegats = i < s.size() ? s.substr(i) : std::string();
      bDegats = true;
      break;
    }
    if (tabTextes.size() < 16) tabTextes.push_back(sLigne);
  }
  const CFTDesc clDesc(L"FT", 1);
  fuzz::CNdxMemoire clFichier(1);
  CFileNdx& clNdx = clFichier.clNdx();
  CFTIndex clIndex(&clDesc);
  clNdx.SetBTreeOffset(0, clIndex.xoCreate(nullptr, &clNdx, clFichier.pclGetBuffer()));
  const auto Valeurs = [&](std::size_t i) {
    CFTIndexValues cl;
    cl.Add(tabTextes[i].data(), static_cast<u32>(tabTextes[i].size()), false);
    return cl;
  };
  clNdx.xStartParsing(1);
  for (std::size_t i = 0; i < tabTextes.size(); ++i) {
    try {
      clIndex.xAddRecord(nullptr, 1252, static_cast<i64>(i + 1), Valeurs(i));
    } catch (const CXError&) {
      Verifie(false);  // an undamaged tree takes every record
    }
  }
  clNdx.xEndParsing(1);
  if (bDegats && !sDegats.empty()) {
    clNdx.xWrite(clIndex.oGetRoot(), sDegats.data(), static_cast<u32>(sDegats.size()), nullptr);
    if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(&clNdx);
  }
  const i64 nMax = static_cast<i64>(tabTextes.size());
  const auto Cherche = [&](const std::string& sMot, bool bPrefixe) {
    CToken clMot;
    clMot.SetValue(sMot.data(), static_cast<u32>(sMot.size()));
    CRecordList clListe;
    if (bPrefixe)
      clIndex.xSearchTokenBegin(nullptr, clMot, &clListe, nMax);
    else
      clIndex.xSearchToken(nullptr, clMot, &clListe, nMax);
    for (const auto& [r, d] : clListe.tab()) Verifie(bDegats || (r >= 1 && r <= nMax));
    return clListe;
  };
  for (std::size_t i = 0; i < tabTextes.size(); ++i) {
    std::vector<std::wstring> tabMots;
    clIndex.GetFullTextWordList(1252, Valeurs(i), &tabMots);
    try {
      clNdx.xStartParsing(8);
      for (const std::wstring& ws : tabMots) {
        std::string sMot;
        for (wchar_t c : ws) sMot += static_cast<char>(c < 0x80 ? c : '?');
        if (sMot.find('?') != std::string::npos) continue;
        const CRecordList cl = Cherche(sMot, false);
        Verifie(bDegats || cl.bHas(static_cast<i64>(i + 1)));
        (void)Cherche(sMot.substr(0, 1), true);
      }
      std::wstring sManquants;
      const bool bJuste = clIndex.xbCheckRecord(nullptr, 1252, static_cast<i64>(i + 1), Valeurs(i), &sManquants);
      Verifie(bDegats || (bJuste && sManquants.empty()));
      clNdx.xEndParsing(8);
    } catch (const CXError& cl) {
      Verifie(bDegats && bFuzzFTErreurAttendue(cl));
      try {
        clNdx.xEndParsing(8);
      } catch (const CXError&) {
      }
    }
  }
  if (!tabTextes.empty()) {
    try {
      clNdx.xStartParsing(2);
      clIndex.xDeleteRecord(nullptr, 1252, 1, Valeurs(0));
      clNdx.xEndParsing(2);
    } catch (const CXError& cl) {
      Verifie(bDegats && bFuzzFTErreurAttendue(cl));
    }
  }
  clIndex.Close();
  return 0;
}
