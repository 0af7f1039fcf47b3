// Values seen as value objects: parameters over another's dynamic value
// (modified flag), owned dynamic values, query parameters over a database
// context, the raw-byte exchange of dynamic values; and the descriptions
// of native calls with their type designators and process-wide options.
#include "vm/objects/CParametreAny.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "include/CNomStandard.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetAPI.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::AnyEntier;
using test::AnyTexte;

// The base gets the same text for both of its constructor arguments and the construction hook does
// nothing, so a literal can be handed to a lookup that takes a CNomStandard.
class CNom final : public CNomStandard {
 public:
  explicit CNom(const wchar_t* psz) : CNomStandard(psz, psz) {}
  void __vConstruitNomStandard() const override {}
};

// A database context whose query parameters live in a table.
class CContexteParametres final : public CContexteQB {
 public:
  // Answers null, so a test on this context must not depend on getting a copy of it.
  CContexteQB* vpclCopie(CopieContexteQB::EMode, CVM*, CXError*) override { return nullptr; }
  // Does nothing because the test declares the context as a local variable: its scope ends it, and
  // a delete here would act on stack memory.
  void vLibere(CVM*) override {}
  // Keeps one value whatever the names, and notes the pair as "query.parameter", so a test can
  // check which names reached the context.
  bool vbSetValeurParametre(const wchar_t* pszRequete, const wchar_t* pszParametre, const CAny& cl,
                            CXError*) override {
    m_sDernier = std::wstring(pszRequete) + L"." + pszParametre;
    m_clValeur = cl;
    return true;
  }
  // Gives back the last value written, even under other names. It overwrites the same m_sDernier
  // as the write, so a check on a write's names has to come before the next read.
  bool vbGetValeurParametre(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny& cl, CXError*) override {
    m_sDernier = std::wstring(pszRequete) + L"." + pszParametre;
    cl = m_clValeur;
    return true;
  }
  std::wstring m_sDernier;
  CAny m_clValeur;
};

class CParametreAnyTest : public test::CTestMachineCalcul {
 protected:
  // A slot holding the dynamic value's value.
  static void Remplit(CSLevel& cl, const CAny& a) { ASSERT_TRUE(cl.bConvertTypeANY(&a, nullptr)); }
  // Shared by all the calls of one test, so a code is checked right after the call that failed.
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CParametreAnyTest, UnTexteAffecteAUnEntierResteUnEntier) {
  // Type 8 with value 3. The assignments below must change the value and keep this type.
  CAny clValeur = AnyEntier(8, 3);
  signed char bModifie = 0;
  // The parameter works directly on these two locals, which therefore have to outlive it and its
  // copy.
  auto* pcl = new CParametreAny(&clValeur, &bModifie);
  EXPECT_EQ(pcl->eGetType(), 12);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 8);
  CSLevel cl;
  Remplit(cl, AnyTexte(CXYString<wchar_t>(L"12")));
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  // Also prepares the failing assignment further down, which reuses this emptied slot as its
  // source.
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(clValeur.nGetType(), 8);
  // The text "12" was converted to the destination's type: the 3 became the integer 12, not a
  // string.
  EXPECT_EQ(test::Lit<i32>(clValeur), 12);
  EXPECT_EQ(bModifie, 1);

  // Increments go through the value's kind and mark it modified.
  bModifie = 0;
  // 12 becomes 13 in clValeur itself; the flag was reset just before, so the 1 read below comes
  // from this call.
  ASSERT_TRUE(pcl->vbIncremente(nullptr, &m_clErreur));
  EXPECT_EQ(test::Lit<i32>(clValeur), 13);
  EXPECT_EQ(bModifie, 1);

  // A value that does not convert (an empty one): the conversion's error,
  // nothing marked.
  bModifie = 0;
  EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  EXPECT_EQ(bModifie, 0);
  // The refused assignment left the 13 from the increment in place.
  EXPECT_EQ(test::Lit<i32>(clValeur), 13);

  // The push gives the value; a copy shares value and flag.
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 13);
  cl.PurgeEtVide(nullptr);
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  ASSERT_NE(pclCopie, pcl);
  // Decrementing through the copy takes 13 back to 12 in the original clValeur, which shows that
  // the copy did not duplicate the value.
  ASSERT_TRUE(pclCopie->vbDecremente(nullptr, &m_clErreur));
  EXPECT_EQ(test::Lit<i32>(clValeur), 12);
  // The copy is a separate object with its own reference, hence one release for each.
  pclCopie->vRelease();
  pcl->vRelease();
}

