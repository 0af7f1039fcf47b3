// The host-side binding of the machine's entries, against a library that
// exports only the line form of the run and the parameter entry.
#include "vm/startup/LiaisonVM.h"
#include "vm/startup/NomPropriete.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CTString.h"
#include "vm/startup/CLigneCommande.h"

namespace vj {
namespace {

struct Appel {
  std::string sQuoi;
  std::intptr_t n;
  std::wstring sTexte;
};
std::vector<Appel> gtabAppels;

void Journal(const char* psz, std::intptr_t n, const wchar_t* pszTexte) {
  gtabAppels.push_back({psz, n, pszTexte != nullptr ? pszTexte : L""});
}

const char* const kLANCEUR = VJ_TEST_BIBLIOTHEQUES "/vjtestlanceur.dylib";

TEST(LiaisonVM, NothingIsCalledBeforeTheBinding) {
  bInitVM(nullptr);
  EXPECT_EQ(nullptr, piGetILibShop());
  EXPECT_EQ(nullptr, piGetIInfoLocale());
  STLigneCommandeW st;
  st.pszLigne = L"/x";
  EXPECT_FALSE(bRunExec(0, L"App", &st, nullptr));
  EXPECT_FALSE(bCheminDLL(L"/d"));
  TermVM(1);  // no handle: nothing
}

TEST(LiaisonVM, ALibraryWithTheLineFormOnlyGetsTheRecordsLine) {
  void* h = dlopen(kLANCEUR, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, h) << dlerror();
  auto pfnFixe = reinterpret_cast<void (*)(void (*)(const char*, std::intptr_t, const wchar_t*))>(
      dlsym(h, "TEST_FixeJournalLanceur"));
  ASSERT_NE(nullptr, pfnFixe);
  pfnFixe(&Journal);
  gtabAppels.clear();
  ASSERT_TRUE(bInitVM(h));
  STLigneCommandeW st;
  st.pszLigne = L"/file=abc /x";
  int nSortie = 0;
  EXPECT_TRUE(bRunExec(4, L"App", &st, &nSortie));
  EXPECT_EQ(7, nSortie);
  ASSERT_EQ(2u, gtabAppels.size());
  EXPECT_EQ("run", gtabAppels[0].sQuoi);
  EXPECT_EQ(4, gtabAppels[0].n);
  EXPECT_EQ(L"App", gtabAppels[0].sTexte);
  EXPECT_EQ(L"/file=abc /x", gtabAppels[1].sTexte);
  // Entries the library does not export answer false or nothing.
  EXPECT_FALSE(bRunService(L"s", &st, nullptr));
  EXPECT_FALSE(bRunTest(0, L"p"));
  EXPECT_FALSE(bCheminDLL(L"/d"));
  EXPECT_EQ(nullptr, piInitDLL(L"/d"));
  DonneRepQB(L"/q");
  // The parameter wrappers.
  gtabAppels.clear();
  EXPECT_EQ(reinterpret_cast<void*>(0x1007), piGetILibShop());
  EXPECT_EQ(5, SetModeExecution(5));
  ASSERT_EQ(2u, gtabAppels.size());
  EXPECT_EQ(1007, gtabAppels[0].n);
  EXPECT_EQ(1021, gtabAppels[1].n);
  // TermVM(0) sends 1012 and keeps the library.
  gtabAppels.clear();
  TermVM(0);
  ASSERT_EQ(1u, gtabAppels.size());
  EXPECT_EQ("param", gtabAppels[0].sQuoi);
  EXPECT_EQ(1012, gtabAppels[0].n);
  EXPECT_EQ(reinterpret_cast<void*>(0x1007), piGetILibShop());  // still bound and loaded
  // TermVM(1) ends it and closes the handle: the table is empty again.
  TermVM(1);
  EXPECT_EQ(nullptr, piGetILibShop());
}

TEST(LiaisonVM, PropertyNamesComeFromTheirTable) {
  test::CFakeStrMemAlloc clAlloc;
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  EXPECT_EQ(2318u, gnTabIDNomPropriete[0]);
  EXPECT_EQ(8845u, gnTabIDNomPropriete[43]);
  for (int n = 44; n < kNB_NOM_PROPRIETE; ++n) EXPECT_EQ(0u, gnTabIDNomPropriete[n]);
  CTString str;
  EXPECT_FALSE(RemplitNomPropriete(str, 45));  // message 0 does not exist
  EXPECT_FALSE(RemplitNomPropriete(str, 200));
}

}  // namespace
}  // namespace vj
