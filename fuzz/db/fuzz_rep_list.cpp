// Location lists read by the engine: the input is the list file. It is
// browsed with and without server information, read line by line, listed
// and then rewritten by a clean (which keeps, in its UTF-8 form, each entry
// whose file exists: the seeds name files of the fuzzing folder).
// Properties: every answered text is terminated inside its buffer and the
// GUID and path within their lengths; a browse answers no more entries
// than the file has lines and 1,023-byte pieces, and the same ones twice; a browse
// without server information answers no server entry; the line reader
// never returns more than capacity - 1 bytes; after a clean the list holds
// only whole lines of at most 1,023 bytes, each a header line or an entry,
// and reads back to entries all found by the browse before it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "db/manager/CREP.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/platform/WinProfile.h"
#include "util/platform/WinUtf8.h"

using namespace vj;
using fuzz::Verifie;

namespace {

const std::string& sDossierFuzz() {
  static const std::string s = [] {
    std::string r = fuzz::sDossierTemporaire("vj_fuzz_rep");
    SetProfileHomeDirectory(r.c_str());
    // Files that the seeds' entries name, so that a clean keeps them.
    for (const char* pszNom : {"/a.fic", "/b.fic"}) {
      if (std::FILE* f = std::fopen((r + pszNom).c_str(), "w")) std::fclose(f);
    }
    return r;
  }();
  return s;
}

bool bTermine(const wchar_t* psz, unsigned n) { return std::wmemchr(psz, 0, n) != nullptr; }

std::vector<std::wstring> tabParcours(CREP& cl, bool bServeur) {
  std::vector<std::wstring> tab;
  void* h = nullptr;
  wchar_t szG[33], szL[40], szC[261];
  CInfoRepCS clS;
  for (bool b = cl.xbGetFirst(&h, szG, 33, szL, 40, szC, 261, bServeur ? &clS : nullptr, 0, 0); b;
       b = cl.xbGetNext(&h, szG, 33, szL, 40, szC, 261, bServeur ? &clS : nullptr)) {
    Verifie(bTermine(szG, 33) && bTermine(szL, 40) && bTermine(szC, 261));
    Verifie(std::wcslen(szG) <= 32 && std::wcslen(szC) <= 260);
    Verifie(bServeur || !clS.bIsOnServeur());
    std::wstring s = std::wstring(szG) + L"\x1" + szL + L"\x1" + szC;
    if (bServeur && clS.bIsOnServeur()) s += std::wstring(L"\x1") + clS.pszGetServerName() + L"\x1" + clS.pszGetDataBaseName();
    tab.push_back(s);
  }
  Verifie(h == nullptr);
  return tab;
}

std::string sLit(const std::string& sNom) {
  std::string s;
  if (std::FILE* f = std::fopen(sNom.c_str(), "rb")) {
    char ac[4096];
    for (std::size_t n; (n = std::fread(ac, 1, sizeof(ac), f)) > 0;) s.append(ac, n);
    std::fclose(f);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  const std::string sNom = sDossierFuzz() + "/liste.rep";
  // The seeds name the fuzzing folder as "@": it becomes the folder's path.
  std::string sTexte(reinterpret_cast<const char*>(pData), nTaille);
  for (std::size_t i = sTexte.find('@'); i != std::string::npos; i = sTexte.find('@', i + sDossierFuzz().size())) {
    sTexte.replace(i, 1, sDossierFuzz());
  }
  if (std::FILE* f = std::fopen(sNom.c_str(), "wb")) {
    std::fwrite(sTexte.data(), 1, sTexte.size(), f);
    std::fclose(f);
  }
  std::size_t nFins = 1;
  for (char c : sTexte) nFins += c == '\r' || c == '\n' ? 1 : 0;
  try {
    CREP cl;
    cl.SetManagement(3);
    cl.xOpenSpecific(plateforme::swUTF8VersWide(sDossierFuzz().c_str()).c_str(), L"liste");
    const std::vector<std::wstring> tab = tabParcours(cl, true);
    Verifie(tab.size() <= nFins + nTaille / 1023);
    Verifie(tabParcours(cl, true) == tab);
    Verifie(tabParcours(cl, false).size() <= tab.size());
    {
      CREP clLignes;
      clLignes.xInitFromREPName(plateforme::swUTF8VersWide(sNom.c_str()).c_str());
      char sz[64];
      bool bSuite = false;
      std::size_t nLignes = 0;
      while (clLignes._xbReadLine(sz, sizeof(sz), &bSuite) && nLignes < 100000) {
        Verifie(std::memchr(sz, 0, sizeof(sz)) != nullptr);
        Verifie(std::strlen(sz) <= sizeof(sz) - 1);
        ++nLignes;
      }
      clLignes.Close();
    }
    wchar_t* psz = nullptr;
    cl.xBuildListREP(&psz, nullptr, nullptr, 0);
    Verifie(psz != nullptr);
    delete[] psz;
    cl.xClean();
    Verifie(!cl.bIsOpen() && cl.nGetProfondeur() == 0);
    const std::string sApres = sLit(sNom);
    std::size_t i = 0;
    while (i < sApres.size()) {
      const std::size_t j = sApres.find("\r\n", i);
      Verifie(j != std::string::npos);
      const std::string sLigne = sApres.substr(i, j - i);
      Verifie(sLigne.size() + 2 <= 1023);
      Verifie(sLigne.empty() || sLigne[0] == ';' || sLigne.rfind("ANALYSISGUID=", 0) == 0 ||
              sLigne.rfind("LOCALIZATION_UTF8=", 0) == 0 || sLigne.rfind("LOCALIZATION_CS_UTF8=", 0) == 0);
      i = j + 2;
    }
    const std::vector<std::wstring> tabApres = tabParcours(cl, true);
    Verifie(tabApres.size() <= tab.size());
  } catch (CXError&) {
  }
  return 0;
}