TEST_F(CParametreAnyTest, OctetsBrutsDesTextesEtDesBuffers) {
  // The pointer and the length start as non-null and 99, so the null and 0 expected below can only
  // come from the call.
  const unsigned char* pby = reinterpret_cast<const unsigned char*>("x");
  unsigned long n = 99;
  CAny clBin;
  clBin.__SetType(28);  // null buffer
  ASSERT_TRUE(CValeurAny::s_bRecupereBIN(clBin, &pby, &n));
  EXPECT_EQ(pby, nullptr);
  EXPECT_EQ(n, 0u);
  // The length is passed explicitly: 3 bytes, without the literal's terminating zero.
  ASSERT_TRUE(CValeurAny::s_bAffecteBIN(clBin, reinterpret_cast<const unsigned char*>("abc"), 3));
  EXPECT_FALSE(clBin.bEstNull());
  ASSERT_TRUE(CValeurAny::s_bRecupereBIN(clBin, &pby, &n));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pby), n), "abc");

  CAny clTexte = AnyTexte(CXYString<char>("hello"));
  ASSERT_TRUE(CValeurAny::s_bRecupereXML(clTexte, &pby, &n));
  // The string is built from pointer and length, so the comparison also proves that n is 5 and
  // leaves out the terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pby), n), "hello");

  CAny clEntier = AnyEntier(8, 1);
  EXPECT_FALSE(CValeurAny::s_bRecupereBIN(clEntier, &pby, &n));
  EXPECT_FALSE(CValeurAny::s_bAffecteBIN(clEntier, pby, 1));
  // The refused write did not turn the integer into a buffer.
  EXPECT_EQ(clEntier.nGetType(), 8);

  // Through a parameter: a raw write marks it; on an integer the root's 2608.
  signed char bModifie = 0;
  auto* pcl = new CParametreAny(&clBin, &bModifie);
  ASSERT_TRUE(pcl->vbAffecteBIN(reinterpret_cast<const unsigned char*>("zz"), 2, nullptr, &m_clErreur));
  EXPECT_EQ(bModifie, 1);
  pcl->vRelease();
  // Built without a modified flag: the pointer may be null, at least for a write that is refused.
  pcl = new CParametreAny(&clEntier, nullptr);
  EXPECT_FALSE(pcl->vbAffecteBIN(pby, 1, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), kCODE_BINAIRE);  // with user error 2608
  pcl->vRelease();
}

