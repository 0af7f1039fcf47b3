// The binary reader over damaged data: a length that ends its block before
// the fields the block then holds, a reference whose kind or class does not
// fit the slot it fills, arrays held by dynamic values nested past the
// limit. Each read fails inside the data, never reads past it, never builds
// a value the slot cannot hold.
#include "vm/serialise/CSerialiseBIN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/SerialisationClassesTest.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/values/CKLMemoImage.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeExterne.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

namespace fb = formatbin;
using test::CClasseMembres;
using Octets = std::vector<unsigned char>;

void AjouteU32(Octets& tab, u32 n) {
  for (int i = 0; i < 4; ++i) tab.push_back(static_cast<unsigned char>(n >> (8 * i)));
}
void AjouteU16(Octets& tab, u16 n) {
  tab.push_back(static_cast<unsigned char>(n));
  tab.push_back(static_cast<unsigned char>(n >> 8));
}
void Ajoute(Octets& tab, const Octets& tabSuite) { tab.insert(tab.end(), tabSuite.begin(), tabSuite.end()); }

// A container with no class description around a data block.
Octets tabConteneur(const Octets& tabDonnees) {
  Octets tab = {'T', 'L', 'M', 0};
  AjouteU32(tab, fb::kVERSION);
  AjouteU32(tab, fb::kVERSION2);
  AjouteU32(tab, 0);
  AjouteU32(tab, 0);
  AjouteU32(tab, static_cast<u32>(tabDonnees.size()));
  Ajoute(tab, tabDonnees);
  return tab;
}

// A dynamic value holding an array of one dynamic value, nDegre times,
// around a 32-bit integer 7: the openings from the outside in, the integer,
// the closings (built without recursion, whatever the degree).
Octets tabVariantImbrique(int nDegre) {
  // A level around a value of S bytes takes S + 50.
  constexpr u32 kTAILLE_ENTIER = 22;
  constexpr u32 kTAILLE_NIVEAU = 50;
  Octets tab;
  for (int k = nDegre; k > 0; --k) {
    const u32 nInterieur = kTAILLE_ENTIER + kTAILLE_NIVEAU * static_cast<u32>(k - 1);
    AjouteU32(tab, fb::kVAR1);
    AjouteU32(tab, nInterieur + 38);
    AjouteU16(tab, 108);
    AjouteU32(tab, fb::kBAE1);
    AjouteU32(tab, nInterieur + 24);
    AjouteU16(tab, CTypeCommun::kTYPE_TABLEAU_DYN);
    AjouteU32(tab, fb::kTAB1);
    AjouteU32(tab, nInterieur + 10);
    AjouteU32(tab, 1);  // one dimension of one element
    AjouteU32(tab, 1);
    AjouteU16(tab, 31);
  }
  AjouteU32(tab, fb::kVAR1);
  AjouteU32(tab, 10);
  AjouteU16(tab, 8);
  AjouteU32(tab, 4);
  AjouteU32(tab, 7);
  AjouteU32(tab, fb::kVAR2);
  for (int k = 0; k < nDegre; ++k) {
    AjouteU32(tab, fb::kTAB2);
    AjouteU32(tab, fb::kBAE2);
    AjouteU32(tab, fb::kVAR2);
  }
  return tab;
}

class CSerialiseBINLectureTest : public test::CSerialisationClassesTest {
 protected:
  CSerialiseBINLectureTest() : CSerialisationClassesTest({L"Rouge", L"Vert"}) {}
  // One value of a type read from the start of a data block.
  CSerialiseBIN::EDeserialise eLit(const Octets& tabDonnees, const CTypeCommun& clType, unsigned char* pby) {
    // A copy exactly as long as the container, so that a read past it is seen.
    const Octets tabEcrit = tabConteneur(tabDonnees);
    const Octets tab(tabEcrit);
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    EXPECT_TRUE(cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur));
    STDeserialise st;
    st.pclTypeSource = &clType;
    st.pbyDestination = pby;
    st.pclTypeDestination = &clType;
    st.nTailleDestination = clType.nGetSize();
    return cl.__eDeserialise(st);
  }
  CInstanceClasse* pclNouvelle(CClasseMembres* pclClasse, unsigned char* pbySlot) {
    CInstanceClasse* pcl = pclClasse->pclInitInstance(1, L"", nullptr, &m_clErreur);
    EXPECT_NE(pcl, nullptr);
    CSerialiseInstance::s_ReferenceDirecte(pbySlot, pcl, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
    return pcl;
  }
  static std::size_t nDebutDonnees(const Octets& tab) {
    u32 nClasses = 0;
    std::memcpy(&nClasses, tab.data() + fb::kOFFSET_TAILLE_CLASSES, 4);
    return fb::kTAILLE_ENTETE + nClasses;
  }
  static void SetU32(Octets& tab, std::size_t n, u32 nValeur) { std::memcpy(tab.data() + n, &nValeur, 4); }
};

