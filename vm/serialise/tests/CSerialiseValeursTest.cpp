// Values the binary and XML formats carry beyond numbers and texts: an
// enumeration by its value's name (u32 L, u32 n, n wide characters), an
// image memo by its name or data, and dynamic values holding a decimal, a
// class instance shared with a member (read back as the same instance), or
// an array.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeClasseDINO.h"
#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/Octets.h"
#include "tests/support/SerialisationClassesTest.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/values/CDecimal.h"
#include "util/values/CKLMemoImage.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeExterne.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Builds enumerations, image memos, dynamic values and component objects in memory, serialises
// them, compares the bytes or text with literals, and reads the binary form back into a second
// destination. Tests on class instances go through tabEcrit and bLit, while the memo and decimal
// tests drive CSerialiseBIN themselves: __bSerialise, __Recupere, bRenseigne on a second
// serialiser, then __eDeserialise. XML is checked in the writing direction only. Instances are
// held by raw 32-byte slots: a slot takes a reference, the creation reference is given up, and
// s_VideReference must empty the slot before the test ends.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

namespace fb = formatbin;
using test::CClasseMembres;

class CSerialiseValeursTest : public test::CSerialisationClassesTest {
 protected:
  // The three names become the values of the enumeration that the base fixture builds, so the
  // tests below can assign Vert and Bleu by name.
  CSerialiseValeursTest() : CSerialisationClassesTest({L"Rouge", L"Vert", L"Bleu"}) {}
  // Returns the bytes after the class descriptions: the size of that section is read from the
  // header, then header and section are skipped together. The input must hold at least a whole
  // header, which is why callers first assert that tabEcrit returned something.
  static std::vector<unsigned char> tabDonnees(const std::vector<unsigned char>& tab) {
    u32 nClasses = 0;
    std::memcpy(&nClasses, tab.data() + fb::kOFFSET_TAILLE_CLASSES, 4);
    return std::vector<unsigned char>(tab.begin() + fb::kTAILLE_ENTETE + nClasses, tab.end());
  }
};

