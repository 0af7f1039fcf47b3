// The value of an ORDER BY parameter, a text from outside the statement,
// turned into sort keys.
//
// Input: one byte whose bit 0 makes the parameter's key descending and bit
// 1 chooses wide characters (two bytes each, low byte first) over one
// character a byte; then the text.
//
// Invariants: the replacement answers; a refused text leaves the one key as
// it was (still the parameter) and is error 19 or 20; an accepted one gives
// one key per field of the text (none for a blank text), each a position
// from 0 or a column whose names are names of identifier characters, and
// the keys' text is made only of positions, quoted names, ".", "[n]", ", "
// and "DESC": nothing of the value is written unquoted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "fuzz/sql/UtilMoteurChaines.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpParametre.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CTableauTri.h"
#include "util/any/CAny.h"

namespace {

using vj::fuzz::CUtilMoteur;
using vj::fuzz::Verifie;

bool bBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }

// The text holds only positions, quoted names of identifier characters,
// ".", "[digits]", ", ", blanks and "DESC".
bool bTexteSur(const std::wstring& s) {
  for (size_t i = 0; i < s.size();) {
    const wchar_t c = s[i];
    if (c == L'"') {
      const size_t nFin = s.find(L'"', i + 1);
      if (nFin == std::wstring::npos) return false;
      if (!vj::CColonne::bNomValide(s.substr(i + 1, nFin - i - 1).c_str())) return false;
      i = nFin + 1;
    } else if ((c >= L'0' && c <= L'9') || c == L' ' || c == L',' || c == L'.' || c == L'[' || c == L']') {
      ++i;
    } else if (s.compare(i, 4, L"DESC") == 0) {
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  vj::fuzz::InstalleAllocateurChaines();
  static CUtilMoteur s_clUtil;
  if (vj::CSQLManager::s_piGetQBUtil() == nullptr) vj::CSQLManager::ms_piQBUtil.store(&s_clUtil);
  if (nTaille == 0) return 0;
  const bool bDesc = (pData[0] & 1) != 0;
  const bool bLarge = (pData[0] & 2) != 0;
  std::wstring sTexte;
  for (size_t i = 1; i < nTaille; i += bLarge ? 2 : 1) {
    const wchar_t c = bLarge ? static_cast<wchar_t>(pData[i] | (i + 1 < nTaille ? pData[i + 1] << 8 : 0))
                             : static_cast<wchar_t>(pData[i]);
    if (c == 0) break;
    sTexte.push_back(c);
  }
  const vj::eSENSTRI eSens = bDesc ? vj::kTRI_DESCENDANT : vj::kTRI_ASCENDANT;
  vj::CTableauTri clTri;
  const vj::CInfoToken clToken(10, 12);
  clTri.AjouteTri(new vj::COpParametre(0, L"{p}", vj::kPARAM_SIMPLE, &clToken), eSens, &clToken);
  vj::CParameterValueSet clValeurs;
  const vj::CXYString<wchar_t> sValeur(sTexte.c_str(), static_cast<int>(sTexte.size()));
  vj::CAny clValeur;
  clValeur.__SetType(16);
  clValeur.pclGetKind()->SetValue(&sValeur);
  clValeur.SetFlags(0);
  clValeurs.Fixe(L"p", clValeur);
  vj::CSqlErreur clErreur;
  if (!clTri.bRemplaceParametre(clValeurs, &clErreur)) {
    Verifie(clErreur.nGetEntree() == 19 || clErreur.nGetEntree() == 20);
    Verifie(clTri.nGetNb() == 1 && clTri.pclGet(0)->bIsParam() && clTri.pclGet(0)->eGetSensTri() == eSens);
    return 0;
  }
  bool bBlancs = true;
  size_t nChamps = 1;
  for (wchar_t c : sTexte) {
    if (!bBlanc(c)) bBlancs = false;
    if (c == L',') ++nChamps;
  }
  Verifie(clTri.nGetNb() == (bBlancs ? 0 : static_cast<int>(nChamps)));
  for (int i = 0; i < clTri.nGetNb(); ++i) {
    const vj::CInfoTri* pcl = clTri.pclGet(i);
    Verifie(pcl->pclGetExpression() == nullptr);
    if (pcl->pclGetColonne() == nullptr) {
      Verifie(pcl->nGetNumColonne() >= 0);
      continue;
    }
    const vj::CColonne* pclColonne = pcl->pclGetColonne();
    Verifie(pcl->nGetNumColonne() == -1 && vj::CColonne::bNomValide(pclColonne->pszGetNomColonne()));
    Verifie(*pclColonne->pszGetNomTable() == 0 || vj::CColonne::bNomValide(pclColonne->pszGetNomTable()));
    Verifie(pclColonne->nGetIndice() == -1 || pclColonne->nGetIndice() > 0);
  }
  vj::CXYString<wchar_t> s;
  Verifie(clTri.bGetSQL(&s));
  Verifie(bTexteSur(s.pszGet() != nullptr ? s.pszGet() : L""));
  return 0;
}
