// Serialised type elements: the known bytes of each form, the round trips,
// the options that widen or narrow types, and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeTypes.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/context/CElementExecution.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/TypeElement.h"

namespace vj {
namespace {

using test::CFakeGestType;
using test::Hex;

// The elements are written and read against the machine's type manager (a
// library file's element, platform 6): arrays, containers, structures,
// classes, native classes and enumerations by number. A stand-in
// (m_gestCles) stays for what that manager never does: the words it does
// not know handed over and accepted, and a description it fails to make.
class TypeElementTest : public test::CTestAllocateurCompte {
 protected:
  std::string Ecrit(const CTypeCommun& cl, unsigned int nOptions = 0, const CBaseTypeStructure* pclEcrite = nullptr,
                    IGestType* piGest = nullptr) {
    CVJBufferMark b;
    cl.SerialiseTypeElement(b, nOptions, piGest != nullptr ? piGest : &m_gest, pclEcrite);
    return Hex(b.pGetBuffer(), b.dwGetSize());
  }
  // Reads one element from the bytes; the cursor's final place in *pnFin.
  bool bLit(const std::string& sOctets, CTypeCommun& cl, unsigned int nOptions = 0,
            CBaseTypeStructure* pclLue = nullptr, u64* pnFin = nullptr, IGestType* piGest = nullptr) {
    CVJBufferMark b;
    b.SetAll(sOctets.data(), sOctets.size());
    const bool bOk = cl.bDeserialiseTypeElement(b, nOptions, piGest != nullptr ? piGest : &m_gest, pclLue);
    if (pnFin != nullptr) *pnFin = b.dwGetOffset();
    return bOk;
  }
  static std::string Octets(std::initializer_list<int> l) {
    std::string s;
    for (int n : l) s += static_cast<char>(n);
    return s;
  }