TEST_F(CParametreAnyTest, ValeurPossedeeDepuisUnNiveau) {
  auto* pcl = new CValeurAny();
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(41);
  // Fills the value object from the slot; the ordinary vbAffecte is refused on this class, as the
  // end of the test shows.
  ASSERT_TRUE(pcl->bAffecteValeurInitiale(&cl, 0, nullptr, &m_clErreur));
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 8);
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  // Released before the copy is read, so the 41 found below cannot be borrowed from the original.
  pcl->vRelease();  // the copy owns its own value
  CSLevel clPile;
  ASSERT_TRUE(pclCopie->vbEmpile(&clPile, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clPile.Lit<i32>(), 41);
  clPile.PurgeEtVide(nullptr);
  // No assignment: the root default.
  EXPECT_FALSE(pclCopie->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  pclCopie->vRelease();
}

TEST_F(CParametreAnyTest, ParametreDeRequete) {
  CContexteParametres clContexte;
  // The null second argument leaves the parameter unnamed; the name comes later from the member
  // lookup. The context is declared first so that it outlives this object.
  auto* pcl = new CParametreRequete(L"REQ_Clients", nullptr, &clContexte);
  EXPECT_EQ(pcl->eGetType(), 8);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 31);
  // Without a parameter name: the query's name.
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  // An ASSERT, because the next statement reads the slot's bytes as a CXYString<wchar_t>, which is
  // only valid for type 16.
  ASSERT_EQ(cl.wGetType(), 16);
  EXPECT_STREQ(static_cast<const CXYString<wchar_t>*>(static_cast<void*>(cl.pbyGetValeur()))->pszGet(),
               L"REQ_Clients");
  cl.PurgeEtVide(nullptr);
  // A member name names the parameter, once.
  CGeneriqueObjet* pclParam = pcl->vpclGetSousElementNom(CNom(L"Ville"), nullptr, &m_clErreur);
  // The lookup returns the same object rather than a child, with a reference of its own; that is
  // why the test ends with two releases.
  ASSERT_EQ(pclParam, pcl);
  EXPECT_EQ(pcl->vpclGetSousElementNom(CNom(L"Autre"), nullptr, &m_clErreur), nullptr);
  // The second lookup was refused and did not replace the first name.
  EXPECT_STREQ(pcl->pszGetParametre(), L"Ville");
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(75);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  // The assignment went through the context's vbSetValeurParametre with both names, joined here by
  // the dot.
  EXPECT_EQ(clContexte.m_sDernier, L"REQ_Clients.Ville");
  EXPECT_EQ(test::Lit<i32>(clContexte.m_clValeur), 75);
  CSLevel clLu;
  // Now that a parameter is named, the push reads the value from the context instead of giving the
  // query's name.
  ASSERT_TRUE(pcl->vbEmpile(&clLu, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clLu.Lit<i32>(), 75);
  clLu.PurgeEtVide(nullptr);
  pclParam->vRelease();
  pcl->vRelease();
}

// ---- Descriptions of native calls -----------------------------------------------------

class CObjetAPITest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    // The option word is shared by the whole process; without this reset, a test that changes it
    // would alter the objects created by later tests.
    CObjetAPI::ms_nOptionGlobal = CObjetAPI::kOPTION_DEFAUT;
    CTestMachineCalcul::TearDown();
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CObjetAPITest, OrdinalNomEtAdresseSExcluent) {
  CObjetAPI* pcl = CObjetAPI::s_pclCreeObjet();
  EXPECT_EQ(pcl->nGetOptionMot(), 2);
  // -1 means that no ordinal is set.
  EXPECT_EQ(pcl->nGetNumero(), -1);
  pcl->SetAdresse(reinterpret_cast<void*>(0x1234));
  pcl->SetNumero(12);
  EXPECT_STREQ(pcl->pszGetNomFonction(), L"12");
  EXPECT_EQ(pcl->pGetAdresse(), nullptr);
  // The ordinal travels as the pointer's own value, 12, and not as the address of a text, so this
  // result must not be dereferenced while a number is set.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pcl->pszGetNomFonctionExport()), 12u);
  pcl->SetNomFonction(L"GetTickCount");
  // Setting a name drops the ordinal 12, and the export name is a real string again.
  EXPECT_EQ(pcl->nGetNumero(), -1);
  EXPECT_STREQ(pcl->pszGetNomFonctionExport(), L"GetTickCount");
  // The library name clears the address only.
  pcl->SetAdresse(reinterpret_cast<void*>(0x10));
  EXPECT_STREQ(pcl->pszGetNomFonction(), L"0x10");
  pcl->SetNomDLL(L"libc.so.6");
  EXPECT_EQ(pcl->pGetAdresse(), nullptr);
  EXPECT_STREQ(pcl->pszGetNomFonction(), L"0x10");
  // The language reads the options' low byte, sign-extended.
  pcl->SetOption(0x1FF);
  // 0x1FF keeps only its low byte, 0xFF, which reads as -1 once sign-extended.
  EXPECT_EQ(pcl->nGetOption(), -1);
  pcl->Release();
}

