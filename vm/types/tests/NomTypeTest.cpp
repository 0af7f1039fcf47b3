// The names of types: the simple rule on a word, the full rule on a
// descriptor and a value, containers and language elements. The texts are
// the machine's messages, compared with the message of the expected number.
#include "vm/types/NomType.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CClasseDINO.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CConteneurCommun.h"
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
// A class of the machine's own, its type's reference the only one.
CTypeCommun TypeClasse(u16 w, const wchar_t* pszNom) {
  CTypeCommun cl(w);
  test::CClasseTest* pcl = test::CClasseTest::s_pclCree(pszNom);
  cl.SetTypeStructure(pcl);
  pcl->Release();
  return cl;
}

// No description the machine makes or reads has a container kind outside
// list, stack and queue (an unknown kind read is refused, and no kind can
// be set afterwards): a description of another kind, for the name of a
// container that holds one.
class CConteneurGenreInconnu : public CConteneurCommun {
 public:
  explicit CConteneurGenreInconnu(int n) : CConteneurCommun(static_cast<ETypeConteneur>(n)), m_n(n) {}
  int vnGetTypeProprieteVM() const override { return 14; }
  CConteneurCommun* vpclDuplique() const override { return new CConteneurGenreInconnu(m_n); }

 private:
  int m_n;
};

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
  test::CInstalleServicesValeur installe(&gclServicesValeurVM);
  EXPECT_EQ(Nom(CTypeCommun(37)), Message(28533));
  EXPECT_EQ(Nom(CTypeCommun(0x4025)), Message(28533));
  EXPECT_EQ(Nom(CTypeCommun(62)), Message(28520));
  EXPECT_EQ(Nom(CTypeCommun(111)), Message(25586));
  EXPECT_EQ(Nom(TypeClasse(36, L"Client")), L"Client");
  EXPECT_EQ(Nom(TypeClasse(0x1024, L"Noeud")), L"Noeud " + Message(28532));
  EXPECT_EQ(Nom(CTypeCommun(0x1024)), Message(28516) + L" " + Message(28532));
  EXPECT_EQ(Nom(TypeClasse(0x1025, L"Cl")), L"Cl " + Message(28532));
  EXPECT_EQ(Nom(CTypeCommun(124, 2)), Message(25894));
  EXPECT_EQ(Nom(CTypeCommun(124, 7)), Message(25586));

  // A dynamic array of integers held in the value: "Array (4-byte integer)".
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const void* p = pclTableau;
  EXPECT_EQ(Nom(CTypeCommun(0x1022), &p), Message(28464) + L" (" + Message(28494) + L")");
  EXPECT_EQ(Nom(CTypeCommun(0x1022)), Message(28464));
  pclTableau->LibereReference(nullptr);
  // Containers by the kind of their description or of the object held.
  CTypeCommun c(113);
  c.SetTypeStructure(new CKLFileCommun());
  EXPECT_EQ(Nom(c), Message(25612));
  {
    auto* pclPile = new CKLPile(CKLPileCommun());
    p = pclPile;
    EXPECT_EQ(Nom(CTypeCommun(113), &p), Message(25611));
    pclPile->vLibereReference(nullptr);
  }
  {
    auto* pclInconnu = new CKLListe(CConteneurGenreInconnu(9));
    p = pclInconnu;
    EXPECT_EQ(Nom(CTypeCommun(113), &p), Message(25608));
    pclInconnu->vLibereReference(nullptr);
  }
  // A native class is named in the language asked.
  auto* pclNatif = new CClasseDINO(L"+:000:9:VM:Fichier");
  pclNatif->SetNom(L"N");
  const std::wstring tabNom[3] = {L"Fichier", L"File", L""};
  pclNatif->SetNomClasse(tabNom, nullptr, nullptr, nullptr);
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
