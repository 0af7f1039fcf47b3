// Reads any text into arrays the way ChaineVersTableau and CSVVersTableau
// do (the text cut at a line separator and a column separator), into a
// one-dimensional and a two-dimensional array of texts and into a
// two-dimensional array of integers:
// - every read succeeds and gives as many rows as the text has line
//   separators, plus one; a two-dimensional array has one column more than
//   the column separators wholly within the first line (one column for a
//   text without line separator: those of the whole text);
// - the elements of the one-dimensional array, joined with the line
//   separator, give the text again;
// - the fields of a row of the two-dimensional array, joined with the
//   column separator, give that row's line followed only by column
//   separators (the empty fields of a short line);
// - the array of integers has the shape of the array of texts.
//
// The input: its first byte chooses the line separator, its second the
// column separator, the rest is the text, a character per byte (bytes 0
// left out: the text ends at its first zero).
//
// Seeds: CSV and tab-separated texts (fuzz/corpus/fuzz_csv_array).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/arrays/CObjetTableau.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

const wchar_t* const gtabLigne[] = {L"\r\n", L"\n", L"", L"ab", L"\r"};
const wchar_t* const gtabColonne[] = {L";", L"\t", L"", L";;", L"\r", L"x\r"};

// The occurrences of sSep in s from nDebut to nFin, leftmost first, none
// overlapping; 0 for an empty separator.
int nOccurrences(const std::wstring& s, std::size_t nDebut, std::size_t nFin, const std::wstring& sSep) {
  if (sSep.empty()) return 0;
  int n = 0;
  for (std::size_t p = s.find(sSep, nDebut); p != std::wstring::npos && p + sSep.size() <= nFin;
       p = s.find(sSep, p + sSep.size())) {
    ++n;
  }
  return n;
}

CObjetTableau* pclTableau(int nNbDim, u16 wType) {
  auto* pcl = new CObjetTableau();
  pcl->AddRef();
  pcl->vSetType(wType);
  int anDim[2] = {0, 0};
  fuzz::Verifie(pcl->bAllocDynamique(nNbDim, anDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr));
  return pcl;
}

std::wstring sElement(CObjetTableau* pcl, int i) {
  const wchar_t* psz = nullptr;
  std::memcpy(&psz, pcl->pbyGetAdresseStructure(i), sizeof psz);
  return psz != nullptr ? std::wstring(psz, strblock::Header(psz)->nLength / sizeof(wchar_t)) : std::wstring();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  const std::wstring sLigne = gtabLigne[pData[0] % std::size(gtabLigne)];
  const std::wstring sColonne = gtabColonne[pData[1] % std::size(gtabColonne)];
  std::wstring sTexte;
  for (std::size_t i = 2; i < nTaille; ++i) {
    if (pData[i] != 0) sTexte.push_back(static_cast<wchar_t>(pData[i]));
  }
  const CXYString<wchar_t> clTexte(sTexte.c_str()), clLigne(sLigne.c_str()), clColonne(sColonne.c_str());

  // The shape the rules give.
  const int nLignes = nOccurrences(sTexte, 0, sTexte.size(), sLigne) + 1;
  const std::size_t nFinPremiere = nLignes == 1 ? sTexte.size() : sTexte.find(sLigne);
  const int nColonnes = nOccurrences(sTexte, 0, nFinPremiere, sColonne) + 1;
  // The lines of the text.
  std::vector<std::wstring> tabLignes;
  std::size_t nPos = 0;
  for (int r = 0; r < nLignes; ++r) {
    const std::size_t n = r == nLignes - 1 ? sTexte.size() : sTexte.find(sLigne, nPos);
    tabLignes.push_back(sTexte.substr(nPos, n - nPos));
    nPos = n + sLigne.size();
  }

  CXError clErreur(&gstMyModuleInfo0);
  CObjetTableau* pcl1 = pclTableau(1, 16);
  fuzz::Verifie(pcl1->bChaineVersTableau_USC(clTexte, clLigne, clColonne, nullptr, &clErreur));
  fuzz::Verifie(pcl1->nGetNbDim() == 1 && pcl1->nGetDim(0) == nLignes);
  std::wstring sJoint;
  for (int r = 0; r < nLignes; ++r) {
    if (r > 0) sJoint += sLigne;
    sJoint += sElement(pcl1, r);
  }
  fuzz::Verifie(sJoint == sTexte);
  pcl1->LibereReference(nullptr);

  CObjetTableau* pcl2 = pclTableau(2, 16);
  fuzz::Verifie(pcl2->bChaineVersTableau_USC(clTexte, clLigne, clColonne, nullptr, &clErreur));
  fuzz::Verifie(pcl2->nGetNbDim() == 2 && pcl2->nGetDim(0) == nLignes && pcl2->nGetDim(1) == nColonnes);
  for (int r = 0; r < nLignes; ++r) {
    std::wstring sRangee;
    for (int c = 0; c < nColonnes; ++c) {
      if (c > 0) sRangee += sColonne;
      sRangee += sElement(pcl2, r * nColonnes + c);
    }
    const std::wstring& s = tabLignes[static_cast<std::size_t>(r)];
    fuzz::Verifie(sRangee.compare(0, s.size(), s) == 0);
    for (std::size_t i = s.size(); i < sRangee.size(); i += sColonne.size()) {
      fuzz::Verifie(sRangee.compare(i, sColonne.size(), sColonne) == 0);
    }
  }
  pcl2->LibereReference(nullptr);

  CObjetTableau* pcl3 = pclTableau(2, 8);
  fuzz::Verifie(pcl3->bChaineVersTableau_USC(clTexte, clLigne, clColonne, nullptr, &clErreur));
  fuzz::Verifie(pcl3->nGetDim(0) == nLignes && pcl3->nGetDim(1) == nColonnes);
  pcl3->LibereReference(nullptr);
  return 0;
}