TEST_F(CSerialiseValeursTest, AnEnumerationIsWrittenByNameAndReadBack) {
  const CTypeCommun clType = clTypeEnumeration();
  CClasseMembres* pclFeu = pclClasse(L"Feu");
  pclFeu->AjouteMembre(L"c", clType);
  CInstanceClasse* pcl = pclFeu->pclInitInstance(1, L"", nullptr, &m_clErreur);
  // The member is set through the enumeration by value name, so the test never depends on how a
  // value is represented inside the member.
  ASSERT_TRUE(m_pclEnumeration->bAffecteChaineGenerique(pclFeu->pbyMembre(pcl->pbyGetMembres(), 0), L"Vert", 0,
                                                        &m_clErreur));
  alignas(8) unsigned char abySlot[32] = {};
  // The slot takes its reference before the creation reference is given up on the next line. In
  // the opposite order the instance could lose its last reference before the slot held it.
  CSerialiseInstance::s_ReferenceDirecte(abySlot, pcl, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  const std::vector<unsigned char> tab = tabEcrit(pclFeu, abySlot);
  ASSERT_FALSE(tab.empty());
  // "CLA1", 0, L = 4 + 4 x 4, n = 4, "Vert" as 4-byte characters, "CLA2".
  const std::vector<unsigned char> tabD = tabDonnees(tab);
  EXPECT_EQ(test::Hex(tabD.data(), tabD.size()),
            "43 4C 41 31 00 00 00 00 14 00 00 00 04 00 00 00 56 00 00 00 65 00 00 00 72 00 00 00 74 00 00 00 "
            "43 4C 41 32");
  // Read into an instance holding another value.
  CInstanceClasse* pclLue = pclFeu->pclInitInstance(1, L"", nullptr, &m_clErreur);
  // The address is taken before the read and used after it, so the final check also relies on bLit
  // filling this very instance rather than putting another one in the slot.
  unsigned char* pbyLu = pclFeu->pbyMembre(pclLue->pbyGetMembres(), 0);
  // Bleu differs from the Vert in the bytes, so finding Vert afterwards proves that the read
  // changed the member.
  ASSERT_TRUE(m_pclEnumeration->bAffecteChaineGenerique(pbyLu, L"Bleu", 0, &m_clErreur));
  alignas(8) unsigned char abyLu[32] = {};
  CSerialiseInstance::s_ReferenceDirecte(abyLu, pclLue, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  ASSERT_TRUE(bLit(pclFeu, abyLu, tab));
  CXYString<wchar_t> s;
  CEnumerationExecCommun::s_ConstruitChaine(pbyLu, s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"Vert");

  // In XML: the name as a string element, with no line end after it.
  CSerialiseXML clXML(0, nullptr, nullptr, &m_clErreur);
  clXML.InitGeneration();
  // The length before the two elements is kept so that substr(n) leaves out whatever
  // InitGeneration wrote.
  const std::size_t n = clXML.sGetTexte().size();
  // The element is written twice because a single one could not show what follows it: the second
  // tab comes straight after the first closing tag.
  ASSERT_TRUE(clXML.__bSerialiseBalise("c", pbyLu, clType, 1, clType.nGetSize(), 0));
  ASSERT_TRUE(clXML.__bSerialiseBalise("c", pbyLu, clType, 1, clType.nGetSize(), 0));
  EXPECT_EQ(clXML.sGetTexte().substr(n), "\t<c>Vert</c>\t<c>Vert</c>");
  CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(abyLu, 37, nullptr, nullptr);
}

TEST_F(CSerialiseValeursTest, AnImageMemoCarriesItsNameOrItsData) {
  CTypeCommun clType(30);
  // One pass gives the memo a name only, the other gives it data only, so each of the two
  // encodings is met alone.
  for (bool bNom : {true, false}) {
    auto* pclMemo = new CKLMemoImage();
    // The test holds its own reference until the end of the pass. The slot aby only carries the
    // raw pointer and is used again for the XML part, so the release has to come last.
    pclMemo->dwAddRef();
    if (bNom) {
      pclMemo->SetNomImage(L"a.png");
    } else {
      // The explicit length 3 leaves out the zero that ends the literal.
      pclMemo->SetBinData(CKLBIN(reinterpret_cast<const unsigned char*>("\x01\x02\x03"), 3));
    }
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    alignas(8) unsigned char aby[8] = {};
    CMemoireKL::s_EcritPointeur(aby, pclMemo);
    ASSERT_TRUE(cl.__bSerialise(aby, clType, 1, 8));
    const CVJBuffer& clDonnees = cl.clGetDonnees();
    const std::string s = test::Hex(clDonnees.pGetBuffer(), clDonnees.dwGetSize());
    // For the name, L is 0x14 = 20: 2 bytes of u16, 4 of marker, 4 of character count and 5 x 2 of
    // UTF-16 text.
    if (bNom) {
      // L, u16 0, marker, 5, "a.png" in UTF-16.
      EXPECT_EQ(s, "14 00 00 00 00 00 00 00 00 80 05 00 00 00 61 00 2E 00 70 00 6E 00 67 00");
    } else {
      // L is 5 here: the u16, now 2, takes two bytes and the data takes three. No count precedes
      // the data, so its size follows from L: 5 - 2 = 3.
      EXPECT_EQ(s, "05 00 00 00 02 00 01 02 03");
    }
    // Read back into a fresh memo value.
    CSerialiseBIN clLu(0, nullptr, &m_clErreur);
    CVJBuffer clConteneur;
    cl.__Recupere(clConteneur);
    ASSERT_TRUE(clLu.bRenseigne(clConteneur.pGetBuffer(), static_cast<unsigned long>(clConteneur.dwGetSize()),
                                &m_clErreur));
    alignas(8) unsigned char abyLu[8] = {};
    // Source and destination share one type, so the value is read without a change of type. The
    // destination size 8 is that of the pointer slot, not of the memo.
    STDeserialise st;
    st.pclTypeSource = &clType;
    st.pbyDestination = abyLu;
    st.pclTypeDestination = &clType;
    st.nTailleDestination = 8;
    ASSERT_EQ(clLu.__eDeserialise(st), CSerialiseBIN::LECTURE_FAITE);
    auto* pclLu = static_cast<CKLMemoImage*>(CMemoireKL::s_pLitPointeur(abyLu));
    ASSERT_NE(pclLu, nullptr);
    if (bNom) {
      EXPECT_STREQ(pclLu->pszGetNomImage(), L"a.png");
    } else {
      EXPECT_EQ(pclLu->clGetBinData().nGetTaille(), 3);
    }
    // The slot started as zeros, so the memo found in it was put there by the read, and its
    // reference is given back here.
    pclLu->dwRelease();

    // In XML: the image name, else only the line end.
    CSerialiseXML clXML(0, nullptr, nullptr, &m_clErreur);
    // InitGeneration is not called in this pass, and the comparison still starts from the length
    // found before the element.
    const std::size_t n = clXML.sGetTexte().size();
    ASSERT_TRUE(clXML.__bSerialiseBalise("m", aby, clType, 1, 8, 0));
    EXPECT_EQ(clXML.sGetTexte().substr(n), bNom ? "<m>a.png</m>\r\n" : "\r\n");
    pclMemo->dwRelease();
  }
}

TEST_F(CSerialiseValeursTest, ADynamicValueHoldingASharedInstanceReadsBackAsTheSameInstance) {
  CClasseMembres* pclPoint = pclClasse(L"Point");
  pclPoint->AjouteMembre(L"x", CTypeCommun(8));
  CClasseMembres* pclBoite = pclClasse(L"Boite");
  // p is a reference to a Point (type 37) and v a dynamic value (type 31), two different ways of
  // holding the same instance.
  pclBoite->AjouteMembreClasse(L"p", 37, pclPoint);
  pclBoite->AjouteMembre(L"v", CTypeCommun(31));
  CInstanceClasse* pclB = pclBoite->pclInitInstance(1, L"", nullptr, &m_clErreur);
  CInstanceClasse* pclP = pclPoint->pclInitInstance(1, L"", nullptr, &m_clErreur);
  const i32 nX = 42;
  std::memcpy(pclP->pbyGetMembres(), &nX, 4);
  unsigned char* pby = pclB->pbyGetMembres();
  // p and v hold the same Point.
  CSerialiseInstance::s_ReferenceDirecte(pclBoite->pbyMembre(pby, 0), pclP, nullptr, nullptr);
  CSerialiseInstance::s_SetAnyInstance(*reinterpret_cast<CAny*>(pclBoite->pbyMembre(pby, 1)), pclP);
  // From here p and v alone keep the Point alive, as the slot alone keeps the box once its own
  // creation reference is released below.
  CKLClass::s_bLibereInstance(pclP, 0, nullptr);
  alignas(8) unsigned char abySlot[32] = {};
  CSerialiseInstance::s_ReferenceDirecte(abySlot, pclB, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclB, 0, nullptr);

  const std::vector<unsigned char> tab = tabEcrit(pclBoite, abySlot);
  ASSERT_FALSE(tab.empty());
  // The variant of v: "VAR1", L, type 108, "BAE1", B, 37, the instance's
  // number (1, the one p holds), "BAE2", "VAR2".
  const std::string sD = test::Hex(tabDonnees(tab).data(), tabDonnees(tab).size());
  // L is 0x14 = 20: type 2, "BAE1" 4, B 4, the block's content 6 and "BAE2" 4, with "VAR2" left
  // out. B is 6: 2 for the 37 and 4 for the instance number. Since only a number is stored, the
  // Point's x is not repeated here.
  EXPECT_NE(sD.find("56 41 52 31 14 00 00 00 6C 00 42 41 45 31 06 00 00 00 25 00 01 00 00 00 42 41 45 32 56 41 52 32"),
            std::string::npos)
      << sD;

  CInstanceClasse* pclLue = pclBoite->pclInitInstance(1, L"", nullptr, &m_clErreur);
  alignas(8) unsigned char abyLu[32] = {};
  CSerialiseInstance::s_ReferenceDirecte(abyLu, pclLue, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  ASSERT_TRUE(bLit(pclBoite, abyLu, tab));
  unsigned char* pbyLu = pclLue->pbyGetMembres();
  // The Point must be one the reader created: its address is compared with the instance inside v
  // further down, and x = 42 shows that its content came along.
  auto* pclPLu = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pclBoite->pbyMembre(pbyLu, 0)));
  ASSERT_NE(pclPLu, nullptr);
  i32 nLu = 0;
  std::memcpy(&nLu, pclPLu->pbyGetMembres(), 4);
  EXPECT_EQ(nLu, 42);
  // v holds the same new instance.
  const auto* pclV = reinterpret_cast<const CAny*>(pclBoite->pbyMembre(pbyLu, 1));
  ASSERT_EQ(pclV->nGetType(), 108);
  void* p = nullptr;
  // nFillBuffer hands out the object held by the CAny. The reference that comes with it is
  // returned by vRelease below, once the instance has been compared.
  ASSERT_EQ(pclV->pclGetKind()->nFillBuffer(&p), 0);
  CObjetClasse* pclObjet = static_cast<IObjetBase*>(p)->vpclGetCObjetClasse();
  ASSERT_NE(pclObjet, nullptr);
  // Addresses are compared, not contents: an equal copy of the Point would pass a check on x but
  // would break the sharing.
  EXPECT_EQ(pclObjet->clGetInstance().pclGetInstance(), pclPLu);
  pclObjet->vRelease();
  CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(abyLu, 37, nullptr, nullptr);
}

// Decimals of dynamic values come from the machine's value factory.
class CSerialiseDecimalAnyTest : public test::CTestMachineCalcul {};

TEST_F(CSerialiseDecimalAnyTest, ADynamicValueHoldingADecimalKeepsItsDigits) {
  CDecimal clDecimal(CDecimal::kPRECISION_MAX, 0);
  ASSERT_EQ(clDecimal.nSetChaineDec(L"12.5"), 0);
  unsigned char abyPSB[18];
  clDecimal.GetPSB(abyPSB);
  CAny clValeur;
  ASSERT_EQ(clValeur.__SetType(13), 0);
  // The decimal enters the CAny as its 18-byte PSB form, so the type has to be set first for
  // pclGetKind to give a holder of decimals.
  clValeur.pclGetKind()->SetValue(abyPSB, sizeof abyPSB);
  clValeur.SetFlags(0);
  const CTypeCommun clType(31);
  CXError clErreur(&gstMyModuleInfo0);
  CSerialiseBIN cl(0, nullptr, &clErreur);
  ASSERT_TRUE(cl.__bSerialise(reinterpret_cast<const unsigned char*>(&clValeur), clType, 1, sizeof(CAny)));
  // "VAR1", L, 13, precision 3, scale 1, the memory of 125, "VAR2".
  const CVJBuffer& clDonnees = cl.clGetDonnees();
  const std::string s = test::Hex(clDonnees.pGetBuffer(), clDonnees.dwGetSize());
  // Hex prints three characters per byte, so byte k starts at 3k and four bytes take 11
  // characters. Offset 24 on the next line is byte 8, just after the 4-byte tag and the 4-byte L.
  EXPECT_EQ(s.substr(0, 11), "56 41 52 31") << s;
  EXPECT_EQ(s.substr(24, 11), "0D 00 03 01") << s;
  CVJBuffer clConteneur;
  cl.__Recupere(clConteneur);
  CSerialiseBIN clLu(0, nullptr, &clErreur);
  ASSERT_TRUE(clLu.bRenseigne(clConteneur.pGetBuffer(), static_cast<unsigned long>(clConteneur.dwGetSize()), &clErreur));
  CAny clLue;
  STDeserialise st;
  st.pclTypeSource = &clType;
  st.pbyDestination = reinterpret_cast<unsigned char*>(&clLue);
  st.pclTypeDestination = &clType;
  st.nTailleDestination = sizeof(CAny);
  ASSERT_EQ(clLu.__eDeserialise(st), CSerialiseBIN::LECTURE_FAITE);
  // Only the low byte of the type is compared; bits above it do not matter to this check.
  ASSERT_EQ(clLue.nGetType() & 0xFF, 13);
  unsigned char abyLu[18] = {};
  clLue.pclGetKind()->nFillDataBuffer(abyLu);
  CDecimal clRelu(CDecimal::kPRECISION_MAX, 0);
  clRelu.SetPSB(abyLu);
  // The comparison is by value, through nCompare, after a second passage through the PSB form.
  EXPECT_EQ(clRelu.nCompare(&clDecimal), 0);

  // In XML: its fixed-point text, typed in the normal form.
  CSerialiseXML clXML(0, nullptr, nullptr, &clErreur);
  ASSERT_TRUE(clXML.__bSerialiseBalise("d", reinterpret_cast<const unsigned char*>(&clValeur), clType, 1, 0, 0));
  EXPECT_EQ(clXML.sGetTexte(), "<d type=\"tlm:decimal\">12.5</d>\r\n");
}

TEST_F(CSerialiseValeursTest, AComponentObjectThatWritesItselfIsReadInPlaceAndTheReaderKeepsItsPlace) {
  CGestComposante clRegistre;
  ASSERT_TRUE(clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
  CClasseDINOExec* pclBoite = clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
  ASSERT_NE(pclBoite, nullptr);
  CTypeCommun clTypeObjet(111);
  clTypeObjet.SetTypeStructure(pclBoite);
  // o: an object that writes itself; n: none; k after both.
  CClasseMembres* pcl = pclClasse(L"Porte");
  pcl->AjouteMembre(L"o", clTypeObjet);
  pcl->AjouteMembre(L"n", clTypeObjet);
  pcl->AjouteMembre(L"k", CTypeCommun(8));
  // The wrappers made below point at these two stack objects, so both slots must be emptied before
  // the function returns.
  test::CFakeObjetComposanteDINO clEcrit(nullptr), clLu(nullptr);
  for (test::CFakeObjetComposanteDINO* p : {&clEcrit, &clLu}) {
    p->m_eFormatPropre = ISerialiseObjetComposante::FORMAT_BINAIRE;
  }
  clEcrit.m_sOctets = "abc";
  // Builds an instance whose member o wraps the given component object and leaves n and k as
  // initialised. The returned pointer is borrowed: only the slot keeps the instance alive.
  const auto Instance = [&](test::CFakeObjetComposanteDINO& clComposante, unsigned char* pbySlot) {
    CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
    CMemoireKL::s_EcritPointeur(pcl->pbyMembre(pclInstance->pbyGetMembres(), 0),
                                CObjetDINO::s_pclAlloue(pclBoite, static_cast<IObjetComposante*>(&clComposante)));
    CSerialiseInstance::s_ReferenceDirecte(pbySlot, pclInstance, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
    return pclInstance;
  };
  alignas(8) unsigned char abySlot[32] = {};
  CInstanceClasse* pclEcrite = Instance(clEcrit, abySlot);
  const i32 nK = 7;
  std::memcpy(pcl->pbyMembre(pclEcrite->pbyGetMembres(), 2), &nK, 4);
  const std::vector<unsigned char> tab = tabEcrit(pcl, abySlot);
  ASSERT_FALSE(tab.empty());
  // o: FE FF FF FF, "D102", L = 24 + 3, the two headers, "abc"; n:
  // FF FF FF FF; k: 7.
  const std::string sD = test::Hex(tabDonnees(tab).data(), tabDonnees(tab).size());
  // L is 0x1B = 27: two headers of three 4-byte numbers (12, 1, 1) and the three bytes of "abc".
  // The absent object n takes four bytes and has no block.
  EXPECT_NE(sD.find("FE FF FF FF 44 31 30 32 1B 00 00 00 0C 00 00 00 01 00 00 00 01 00 00 00 0C 00 00 00 01 00 00 00 "
                    "01 00 00 00 61 62 63 FF FF FF FF 07 00 00 00"),
            std::string::npos)
      << sD;
  // Read into an instance whose o holds an object of its own: that object
  // reads its block, and the members after it are found.
  alignas(8) unsigned char abyLu[32] = {};
  CInstanceClasse* pclLue = Instance(clLu, abyLu);
  // The reader must pass exactly the 27 bytes of o's block and the 4 bytes of n to reach k, so k =
  // 7 below proves that its position stayed right.
  ASSERT_TRUE(bLit(pcl, abyLu, tab)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(clLu.m_sLu, "abc");
  EXPECT_NE(CMemoireKL::s_pLitPointeur(pcl->pbyMembre(pclLue->pbyGetMembres(), 0)), nullptr);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pcl->pbyMembre(pclLue->pbyGetMembres(), 1)), nullptr);
  i32 nLu = 0;
  std::memcpy(&nLu, pcl->pbyMembre(pclLue->pbyGetMembres(), 2), 4);
  EXPECT_EQ(nLu, 7);
  CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(abyLu, 37, nullptr, nullptr);
}

}  // namespace
}  // namespace vj