// Blocks whose length ends before the fields they then hold: the fields
// that follow in the data are never taken for the block's, and a count read
// there never sizes a read or a reservation.
TEST_F(CSerialiseBINLectureTest, ABlockEndingBeforeItsFieldsFailsTheRead) {
  struct STCas {
    const char* pszCas;
    u16 wType;  // 135: the enumeration's type
    Octets tabDonnees;
  };
  const auto Marque = [](u32 n) {
    Octets tab;
    AjouteU32(tab, n);
    return tab;
  };
  const auto Suite = [](Octets tab, std::initializer_list<unsigned char> l) {
    tab.insert(tab.end(), l);
    return tab;
  };
  const std::vector<STCas> tabCas = {
      // L = 2: the kind alone; the name's marker and count lie past it.
      {"image name past its memo", 30, {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 1, 0}},
      // L = 0: the character count, and a name after it, lie past the value.
      {"enumeration text past its value", 135,
       {0, 0, 0, 0, 4, 0, 0, 0, 'V', 0, 0, 0, 'e', 0, 0, 0, 'r', 0, 0, 0, 't', 0, 0, 0}},
      {"enumeration count past its value", 135, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      // L = 2: the type code alone; the byte count lies past the block.
      {"variant string past its block", 31, Suite(Marque(fb::kVAR1), {2, 0, 0, 0, 16, 0, 0, 0x10, 0, 0})},
      {"variant bytes past its block", 31, Suite(Marque(fb::kVAR1), {0, 0, 0, 0, 28, 0, 8, 0, 0, 0})},
      {"variant date past its block", 31, Suite(Marque(fb::kVAR1), {2, 0, 0, 0, 24, 0, 8, 0, 0, 0})},
      {"variant type code past its block", 31, Suite(Marque(fb::kVAR1), {1, 0, 0, 0, 8, 0, 0x56, 0x41, 0x52, 0x32})},
      // L = 0, the header's length H = 13 beyond it, then a count of 2^31 - 1.
      {"associative entries past the block", 62,
       Suite(Marque(fb::kASS1), {0, 0, 0, 0, 13, 0, 0, 0, 8, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 8, 0,
                                 0xFF, 0xFF, 0xFF, 0x7F})},
  };
  CAssociatifCommun clDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  clDescription.SetTypeCle(8);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    const CTypeCommun clType = st.wType == 135 ? clTypeEnumeration() : CTypeCommun(st.wType);
    alignas(16) unsigned char aby[64] = {};
    CAny* pclValeur = st.wType == 31 ? new (aby) CAny() : nullptr;
    CObjetAssociatif* pclAssociatif = nullptr;
    if (st.wType == 62) {
      pclAssociatif = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
      ASSERT_NE(pclAssociatif, nullptr);
      CMemoireKL::s_EcritPointeur(aby, pclAssociatif);
    }
    EXPECT_EQ(eLit(st.tabDonnees, clType, aby), CSerialiseBIN::LECTURE_ECHEC);
    if (st.wType == 30) EXPECT_EQ(CMemoireKL::s_pLitPointeur(aby), nullptr);  // no memo built
    if (pclValeur != nullptr) pclValeur->~CAny();
    if (pclAssociatif != nullptr) {
      EXPECT_EQ(pclAssociatif->nGetNbElement(), 0);
      pclAssociatif->vRelease();
    }
  }
}