TEST_F(CObjetAPITest, DesignateursDeType) {
  CObjetAPI* pcl = CObjetAPI::s_pclCreeObjet();
  // The test does not release this parameter, which belongs to the list inside pcl, and uses it
  // only before pcl's release.
  CObjetAPIParametre* pclParam = pcl->clGetParametres().pclAjoute();
  // 28 for a parameter, not for a return type.
  ASSERT_TRUE(pclParam->SetType(nullptr, &m_clErreur, AnyEntier(8, 28)));
  EXPECT_EQ(pclParam->clGetType().wGetType(), 28);
  EXPECT_FALSE(pcl->SetTypeRetour(nullptr, &m_clErreur, AnyEntier(8, 28)));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2808u);
  EXPECT_EQ(pcl->clGetTypeRetour().wGetType(), 0);  // unchanged
  ASSERT_TRUE(pcl->SetTypeRetour(nullptr, &m_clErreur, AnyEntier(8, 12)));
  EXPECT_EQ(pcl->clGetTypeRetour().wGetType(), 12);
  // 13 (decimal) is refused; so is a structure that cannot be found.
  EXPECT_FALSE(pcl->SetTypeRetour(nullptr, &m_clErreur, AnyEntier(8, 13)));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2808u);
  EXPECT_FALSE(pclParam->SetType(nullptr, &m_clErreur, AnyTexte(CXYString<wchar_t>(L"STPoint"))));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2808u);
  // The 12 accepted earlier survives the refused 13.
  EXPECT_EQ(pcl->clGetTypeRetour().wGetType(), 12);

  // Back to designators: 28 reads 0 as a return type.
  CAny cl;
  // The direct setter takes the 28 that SetTypeRetour refused above, which makes it possible to
  // test how such a type reads back.
  pcl->SetTypeRetourDirect(28);
  cl = pcl->GetTypeRetour(nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(cl), 0);
  cl = pclParam->GetType(nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(cl), 28);
  pcl->SetTypeRetourDirect(13);
  cl = pcl->GetTypeRetour(nullptr, &m_clErreur);
  EXPECT_EQ(cl.nGetType(), 8);
  EXPECT_EQ(test::Lit<i32>(cl), 0);
  pcl->Release();
}

TEST_F(CObjetAPITest, LaRemiseAZeroPrendLesOptionsDuProcessus) {
  ASSERT_TRUE(CObjetAPI::s_bSetOptionGlobal(CObjetAPI::kOPTION_4, AnyEntier(1, 1), &m_clErreur));
  ASSERT_TRUE(CObjetAPI::s_bSetOptionGlobal(CObjetAPI::kOPTION_2, AnyEntier(1, 0), &m_clErreur));
  // Each call changes its own bit: 4 is switched on, 2 is switched off, and the word is exactly 4.
  EXPECT_EQ(CObjetAPI::ms_nOptionGlobal.load(), 4);
  // An empty value does not convert, so the call fails before the word changes.
  EXPECT_FALSE(CObjetAPI::s_bSetOptionGlobal(CObjetAPI::kOPTION_1, CAny(), &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  EXPECT_EQ(CObjetAPI::ms_nOptionGlobal.load(), 4);

  // Built with option word 2 while the process word is 4, so the reset below can show which of the
  // two it takes.
  CObjetAPI* pcl = new CObjetAPI(2, L"libm.so.6", L"cos");
  pcl->SetConvention(3);
  pcl->clGetParametres().pclAjoute()->SetType(nullptr, &m_clErreur, AnyEntier(8, 12));
  CObjetAPI* pclCopie = CObjetAPI::s_pclCreeObjet();
  pclCopie->CopieObjet(nullptr, &m_clErreur, pcl);
  EXPECT_STREQ(pclCopie->pszGetNomDLL(), L"libm.so.6");
  EXPECT_EQ(pclCopie->nGetConvention(), 3);
  ASSERT_EQ(pclCopie->clGetParametres().nGetNbElement(), 1);
  // The parameters are duplicated, not shared: different objects with the same type 12, so
  // resetting pcl cannot empty the copy's list.
  EXPECT_NE(pclCopie->clGetParametres().pclGetElement(0), pcl->clGetParametres().pclGetElement(0));
  EXPECT_EQ(pclCopie->clGetParametres().pclGetElement(0)->clGetType().wGetType(), 12);

  pcl->RAZObjet(nullptr, &m_clErreur);
  // 4 is the process word, not the 2 given to the constructor.
  EXPECT_EQ(pcl->nGetOptionMot(), 4);
  EXPECT_STREQ(pcl->pszGetNomFonction(), L"");
  EXPECT_EQ(pcl->nGetConvention(), 0);
  EXPECT_EQ(pcl->clGetParametres().nGetNbElement(), 0);
  pcl->Release();
  pclCopie->Release();
}

}  // namespace
}  // namespace vj
