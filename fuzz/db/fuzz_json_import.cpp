// The JSON import over the XML and JSON component's code (xml/), into a real
// local table CLIENT {NAME text 10 (key), CITY text 10, NOTES text 4 x 2,
// WHEN date and time, AMOUNT 8-byte real}. Input: one byte choosing the
// attribute list (bit 0) and the item list (bit 1: WHEN and AMOUNT too, so
// that dates and times and reals not finite go out and come back), then the
// document.
// Properties: the import ends or fails with 74402 (a document of another
// shape; a null gives its item the empty value), or, with WHEN and AMOUNT,
// with 71002 (a value their types cannot take, such as a real too large
// for a date and time); it adds at most one record
// per object of the input; what it added
// exports, and that export imports again as the same number of records and
// exports again to the same bytes.
//
// Seeds: documents the export writes (fuzz/corpus/fuzz_json_import).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "db/manager/CImportExportJSON.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzTableImport.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::FuzzXMLLieMachine;
using fuzz::FuzzXMLTable;
using fuzz::STFuzzXMLTable;
using fuzz::Verifie;

namespace {

const wchar_t* g_pszFuzzJSONItems = L"NAME,CITY,NOTES";

unsigned nFuzzJSONImporte(STFuzzXMLTable& st, const char* pszFichier, const wchar_t* pszAttributs) {
  CImportExportJSON cl;
  cl.SetDataAccess(st.pclAcces);
  cl.xSetItemList(g_pszFuzzJSONItems);
  cl.xSetAttributeList(pszAttributs);
  cl.xSetJSONFile(L"CLIENT", st.W(pszFichier).c_str());
  try {
    cl.xHImportJSON(0);
  } catch (CXError& e) {
    return e.nGetUserErrorCode() != 0 ? e.nGetUserErrorCode() : 1;
  }
  return 0;
}

std::string sFuzzJSONExporte(STFuzzXMLTable& st, const char* pszFichier) {
  CImportExportJSON cl;
  cl.SetDataAccess(st.pclAcces);
  cl.xSetItemList(g_pszFuzzJSONItems);
  cl.xSetJSONFile(L"CLIENT", st.W(pszFichier).c_str());
  cl.xHExportJSON();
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
  const wchar_t* pszAttributs = (pData[0] & 1) != 0 ? L"NAME,C" : L"*";
  g_pszFuzzJSONItems = (pData[0] & 2) != 0 ? L"NAME,CITY,NOTES,WHEN,AMOUNT" : L"NAME,CITY,NOTES";
  const std::string sTexte(reinterpret_cast<const char*>(pData + 1), nTaille - 1);
  {
    std::ofstream f(st.A("entree.json"), std::ios::binary);
    f << sTexte;
  }
  const unsigned n = nFuzzJSONImporte(st, "entree.json", pszAttributs);
  Verifie(n == 0 || n == 74402 || (n == 71002 && (pData[0] & 2) != 0));
  std::size_t nObjets = 0;
  for (char c : sTexte) nObjets += c == '{' ? 1 : 0;
  const i64 nLus = st.nRecords();
  Verifie(nLus >= 0 && static_cast<std::size_t>(nLus) <= nObjets);
  if (nLus == 0) return 0;
  const std::string sExport = sFuzzJSONExporte(st, "export.json");
  st.pclAcces->vxHSupprimeTout(nullptr);
  Verifie(nFuzzJSONImporte(st, "export.json", L"*") == 0);
  Verifie(st.nRecords() == nLus);
  Verifie(sFuzzJSONExporte(st, "export2.json") == sExport);
  return 0;
}