// A number stands for one instance: a reference of another kind to it, or
// from a slot declared of a class the instance does not derive from, fails
// the read instead of filling the slot with what it cannot hold.
TEST_F(CSerialiseBINLectureTest, AReferenceThatDoesNotFitItsSlotFailsTheRead) {
  CClasseMembres* pclFeuille = pclClasse(L"Feuille");
  pclFeuille->AjouteMembre(L"x", CTypeCommun(8));
  CClasseMembres* pclStructure = pclClasse(L"Point");
  pclStructure->AjouteMembre(L"y", CTypeCommun(8));
  CClasseMembres* pclNoeud = pclClasse(L"Noeud");
  pclNoeud->AjouteMembreClasse(L"Suivant", 37, pclNoeud);
  pclNoeud->AjouteMembreClasse(L"Feuille", 37, pclFeuille);
  pclNoeud->AjouteMembreClasse(L"Point", CTypeCommun::kTYPE_STRUCTURE_DYN, pclStructure);
  // A root whose Suivant is another node, Feuille and Point null.
  alignas(8) unsigned char abySlot[32] = {};
  CInstanceClasse* pclA = pclNouvelle(pclNoeud, abySlot);
  alignas(8) unsigned char abyB[32] = {};
  CInstanceClasse* pclB = pclNouvelle(pclNoeud, abyB);
  CSerialiseInstance::s_ReferenceDirecte(pclNoeud->pbyMembre(pclA->pbyGetMembres(), 0), pclB, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(abyB, 37, nullptr, nullptr);
  const Octets tab = tabEcrit(pclNoeud, abySlot);
  ASSERT_FALSE(tab.empty());
  // Record 0: "CLA1", class, Suivant = 1, Feuille, Point.
  const std::size_t nSuivant = nDebutDonnees(tab) + 8;
  u32 n = 0;
  std::memcpy(&n, tab.data() + nSuivant, 4);
  ASSERT_EQ(n, 1u);

  struct STCas {
    const char* pszCas;
    std::size_t nMembre;  // the member that refers to node 1 as well
    bool bLu;
  };
  const STCas tabCas[] = {
      {"the written stream", 0, true},
      {"a leaf slot refers to the node", 1, false},
      {"a structure slot refers to the node", 2, false},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    Octets tabLu = tab;
    SetU32(tabLu, nSuivant + 4 * st.nMembre, 1);
    alignas(8) unsigned char abyLu[32] = {};
    CInstanceClasse* pclLue = pclNouvelle(pclNoeud, abyLu);
    EXPECT_EQ(bLit(pclNoeud, abyLu, tabLu), st.bLu);
    unsigned char* pby = pclLue->pbyGetMembres();
    if (st.bLu) {
      EXPECT_NE(CMemoireKL::s_pLitPointeur(pclNoeud->pbyMembre(pby, 0)), nullptr);
    }
    // Whatever was read, the leaf and the structure slots hold nothing.
    EXPECT_EQ(CMemoireKL::s_pLitPointeur(pclNoeud->pbyMembre(pby, 1)), nullptr);
    EXPECT_EQ(CMemoireKL::s_pLitPointeur(pclNoeud->pbyMembre(pby, 2)), nullptr);
    CSerialiseInstance::s_VideReference(abyLu, 37, nullptr, nullptr);
  }
  CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
}

// Arrays held by dynamic values nest at most kPROFONDEUR_MAX deep when
// read: one level more fails the read, whatever the stream's length.
TEST_F(CSerialiseBINLectureTest, ArraysInDynamicValuesNestUpToTheLimit) {
  struct STCas {
    int nDegre;
    CSerialiseBIN::EDeserialise e;
  };
  const STCas tabCas[] = {
      {0, CSerialiseBIN::LECTURE_FAITE},
      {3, CSerialiseBIN::LECTURE_FAITE},
      {fb::kPROFONDEUR_MAX, CSerialiseBIN::LECTURE_FAITE},
      {fb::kPROFONDEUR_MAX + 1, CSerialiseBIN::LECTURE_ECHEC},
      {100000, CSerialiseBIN::LECTURE_ECHEC},
  };
  const CTypeCommun clType(31);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.nDegre);
    CAny clValeur;
    EXPECT_EQ(eLit(tabVariantImbrique(st.nDegre), clType, reinterpret_cast<unsigned char*>(&clValeur)), st.e);
    if (st.e != CSerialiseBIN::LECTURE_FAITE) continue;
    // Down the arrays to the integer.
    CAny* pcl = &clValeur;
    for (int i = 0; i < st.nDegre; ++i) {
      ASSERT_EQ(pcl->nGetTypeCode(), 108);
      IObjetBase* pi = *static_cast<IObjetBase* const*>(pcl->pGetValeur());
      ASSERT_NE(pi, nullptr);
      CObjetTableau* pclTableau = pi->vpclGetCObjetTableau();
      ASSERT_NE(pclTableau, nullptr);
      ASSERT_EQ(pclTableau->nGetNbElement(), 1);
      pcl = reinterpret_cast<CAny*>(pclTableau->pbyGetStockage());
    }
    int n = 0;
    EXPECT_EQ(pcl->nGetINT(&n), 0);
    EXPECT_EQ(n, 7);
  }
}

