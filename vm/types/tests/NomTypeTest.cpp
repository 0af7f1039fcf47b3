// The names of types: the simple rule on a word, the full rule on a
// descriptor and a value, containers and language elements. The texts are
// the machine's messages, compared with the message of the expected number.
#include "vm/types/NomType.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeTypes.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

std::wstring Message(u32 n) {
  CTString cl;
  EXPECT_TRUE(DLLRES_bLoadString(&gstMyModuleInfo0, n, &cl)) << n;
  return cl.pszGet();
}
std::wstring Nom(u16 w, ENomChaineAnsiUnicode e) {
  CTString cl;
  RemplitNomTypeKL(&cl, w, e);
  return cl.pszGet();
}
std::wstring Nom(const CTypeCommun& cl, const void* pValeur = nullptr) {
  CTString s;
  RemplitNomTypeKL(&s, cl, pValeur, LANGUE_AUCUNE, NCAU_AUCUN);
  return s.pszGet();
}

TEST(NomTypeTest, SimpleRule) {
  struct {
    u16 w;
    ENomChaineAnsiUnicode e;
    u32 nMessage;
  } cas[] = {
      {16, NCAU_UNICODE, 25857}, {19, NCAU_UNICODE, 28481}, {19, NCAU_ANSI, 25857}, {16, NCAU_ANSI, 28991},
      {110, NCAU_AUCUN, 28991},  {18, NCAU_AUCUN, 28481},   {110, NCAU_UNICODE, 25857}, {51, NCAU_AUCUN, 28485},
      {0, NCAU_AUCUN, 28485},    {8, NCAU_AUCUN, 28494},    {0x0108, NCAU_AUCUN, 28494}, {152, NCAU_AUCUN, 28485},
      {0x1022, NCAU_AUCUN, 28464}, {148, NCAU_AUCUN, 25883},
  };
  for (const auto& c : cas) EXPECT_EQ(Nom(c.w, c.e), Message(c.nMessage)) << c.w << " mode " << c.e;
  // Every named type's message exists.
  for (u32 n : guTabCorrespondanceType) {
    if (n != 0) Message(n);
  }
  for (u32 n : gnTabIDNomElementKL) Message(n);
}

TEST(NomTypeTest, FullRule) {
  test::CFakeServicesValeur services;
  test::CInstalleServicesValeur installe(&services);
  EXPECT_EQ(Nom(CTypeCommun(37)), Message(28533));
  EXPECT_EQ(Nom(CTypeCommun(0x4025)), Message(28533));
  EXPECT_EQ(Nom(CTypeCommun(62)), Message(28520));
  EXPECT_EQ(Nom(CTypeCommun(111)), Message(25586));
  CTypeCommun s(36);
  s.SetTypeStructure(new test::CFakeClasse(L"Client"));
  EXPECT_EQ(Nom(s), L"Client");
  CTypeCommun d(0x1024);
  d.SetTypeStructure(new test::CFakeClasse(L"Noeud"));
  EXPECT_EQ(Nom(d), L"Noeud " + Message(28532));
  EXPECT_EQ(Nom(CTypeCommun(0x1024)), Message(28516) + L" " + Message(28532));
  CTypeCommun i(0x1025);
  i.SetTypeStructure(new test::CFakeClasse(L"Cl"));
  EXPECT_EQ(Nom(i), L"Cl " + Message(28532));
  EXPECT_EQ(Nom(CTypeCommun(124, 2)), Message(25894));
  EXPECT_EQ(Nom(CTypeCommun(124, 7)), Message(25586));

  // A dynamic array of integers held in the value: "Array (4-byte integer)".
  test::STObjetFaux tableau;
  const void* p = &tableau;
  EXPECT_EQ(Nom(CTypeCommun(0x1022), &p), Message(28464) + L" (" + Message(28494) + L")");
  EXPECT_EQ(Nom(CTypeCommun(0x1022)), Message(28464));
  // Containers by the kind of their description or of the object held.
  auto* pclConteneur = new test::CFakeDescription(1);
  pclConteneur->m_nGenre = 3;
  CTypeCommun c(113);
  c.SetTypeStructure(pclConteneur);
  EXPECT_EQ(Nom(c), Message(25612));
  tableau.nGenre = 2;
  EXPECT_EQ(Nom(CTypeCommun(113), &p), Message(25611));
  tableau.nGenre = 9;
  EXPECT_EQ(Nom(CTypeCommun(113), &p), Message(25608));
  // A native class is named in the language asked.
  auto* pclNatif = new test::CFakeClasse(L"N");
  pclNatif->m_sNomLangue = L"Fichier";
  CTypeCommun n(111);
  n.SetTypeStructure(pclNatif);
  EXPECT_EQ(Nom(n), L"Fichier");
}

TEST(NomTypeTest, ContainersAndElements) {
  CTString cl;
  RemplitNomTypeConteneur(&cl, 1);
  EXPECT_EQ(std::wstring(cl.pszGet()), Message(25610));
  RemplitNomTypeConteneur(&cl, 0);
  EXPECT_EQ(std::wstring(cl.pszGet()), Message(25608));
  RemplitNomElementKL(&cl, 18);
  EXPECT_EQ(std::wstring(cl.pszGet()), Message(25944));
  CXYString<wchar_t> s;
  {
    test::CFakeStrMemAlloc alloc;
    test::CInstalleStrMemAlloc installe(&alloc);
    RemplitNomTypeKL(&s, 8, NCAU_AUCUN);
    EXPECT_EQ(std::wstring(s.pszGet()), Message(28494));
    s.Vide();
  }
}

}  // namespace
}  // namespace vj
