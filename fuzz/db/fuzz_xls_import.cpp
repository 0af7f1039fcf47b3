// The spreadsheet import over a spreadsheet document that serves the input
// as its cells, into a real local table CLIENT {NAME text 10 (key), CITY
// text 10, NOTES text 4 x 2}. Input: one byte of options (bit 0 missing
// cells reset their item, bit 1 the first row skipped), then the rows, one
// a line ("\n"), their cells cut at tabs, a cell "\x01" unreadable.
// Properties: the import ends; it adds at most one record per row read,
// and none for a row whose cells are all unreadable without the missing-
// cells flag; the document is closed and released once.
//
// Seeds: small sheets (fuzz/corpus/fuzz_xls_import).
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/manager/CImportXLS.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzTableImport.h"
#include "tests/support/FakeDocumentXLS.h"
#include "tests/support/FakeLibShop.h"
#include "util/errors/CXError.h"
#include "util/platform/WinUtf8.h"

using namespace vj;
using fuzz::FuzzXMLLieMachine;
using fuzz::FuzzXMLTable;
using fuzz::STFuzzXMLTable;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  FuzzXMLLieMachine();
  if (nTaille < 1) return 0;
  static test::CFakeLibShop* s_pclShop = new test::CFakeLibShop();
  CInformationDLL::ms_piLibShop = s_pclShop;
  STFuzzXMLTable& st = FuzzXMLTable();
  st.pclAcces->vxHSupprimeTout(nullptr);
  test::CFakeDocumentXLS clDocument;
  clDocument.m_sFichier = st.W("client.xls");
  s_pclShop->Sert(IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE, static_cast<IDocumentXLS*>(&clDocument));
  const std::wstring sTexte = plateforme::swUTF8VersWide(
      std::string(reinterpret_cast<const char*>(pData + 1), nTaille - 1).c_str());
  test::CFakeDocumentXLS::Ligne tabLigne;
  std::wstring sCellule;
  bool bIllisible = false;
  std::size_t nLignesVides = 0;  // rows of unreadable cells only
  auto finCellule = [&] {
    if (bIllisible) {
      tabLigne.emplace_back(std::nullopt);
    } else {
      tabLigne.emplace_back(sCellule);
    }
    sCellule.clear();
    bIllisible = false;
  };
  auto finLigne = [&] {
    finCellule();
    bool bVide = true;
    for (const auto& c : tabLigne) bVide = bVide && !c.has_value();
    if (bVide && (clDocument.m_tabLignes.size() > 0 || (pData[0] & 2) == 0)) ++nLignesVides;
    clDocument.m_tabLignes.push_back(std::move(tabLigne));
    tabLigne.clear();
  };
  for (wchar_t c : sTexte) {
    if (c == L'\n') {
      finLigne();
    } else if (c == L'\t') {
      finCellule();
    } else if (c == 1) {
      bIllisible = true;
    } else {
      sCellule.push_back(c);
    }
  }
  finLigne();
  u32 nOptions = 0;
  if ((pData[0] & 1) != 0) nOptions |= CImportXLS::kOPT_CELLULES_MANQUANTES;
  if ((pData[0] & 2) != 0) nOptions |= CImportXLS::kOPT_SANS_PREMIERE;
  bool bFini = true;
  {
    CImportXLS cl;
    cl.SetDataAccess(st.pclAcces);
    cl.xSetItemList(L"NAME,CITY,NOTES");
    cl.xSetXLSFile(L"CLIENT", clDocument.m_sFichier.c_str());
    try {
      cl.xHImportXLS(nullptr, nOptions, 1);
    } catch (CXError&) {
      bFini = false;  // a value an item cannot take
    }
  }
  Verifie(clDocument.m_nOuvertures == 1 && clDocument.m_nFermetures == 1 && clDocument.m_nLiberations == 1);
  const std::size_t nLignes = clDocument.m_tabLignes.size() - ((pData[0] & 2) != 0 ? 1 : 0);
  const i64 nLus = st.nRecords();
  Verifie(nLus >= 0 && static_cast<std::size_t>(nLus) <= nLignes);
  if (bFini && (nOptions & CImportXLS::kOPT_CELLULES_MANQUANTES) == 0) {
    Verifie(static_cast<std::size_t>(nLus) <= nLignes - nLignesVides);
  }
  if (bFini && (nOptions & CImportXLS::kOPT_CELLULES_MANQUANTES) != 0) Verifie(static_cast<std::size_t>(nLus) == nLignes);
  s_pclShop->Retire(IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE);
  return 0;
}