  CElementExecution m_gest;
  CFakeGestType m_gestCles;
};

TEST_F(TypeElementTest, KnownBytesOfSimpleElements) {
  struct {
    CTypeCommun cl;
    const char* pszOctets;
  } cas[] = {
      {CTypeCommun(16, 20), "4F 00 14 00 00 00"}, {CTypeCommun(16, 0), "10 00"},
      {CTypeCommun(19, 7), "4E 00 07 00 00 00"},  {CTypeCommun(28, 3), "4D 00 03 00 00 00"},
      {CTypeCommun(13, 0x2606), "0D 00 06 26 00 00"}, {CTypeCommun(22, 9), "16 00 09 00 00 00"},
      {CTypeCommun(8), "08 00"},                  {CTypeCommun(0x0108), "08 01"},
      {CTypeCommun(61), "3D 00 08 00 00 00 01 00 00 00"},
      {CTypeCommun(37), "25 00 00"},              {CTypeCommun(135), "87 00 FF FF FF FF"},
      // Complex types that link no description, and 133, write the placeholder word.
      {CTypeCommun(34), "32 00"},  {CTypeCommun(36), "32 00"},   {CTypeCommun(62), "32 00"},
      {CTypeCommun(113), "32 00"}, {CTypeCommun(0x1022), "32 00"}, {CTypeCommun(0x1024), "32 00"},
      {CTypeCommun(35), "32 00"},  {CTypeCommun(111), "32 00"},  {CTypeCommun(133), "32 00"},
  };
  for (const auto& c : cas) EXPECT_EQ(Ecrit(c.cl), c.pszOctets) << "type " << c.cl.wGetType();
}

TEST_F(TypeElementTest, FixedWideStringRoundTrip) {
  CTypeCommun cl;
  u64 nFin = 0;
  ASSERT_TRUE(bLit(Octets({0x4F, 0, 0x14, 0, 0, 0}), cl, 0, nullptr, &nFin));
  EXPECT_EQ(cl.wGetType(), 16);
  EXPECT_EQ(cl.dwGetExtra(), 20u);
  EXPECT_EQ(nFin, 6u);
}

TEST_F(TypeElementTest, OptionsWidenAndNarrow) {
  struct {
    std::string sOctets;
    unsigned int nOptions;
    u16 wAttendu;
    u32 dwExtra;
  } cas[] = {
      // Option 0x80 widens ANSI strings only on a platform forced to 1 or
      // 3; the machine's type manager forces 6, on which it keeps them.
      {Octets({19, 0}), 0x100, 16, 0},          {Octets({19, 0}), 0, 19, 0},
      {Octets({19, 0}), 0x80, 19, 0},           {Octets({78, 0, 5, 0, 0, 0}), 0x80, 19, 5},
      {Octets({78, 0, 5, 0, 0, 0}), 0x100, 16, 5}, {Octets({78, 0, 5, 0, 0, 0}), 0, 19, 5},
      {Octets({77, 0, 9, 0, 0, 0}), 0, 28, 9},
      {Octets({17, 0}), 0x100, 81, 0},          {Octets({128, 0}), 0x100, 24, 0},
      {Octets({129, 0}), 0x100, 25, 0},         {Octets({134, 0}), 0x100, 20, 0},
      {Octets({24, 0}), 0x200, 128, 0},         {Octets({25, 0}), 0x200, 129, 0},
      {Octets({20, 0}), 0x200, 134, 0},         {Octets({20, 0}), 0x100, 20, 0},
  };
  ASSERT_EQ(m_gest.veForcePlateforme(), 6);
  for (const auto& c : cas) {
    CTypeCommun cl;
    ASSERT_TRUE(bLit(c.sOctets, cl, c.nOptions)) << Hex(c.sOctets.data(), c.sOctets.size());
    EXPECT_EQ(cl.wGetType(), c.wAttendu) << Hex(c.sOctets.data(), c.sOctets.size()) << " options " << c.nOptions;
    EXPECT_EQ(cl.dwGetExtra(), c.dwExtra);
  }
}

TEST_F(TypeElementTest, MemberOfItsOwnDynamicStructure) {
  // A structure as the machine's type manager makes one (no reference yet).
  CKLCommunClass* pclStructure = m_gest.vpclCreeStructure();
  ASSERT_NE(pclStructure, nullptr);
  pclStructure->SetNom(L"Noeud");
  CTypeCommun clStructure(0x1024);
  clStructure.SetTypeStructure(pclStructure);
  EXPECT_EQ(Ecrit(clStructure, 0, pclStructure), "24 11");

  CTypeCommun clMembre;
  ASSERT_TRUE(bLit(Octets({0x24, 0x11}), clMembre, 0, pclStructure));
  EXPECT_EQ(clMembre.wGetType(), 0x1024);
  EXPECT_EQ(clMembre.pclGetTypeStructure(), pclStructure);
  // Linked without a reference: the structure holding the member outlives it.
  EXPECT_TRUE(clMembre.bSansReference());
  EXPECT_EQ(pclStructure->nGetCompteur(), 1);
  CTypeCommun clSans;
  EXPECT_FALSE(bLit(Octets({0x24, 0x11}), clSans));  // no structure being read
}

TEST_F(TypeElementTest, DescriptionsInSimpleAndExtendedForms) {
  // A dynamic array in simple form: its word, then the array's own
  // description, as the machine's type manager makes it.
  auto* pclTableau = static_cast<CObjetTableau*>(m_gest.vpclCreeTableau(1));
  ASSERT_NE(pclTableau, nullptr);
  pclTableau->vSetType(8);
  CTypeCommun clTableau(0x1022);
  clTableau.SetTypeStructure(pclTableau);
  CVJBufferMark bt;
  clTableau.SerialiseTypeElement(bt, 0, &m_gest, nullptr);
  const std::string sTableau(reinterpret_cast<const char*>(bt.pGetBuffer()), bt.dwGetSize());
  ASSERT_GT(sTableau.size(), 2u);
  EXPECT_EQ(Hex(sTableau.data(), 2), "22 10");
  CTypeCommun clLu;
  u64 nFin = 0;
  ASSERT_TRUE(bLit(sTableau + "\x99", clLu, 0, nullptr, &nFin));
  EXPECT_EQ(nFin, sTableau.size());
  EXPECT_TRUE(CTypeCommun::s_bIdentique(clLu, clTableau));
  EXPECT_NE(clLu.pclGetTypeStructure(), pclTableau) << "a description of its own";
  EXPECT_EQ(Ecrit(clLu), Hex(sTableau.data(), sTableau.size()));

  // Extended form (a container): 87, then a section {L, word, description}.
  CConteneurCommun* pclListe = CConteneurCommun::s_pclCreeConteneur(CConteneurCommun::CONTENEUR_LISTE);
  ASSERT_NE(pclListe, nullptr);
  pclListe->SetTypeElement(CTypeCommun::TypeI4);
  CTypeCommun clListe(113);
  clListe.SetTypeStructure(pclListe);
  CVJBufferMark bl;
  clListe.SerialiseTypeElement(bl, 0, &m_gest, nullptr);
  const std::string sListe(reinterpret_cast<const char*>(bl.pGetBuffer()), bl.dwGetSize());
  ASSERT_GT(sListe.size(), 8u);
  u32 nSection = 0;
  std::memcpy(&nSection, sListe.data() + 2, 4);
  EXPECT_EQ(Hex(sListe.data(), 2), "57 00");
  EXPECT_EQ(nSection, sListe.size() - 2) << "the section runs to the end of the element";
  EXPECT_EQ(Hex(sListe.data() + 6, 2), "71 00");
  CTypeCommun clEtendu;
  ASSERT_TRUE(bLit(sListe + "\x99", clEtendu, 0, nullptr, &nFin));
  EXPECT_EQ(clEtendu.wGetType(), 113);
  EXPECT_EQ(nFin, sListe.size());
  EXPECT_TRUE(CTypeCommun::s_bIdentique(clEtendu, clListe));

  // A class by its name, found again through the class loader of the
  // execution context of the element that reads it.
  {
    test::CEnvironnementVM env;
    test::CClassesAssemblees clClasses(env.m_clContexte);
    ASSERT_TRUE(clClasses.bCharge(".bloc version=8\n.classe Client code=0x500\n.membre N I4\n", nullptr))
        << clClasses.sErreur();
    CKLClass* pclClient = clClasses.pclClasse(L"Client");
    ASSERT_NE(pclClient, nullptr);
    const int nAvant = pclClient->nGetCompteur();
    CTypeCommun clInstance(37);
    clInstance.SetTypeStructure(pclClient);
    CVJBufferMark b;
    clInstance.SerialiseTypeElement(b, 0, clClasses.pclGetElement(), nullptr);
    b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CTypeCommun clInstanceLue;
    ASSERT_TRUE(clInstanceLue.bDeserialiseTypeElement(b, 0, clClasses.pclGetElement(), nullptr));
    EXPECT_EQ(clInstanceLue.pclGetTypeStructure(), pclClient);
    EXPECT_EQ(pclClient->nGetCompteur(), nAvant + 2);  // the written and the read descriptors
  }

  // A native class by its full type identifier: a class of the machine's
  // own component, found through the main machine once the shop has
  // loaded it.
  {
    test::CEnvironnementVM env;
    ASSERT_TRUE(env.m_clMain.bInitLibshop(nullptr, nullptr, 0, 3));
    const CTypeCommun* pclApi = m_gest.vpclGetTypeParIDComplet(L"+:000:3:VM:API");
    ASSERT_NE(pclApi, nullptr);
    ASSERT_EQ(pclApi->wGetTypeMasque(), 111);
    CTypeCommun clNatif(111);
    clNatif.SetTypeStructure(pclApi->pclGetTypeStructure());
    CVJBufferMark bn;
    clNatif.SerialiseTypeElement(bn, 0, &m_gest, nullptr);
    bn.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CTypeCommun clNatifLu;
    ASSERT_TRUE(clNatifLu.bDeserialiseTypeElement(bn, 0, &m_gest, nullptr));
    EXPECT_EQ(clNatifLu.pclGetTypeStructure(), pclApi->pclGetTypeStructure());
  }
}

TEST_F(TypeElementTest, EnumerationsAndUnknownWords) {
  CTypeCommun cl;
  ASSERT_TRUE(bLit(Octets({135, 0, 0xFF, 0xFF, 0xFF, 0xFF}), cl, 0, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 135);
  EXPECT_EQ(cl.pGetExtra(), nullptr);
  CTypeCommun cl2;
  EXPECT_FALSE(bLit(Octets({136, 0, 4, 0, 0, 0}), cl2, 0, nullptr, nullptr));  // number 4 unknown
  // A combination by its number: the link of the element's code that
  // names it (number 4 here). The element gives no number back (-1); the
  // dump form writes its names, which an element does not read back.
  CGestPOOExec clGest(nullptr);
  {
    test::CElementTest clCode(&clGest);
    for (const wchar_t* psz : {L"A", L"B", L"C", L"D"}) clCode.nAjouteLienEnumeration(psz, {L"x"});
    const int nLien = clCode.nAjouteLienCombinaison(L"Droits", {L"Lire"});
    ASSERT_EQ(nLien, 4);
    CCombinaisonExec* pcl = test::pclDeclare(clGest, new CCombinaisonExec(L"Droits", clCode.clElement()));
    pcl->DeclareMembre(test::Option(L"Lire", test::STRef{nLien, 0}));
    CTypeCommun cl3;
    ASSERT_TRUE(bLit(Octets({136, 0, 4, 0, 0, 0}), cl3, 0, nullptr, nullptr, &clCode.clElement()));
    EXPECT_EQ(cl3.pGetExtra(), static_cast<const void*>(static_cast<CEnumerationCombinaisonExec*>(pcl)));
    EXPECT_EQ(Ecrit(cl3, 0, nullptr, &clCode.clElement()), "88 00 FF FF FF FF");
    CVJBufferMark bDump;
    cl3.SerialiseTypeElement(bDump, 0x10, &clCode.clElement(), nullptr);
    const std::string sDump(reinterpret_cast<const char*>(bDump.pGetBuffer()), bDump.dwGetSize());
    EXPECT_EQ(Hex(sDump.data(), 2), "88 00");
    EXPECT_NE(sDump.find("Droits"), std::string::npos) << Hex(sDump.data(), sDump.size());
    CTypeCommun cl4;
    EXPECT_FALSE(bLit(sDump, cl4, 0x10, nullptr, nullptr, &clCode.clElement()));
  }
  clGest.Term();

  // The machine's type manager refuses a word it does not know, as code
  // compiled by a more recent version, in its error.
  CTypeCommun clRecent;
  EXPECT_FALSE(bLit(Octets({200, 0}), clRecent));
  EXPECT_NE(m_gest.vpclGetErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Words the reader does not know go to the type manager.
  for (int w : {15, 29, 30, 33, 47, 200}) {
    CTypeCommun clInconnu;
    EXPECT_FALSE(bLit(Octets({w, 0}), clInconnu, 0, nullptr, nullptr, &m_gestCles)) << w;
    EXPECT_EQ(m_gestCles.m_tabInconnus.back(), w);
  }
  CTypeCommun cl47;
  EXPECT_TRUE(bLit(Octets({47, 0}), cl47, 0x04, nullptr, nullptr, &m_gestCles));
  m_gestCles.m_bAccepteInconnu = true;
  CTypeCommun cl133;
  EXPECT_TRUE(bLit(Octets({133, 0}), cl133, 0, nullptr, nullptr, &m_gestCles));
  // 72 without option 1: its name is skipped; with option 2 it has none.
  CTypeCommun clNet;
  u64 nFin = 0;
  EXPECT_TRUE(bLit(Octets({72, 0, 0, 8, 0}), clNet, 0, nullptr, &nFin, &m_gestCles));
  EXPECT_EQ(nFin, 3u);
  EXPECT_TRUE(bLit(Octets({72, 0, 0, 8, 0}), clNet, 0x02, nullptr, &nFin, &m_gestCles));
  EXPECT_EQ(nFin, 2u);
}

TEST_F(TypeElementTest, DamagedElements) {
  const std::string cas[] = {
      Octets({}),
      Octets({8}),
      Octets({0x4F, 0, 0x14, 0}),                     // count cut short
      Octets({13, 0, 1}),
      Octets({0x3D, 0, 3, 0, 0, 0}),                 // a section shorter than its own field
      Octets({0x3D, 0, 0x20, 0, 0, 0, 1, 0, 0, 0}),  // a section past the buffer
      Octets({0x57, 0, 5, 0, 0, 0, 0x22}),           // extended: no room for its word
      Octets({0x57, 0, 6, 0, 0, 0, 8, 0}),           // extended: a word it does not take
      Octets({0x25, 0}),                              // a class name cut short
      Octets({0x25, 0, 0}),                           // an unknown class
      Octets({111, 0, 0}),                            // an unknown native class
      Octets({0x22, 0x10, 1, 2}),                     // a description cut short
  };
  for (const std::string& s : cas) {
    CTypeCommun cl;
    EXPECT_FALSE(bLit(s, cl)) << Hex(s.data(), s.size());
    cl.Init();
  }
  // A type manager that cannot make the description refuses it.
  CTypeCommun cl;
  EXPECT_FALSE(bLit(Octets({0x22, 0x10, 1, 2, 3, 4}), cl, 0, nullptr, nullptr, &m_gestCles));
}

TEST_F(TypeElementTest, ResultForm) {
  CTypeMultiple m;
  m.Prepare(2);
  m.clGetElement(0) = CTypeCommun(8);
  m.clGetElement(1) = CTypeCommun(16, 20);
  CVJBufferMark b;
  m.SerialiseMultiple(b, 0, &m_gest, nullptr);
  EXPECT_EQ(Hex(b.pGetBuffer(), b.dwGetSize()),
            "16 00 00 00 01 00 00 00 8B 00 02 00 00 00 08 00 4F 00 14 00 00 00");
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTypeMultiple lu;
  ASSERT_TRUE(lu.bDeserialiseMultiple(b, 0, &m_gest, nullptr));
  EXPECT_TRUE(CTypeMultiple::s_bIdentique(lu, m));

  // A single head: trailing bytes of the section are skipped.
  const std::string sUnique = Octets({0x0C, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0xAA, 0xBB, 0x77});
  CVJBufferMark bu;
  bu.SetAll(sUnique.data(), sUnique.size());
  CTypeMultiple u;
  ASSERT_TRUE(u.bDeserialiseMultiple(bu, 0, &m_gest, nullptr));
  EXPECT_EQ(u.clGetTete().wGetType(), 8);
  EXPECT_EQ(bu.dwGetOffset(), 12u);

  // A count larger than the section can hold is refused at the section's end.
  const std::string sCompte = Octets({0x10, 0, 0, 0, 1, 0, 0, 0, 0x8B, 0, 0xFF, 0xFF, 0xFF, 0x7F, 8, 0, 0x55});
  CVJBufferMark bc;
  bc.SetAll(sCompte.data(), sCompte.size());
  CTypeMultiple c;
  EXPECT_FALSE(c.bDeserialiseMultiple(bc, 0, &m_gest, nullptr));
  EXPECT_EQ(bc.dwGetOffset(), 16u);

  // A 139 without a fixed count writes and reads 0 elements.
  CTypeMultiple sans;
  sans.clGetTete() = CTypeCommun(139);
  CVJBufferMark bs;
  sans.SerialiseMultiple(bs, 0, &m_gest, nullptr);
  bs.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTypeMultiple sansLu;
  ASSERT_TRUE(sansLu.bDeserialiseMultiple(bs, 0, &m_gest, nullptr));
  EXPECT_EQ(sansLu.nGetNbElement(), 0);
  EXPECT_EQ(bs.dwGetOffset(), bs.dwGetSize());

  // Unique form: one element.
  CVJBufferMark b1;
  CTypeCommun(12).SerialiseTypeElement(b1, 0, &m_gest, nullptr);
  b1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(lu.bDeserialiseUnique(b1, 0, &m_gest, nullptr));
  EXPECT_FALSE(lu.bAListe());
  EXPECT_EQ(lu.clGetTete().wGetType(), 12);
}

TEST_F(TypeElementTest, DescriptionTypeWritesStructuresOnly) {
  CKLCommunClass* pcl = m_gest.vpclCreeStructure();
  ASSERT_NE(pcl, nullptr);
  pcl->SetNom(L"AB");
  CTypeCommun cl(36);
  cl.SetTypeStructure(pcl);
  CVJBufferMark b;
  cl.SerialiseDescriptionType(b, 0, &m_gest);
  EXPECT_EQ(Hex(b.pGetBuffer(), 2), "24 00");
  EXPECT_GT(b.dwGetSize(), 2u);
  CVJBufferMark b2;
  CTypeCommun(16, 20).SerialiseDescriptionType(b2, 0, &m_gest);
  EXPECT_EQ(Hex(b2.pGetBuffer(), b2.dwGetSize()), "10 00");
}

}  // namespace
}  // namespace vj