// The walker's reads into memory let go of before the instances are built
// (a key, a property's value): an instance built already fills it at once,
// one not built yet refuses to wait there.
class CLecteurTemporaire : public CSerialiseBIN {
 public:
  CLecteurTemporaire() : CSerialiseBIN(0x40000000, nullptr, nullptr) {}
  CSerialiseInstance* pclReference(unsigned char* pby, STAdresseInstance::ETypeAdresse e, u32 nNumero,
                                   bool bTemporaire) {
    if (!bTemporaire) {
      return pclDeserialiseInstanceDynamique(pby, e, nNumero, CSerialiseInstance::INSTANCE_CLASSE, nullptr, nullptr);
    }
    const CLectureTemporaire cl(*this);
    return pclDeserialiseInstanceDynamique(pby, e, nNumero, CSerialiseInstance::INSTANCE_CLASSE, nullptr, nullptr);
  }
};

TEST_F(CSerialiseBINLectureTest, ATemporaryReadTakesOnlyBuiltInstances) {
  CClasseMembres* pclNoeud = pclClasse(L"Noeud");
  pclNoeud->AjouteMembre(L"n", CTypeCommun(8));
  struct STCas {
    const char* pszCas;
    STAdresseInstance::ETypeAdresse e;
    bool bTemporaire;
    bool bConstruite;  // the instance is built before the reference
    bool bAdmise;
  };
  const STCas tabCas[] = {
      {"a slot, not built", STAdresseInstance::ADRESSE_REFERENCE, false, false, true},
      {"a value, not built", STAdresseInstance::ADRESSE_ANY, false, false, true},
      {"a temporary slot, not built", STAdresseInstance::ADRESSE_REFERENCE, true, false, false},
      {"a temporary value, not built", STAdresseInstance::ADRESSE_ANY, true, false, false},
      {"a temporary slot, built", STAdresseInstance::ADRESSE_REFERENCE, true, true, true},
      {"a temporary value, built", STAdresseInstance::ADRESSE_ANY, true, true, true},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    CLecteurTemporaire cl;
    if (st.bConstruite) {
      CSerialiseInstance* pcl = cl.pclReference(nullptr, STAdresseInstance::ADRESSE_CREE, 1, false);
      ASSERT_NE(pcl, nullptr);
      ASSERT_TRUE(pcl->bAlloueInstanceClasse(pclNoeud, nullptr, &m_clErreur));
    }
    alignas(16) unsigned char aby[64] = {};
    CAny* pclValeur = st.e == STAdresseInstance::ADRESSE_ANY ? new (aby) CAny() : nullptr;
    CSerialiseInstance* pcl = cl.pclReference(aby, st.e, 1, st.bTemporaire);
    EXPECT_EQ(pcl != nullptr, st.bAdmise);
    if (pclValeur != nullptr) pclValeur->~CAny();
    if (st.e == STAdresseInstance::ADRESSE_REFERENCE) CSerialiseInstance::s_VideReference(aby, 37, nullptr, nullptr);
    EXPECT_TRUE(cl.bTermine());
  }
}

