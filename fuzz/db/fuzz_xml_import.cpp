// The XML import over the XML and JSON component's code (xml/), into a real
// local table CLIENT {NAME text 10 (key), CITY text 10, NOTES text 4 x 2}.
// Input: one byte choosing the root path and the attribute list, then the
// document. Properties: the import ends or fails with 72401 (no document)
// or 72402 (no root); it adds at most one record per element of the input;
// what it added exports, and that export imports again as the same number
// of records and exports again to the same bytes.
//
// Seeds: documents the export writes (fuzz/corpus/fuzz_xml_import).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "db/manager/CImportExportXML.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzTableImport.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;
using fuzz::STFuzzXMLTable;
using fuzz::FuzzXMLTable;
using fuzz::FuzzXMLLieMachine;

namespace {

unsigned nFuzzXMLImporte(STFuzzXMLTable& st, const char* pszFichier, const wchar_t* pszAttributs,
                         const char* pszRacine) {
  CImportExportXML cl;
  cl.SetDataAccess(st.pclAcces);
  cl.xSetItemList(L"NAME,CITY,NOTES");
  cl.xSetAttributeList(pszAttributs);
  cl.SetImportRoot(pszRacine);
  cl.xSetXMLFile(L"CLIENT", st.W(pszFichier).c_str());
  try {
    cl.xHImportXML(0);
  } catch (CXError& e) {
    return e.nGetUserErrorCode() != 0 ? e.nGetUserErrorCode() : 1;
  }
  return 0;
}

std::string sFuzzXMLExporte(STFuzzXMLTable& st, const char* pszFichier) {
  CImportExportXML cl;
  cl.SetDataAccess(st.pclAcces);
  cl.xSetItemList(L"NAME,CITY,NOTES");
  cl.xSetXMLFile(L"CLIENT", st.W(pszFichier).c_str());
  cl.xHExportXML();
  std::ifstream f(st.A(pszFichier), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  FuzzXMLLieMachine();
  if (nTaille < 1) return 0;
  static test::CShopComposanteXML* s_pclShop = new test::CShopComposanteXML();
  (void)s_pclShop;
  STFuzzXMLTable& st = FuzzXMLTable();
  st.pclAcces->vxHSupprimeTout(nullptr);
  static const char* const kRacines[] = {"", "QB_DOCUMENT", "/QB_DOCUMENT", "//CLIENT/..", "*/*"};
  const u8 by = pData[0];
  const char* pszRacine = kRacines[(by & 0x7) % 5];
  const wchar_t* pszAttributs = (by & 0x8) != 0 ? L"NAME,C" : L"*";
  const std::string sTexte(reinterpret_cast<const char*>(pData + 1), nTaille - 1);
  {
    std::ofstream f(st.A("entree.xml"), std::ios::binary);
    f << sTexte;
  }
  const unsigned n = nFuzzXMLImporte(st, "entree.xml", pszAttributs, pszRacine);
  Verifie(n == 0 || n == 72401 || n == 72402);
  std::size_t nElements = 0;
  for (char c : sTexte) nElements += c == '<' ? 1 : 0;
  const i64 nLus = st.nRecords();
  Verifie(nLus >= 0 && static_cast<std::size_t>(nLus) <= nElements);
  if (nLus == 0) return 0;
  const std::string sExport = sFuzzXMLExporte(st, "export.xml");
  st.pclAcces->vxHSupprimeTout(nullptr);
  Verifie(nFuzzXMLImporte(st, "export.xml", L"*", "") == 0);
  Verifie(st.nRecords() == nLus);
  Verifie(sFuzzXMLExporte(st, "export.xml") == sExport);
  return 0;
}
