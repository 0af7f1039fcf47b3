// The XML import over the XML and JSON component's code (xml/), into a real
// local table CLIENT {NAME text 10 (key), CITY text 10, NOTES text 4 x 2}.
// Input: one byte choosing the root path and the attribute list, then the
// document. Properties: the import ends or fails with 72401 (no document)
// or 72402 (no root); it adds at most one record per element of the input;
// what it added exports, and that export imports again as the same number
// of records and exports again to the same bytes.
//
// Seeds: documents the export writes (fuzz/corpus/fuzz_xml_import).
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "db/context/CContext.h"
#include "db/manager/CImportExportXML.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/ShopComposanteXML.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The machine library bound for the process, as the machine binds a library
// holding values: its string allocator becomes this process's and its
// conversions serve the items.
void FuzzXMLLieMachine() {
  static const bool s_b = [] {
    void* h = dlopen(VJ_MACHINE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (h == nullptr) return false;
    if (const auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(h, "bInitLibrary"))) pfnInit(h);
    if (const auto pfnExecution = reinterpret_cast<PFN_Execution>(dlsym(h, "Execution"))) {
      auto* pi = reinterpret_cast<IStrMemAlloc*>(
          pfnExecution(3053, reinterpret_cast<void*>(static_cast<std::intptr_t>(INFOVM_STR_MEM_ALLOC))));
      if (pi != nullptr) CInformationModule::ms_piStrMemAlloc = pi;
    }
    if (CInformationModule::ms_piStrMemAlloc == nullptr) fuzz::InstalleAllocateurChaines();
    return bInitKLConvFromVM(h, 2, 1) && bInitKLCalcFromVM(h, 2, 1);
  }();
  Verifie(s_b);
}

struct STFuzzXMLTable {
  std::string sDossier;
  CTableDesc* pclDesc = nullptr;
  CTableQB* pclTable = nullptr;
  CContext clContexte{1};
  CTableAccess* pclAcces = nullptr;

  STFuzzXMLTable() {
    char sz[] = "/tmp/vj_fuzz_xml_XXXXXX";
    const char* p = ::mkdtemp(sz);
    sDossier = p != nullptr ? p : "/tmp";
    pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"CLIENT";
    pclDesc->m_sNomPhysique = L"client";
    auto* pclNom = pclDesc->pclAddItem(new CItem(L"NAME", CItem::TYPE_TEXTE, 10));
    pclNom->m_bCle = true;
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclNom->m_nTailleCle = 10;
    pclNom->m_sGUID = "0123456789ABCDEF0123456789ABCDEF";
    pclDesc->pclAddItem(new CItem(L"CITY", CItem::TYPE_TEXTE, 10));
    pclDesc->pclAddItem(new CItem(L"NOTES", CItem::TYPE_TEXTE, 4, 2));
    pclDesc->bSetNullSupported(true, nullptr);
    pclDesc->ReComputeRecordSize();
    pclDesc->dwAddRef();
    const std::wstring sChemin = W("client");
    { test::CTableLocaleEcrite cl(pclDesc, sChemin.c_str()); }
    pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, &clContexte, 1, 0);
    pclAcces->xAddItemDatasToDataAccess(pclDesc);
    pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  }
  std::string A(const char* psz) const { return sDossier + "/" + psz; }
  std::wstring W(const char* psz) const { return plateforme::swUTF8VersWide(A(psz).c_str()); }
  i64 nRecords() { return pclTable->xllHNbEnr(pclAcces, 1, 0); }
};

STFuzzXMLTable& FuzzXMLTable() {
  static STFuzzXMLTable* s_p = new STFuzzXMLTable();  // for the process
  return *s_p;
}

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
  Verifie(sFuzzXMLExporte(st, "export2.xml") == sExport);
  return 0;
}