// An associative array whose values hold structures read later, from their
// records (a fixed array of one structure): its entries stay where the
// records wait for them even when the table grows past the room prepared
// for the stream's count (64 MiB of entries).
TEST_F(CSerialiseBINLectureTest, AssociativeValuesWaitingForTheirRecordsKeepTheirPlace) {
  constexpr int kNOMBRE = 100;  // entries of a mebibyte: more than the room prepared holds
  CClasseMembres* pclPetite = pclClasse(L"Grand");
  pclPetite->AjouteMembre(L"n", CTypeCommun(8));
  CClasseMembres* pclGrande = pclClasse(L"Grand");
  pclGrande->AjouteMembre(L"n", CTypeCommun(8));
  pclGrande->AjouteMembre(L"gros", CTypeCommun(22, 1u << 20));
  const auto Tableau = [&](CClasseMembres* pcl) {
    CTypeCommun clType(36);
    clType.SetTypeStructure(pcl);
    CAssociatifCommun clDescription;
    clDescription.SetTypeElement(clType);
    clDescription.SetTypeCle(8);
    return CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
  };
  const auto Cle = [](i32 i) {
    CAny clCle;
    clCle.__SetType(8);
    clCle.pclGetKind()->SetValue(&i);
    clCle.SetFlags(0);
    return clCle;
  };
  // Written with the small structure: key i, n = 10 i.
  CObjetAssociatif* pclEcrit = Tableau(pclPetite);
  ASSERT_NE(pclEcrit, nullptr);
  for (i32 i = 0; i < kNOMBRE; ++i) {
    unsigned char* pby = pclEcrit->pbyInsereElement(Cle(i), nullptr, &m_clErreur);
    ASSERT_NE(pby, nullptr);
    const i32 n = 10 * i;
    std::memcpy(pclPetite->pbyMembre(pby, 0), &n, 4);
  }
  alignas(8) unsigned char abySlot[8];
  CMemoireKL::s_EcritPointeur(abySlot, pclEcrit);
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(62), abySlot, nullptr, nullptr, 0);
  Octets tab;
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bSerialise(pclVariable));
    CVJBuffer clSortie;
    cl.__Recupere(clSortie);
    tab.assign(clSortie.pGetBuffer(), clSortie.pGetBuffer() + clSortie.dwGetSize());
    EXPECT_TRUE(cl.bTermine());
  }
  pclVariable->vRelease();
  pclEcrit->vRelease();
  // Read into the large one: each value's n from its record.
  CObjetAssociatif* pclLu = Tableau(pclGrande);
  ASSERT_NE(pclLu, nullptr);
  CMemoireKL::s_EcritPointeur(abySlot, pclLu);
  pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(62), abySlot, nullptr, nullptr, 0);
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur));
    ASSERT_TRUE(cl.bDeserialise(pclVariable));
  }
  ASSERT_EQ(pclLu->nGetNbElement(), kNOMBRE);
  EXPECT_GT(pclLu->nGetCapaciteTable(), 96);  // the table grew while it was read
  std::vector<bool> tabVu(kNOMBRE, false);
  int nCurseur = 0, nCourant = -1;
  unsigned char* pby = nullptr;
  for (int nMode = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
       nMode = CObjetAssociatif::kPARCOURS_CROISSANT) {
    ASSERT_TRUE(pclLu->bParcoursElement(nMode, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, nullptr));
    if (pby == nullptr) break;
    int nCle = -1;
    ASSERT_EQ(pclLu->pclGetCleOrigine(nCourant)->nGetINT(&nCle), 0);
    ASSERT_TRUE(nCle >= 0 && nCle < kNOMBRE);
    tabVu[static_cast<std::size_t>(nCle)] = true;
    i32 n = 0;
    std::memcpy(&n, pclGrande->pbyMembre(pby, 0), 4);
    EXPECT_EQ(n, 10 * nCle);
  }
  EXPECT_EQ(std::count(tabVu.begin(), tabVu.end(), true), kNOMBRE);
  pclVariable->vRelease();
  pclLu->vRelease();
}

}  // namespace
}  // namespace vj
