// The JSON format: the shapes it writes (objects of members with the bases'
// first, points, arrays of one dimension, variants as their values, null
// references), its refusals (a second reference to an instance, two
// dimensions, kinds JSON does not carry), and the reading back into
// structures, class instances and arrays, with conversions between the
// component's kinds and the members' types.
#include "vm/serialise/CSerialiseJSON.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/IGenerateurJSON.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ShopComposanteXML.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseMembres;

i32 nLit(const unsigned char* p) {
  i32 n;
  std::memcpy(&n, p, 4);
  return n;
}
void SetEntier(unsigned char* p, i32 n) { std::memcpy(p, &n, 4); }

class CSerialiseJSONTest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    for (CClasseMembres* pcl : m_tabClasses) pcl->Termine();
    for (CClasseMembres* pcl : m_tabClasses) pcl->Release();
    test::CTestMachineCalcul::TearDown();
  }
  CClasseMembres* pclClasse(const wchar_t* pszNom) {
    auto* pcl = new CClasseMembres(pszNom);
    pcl->AddRef();
    m_tabClasses.push_back(pcl);
    return pcl;
  }
  struct STSlot {
    alignas(8) unsigned char aby[32] = {};
  };
  // A new instance of the class designated by the slot (the slot holds it).
  void Nouvelle(CClasseMembres* pcl, STSlot& st) {
    CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
    ASSERT_NE(pclInstance, nullptr);
    CSerialiseInstance::s_ReferenceDirecte(st.aby, pclInstance, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  }
  // The JSON of the value of a variable of that type over that memory;
  // "ECHEC" when the writing fails.
  std::string sEcrit(const CTypeCommun& clType, unsigned char* pby) {
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pby, nullptr, nullptr, 0);
    CSerialiseJSON cl(0x400, nullptr, &m_clErreur);
    EXPECT_TRUE(cl.bInit(&m_clErreur));
    const bool b = cl.bSerialise(pclVariable);
    std::string s = "ECHEC";
    if (b) {
      const CXYString<char> sDocument = cl.piGetGenerateur()->sGetDocument();
      s.assign(sDocument.pszGet(), static_cast<std::size_t>(sDocument.nGetLongueur()));
    }
    cl.bTermine();
    pclVariable->vRelease();
    return s;
  }
  // Reads a JSON text into the value of a variable of that type.
  bool bLit(const std::string& sTexte, const CTypeCommun& clType, unsigned char* pby) {
    CXYString<char> s(sTexte.c_str(), static_cast<int>(sTexte.size()));
    CVariable* pclSource = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&s),
                                                       nullptr, nullptr, 0);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pby, nullptr, nullptr, 0);
    CSerialiseJSON cl(0x400 | 0x40000000, nullptr, &m_clErreur);
    const bool b = cl.vbRenseigne(pclSource, nullptr, &m_clErreur) && cl.bDeserialise(pclVariable);
    pclVariable->vRelease();
    pclSource->vRelease();
    return b;
  }
  CTypeCommun clTypeClasse(CClasseMembres* pcl, u16 w = 37) {
    CTypeCommun cl(w);
    cl.SetTypeStructure(pcl);
    return cl;
  }

  test::CShopComposanteXML m_clShop;
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  std::vector<CClasseMembres*> m_tabClasses;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CSerialiseJSONTest, AnInstanceIsOneObjectWithItsBasesMembersFirstAndItsPoint) {
  CClasseMembres* pclBase = pclClasse(L"Base");
  pclBase->AjouteMembre(L"b", CTypeCommun(8));
  CClasseMembres* pcl = pclClasse(L"Derived");
  pcl->AjouteBase(pclBase);
  pcl->AjouteMembre(L"n", CTypeCommun(8));
  pcl->AjouteMembre(L"p", CTypeCommun(150));
  pcl->AjouteMembre(L"v", CTypeCommun(31));
  CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
  ASSERT_NE(pclInstance, nullptr);
  unsigned char* pby = pclInstance->pbyGetMembres();
  SetEntier(pby, 5);  // the base part lies first
  SetEntier(pcl->pbyMembre(pby, 0), 7);
  SetEntier(pcl->pbyMembre(pby, 1), -1);
  SetEntier(pcl->pbyMembre(pby, 1) + 4, 2);
  STSlot st;
  CSerialiseInstance::s_ReferenceDirecte(st.aby, pclInstance, nullptr, nullptr);
  // An empty variant member is written as null.
  EXPECT_EQ(sEcrit(clTypeClasse(pcl), st.aby), R"({"b":5,"n":7,"p":{"x":-1,"y":2},"v":null})")
      << m_clErreur.pszGetUserMessage() << m_clErreur.nGetUserErrorCode();

  // Read back into a new instance: the point's fields, the base's member
  // found among the object's members, unknown members ignored.
  STSlot stLu;
  Nouvelle(pcl, stLu);
  ASSERT_TRUE(bLit(R"({"zz":1,"n":"42","b":3,"p":{"y":9,"x":8}})", clTypeClasse(pcl), stLu.aby));
  auto* pclLu = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(stLu.aby));
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(nLit(pclLu->pbyGetMembres()), 3);
  EXPECT_EQ(nLit(pcl->pbyMembre(pclLu->pbyGetMembres(), 0)), 42);
  EXPECT_EQ(nLit(pcl->pbyMembre(pclLu->pbyGetMembres(), 1)), 8);
  EXPECT_EQ(nLit(pcl->pbyMembre(pclLu->pbyGetMembres(), 1) + 4), 9);

  // A point whose x is no number: 2612, with the member named in front.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit(R"({"p":{"x":"abc","y":1}})", clTypeClasse(pcl), stLu.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_TYPE);
  // A variant member cannot be read: 2612.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit(R"({"v":1})", clTypeClasse(pcl), stLu.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_TYPE);
  // An array where the integer member's value should be: 2613, the member
  // named in front.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit(R"({"n":[1]})", clTypeClasse(pcl), stLu.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_PAS_VALEUR);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"<n>"), std::wstring::npos)
      << m_clErreur.pszGetUserMessage();
  CSerialiseInstance::s_VideReference(stLu.aby, 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
}

TEST_F(CSerialiseJSONTest, AnInstanceMetTwiceFailsAndANullReferenceIsNull) {
  CClasseMembres* pclNoeud = pclClasse(L"Noeud");
  pclNoeud->AjouteMembreClasse(L"a", 37, pclNoeud);
  pclNoeud->AjouteMembreClasse(L"b", 37, pclNoeud);
  CInstanceClasse* pclRacine = pclNoeud->pclInitInstance(1, L"", nullptr, &m_clErreur);
  CInstanceClasse* pclPartagee = pclNoeud->pclInitInstance(1, L"", nullptr, &m_clErreur);
  STSlot st;
  CSerialiseInstance::s_ReferenceDirecte(st.aby, pclRacine, nullptr, nullptr);
  EXPECT_EQ(sEcrit(clTypeClasse(pclNoeud), st.aby), R"({"a":null,"b":null})");
  unsigned char* pby = pclRacine->pbyGetMembres();
  CSerialiseInstance::s_ReferenceDirecte(pclNoeud->pbyMembre(pby, 0), pclPartagee, nullptr, nullptr);
  EXPECT_EQ(sEcrit(clTypeClasse(pclNoeud), st.aby), R"({"a":{"a":null,"b":null},"b":null})");
  CSerialiseInstance::s_ReferenceDirecte(pclNoeud->pbyMembre(pby, 1), pclPartagee, nullptr, nullptr);
  EXPECT_EQ(sEcrit(clTypeClasse(pclNoeud), st.aby), "ECHEC");
  // Reading null into a reference releases the instance it held.
  ASSERT_TRUE(bLit(R"({"a":null})", clTypeClasse(pclNoeud), st.aby));
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pclNoeud->pbyMembre(pby, 0)), nullptr);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pclNoeud->pbyMembre(pby, 1)), pclPartagee);
  CSerialiseInstance::s_VideReference(pclNoeud->pbyMembre(pby, 1), 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclPartagee, 0, nullptr);
  CKLClass::s_bLibereInstance(pclRacine, 0, nullptr);
}

TEST_F(CSerialiseJSONTest, ArraysHaveOneDimension) {
  const auto Tableau = [](int nNbDim, const int* pnDim) {
    auto* pcl = new CObjetTableau();
    pcl->AddRef();
    pcl->SetTypeElement(CTypeCommun(8));
    if (nNbDim > 0) pcl->bAllocDynamique(nNbDim, pnDim, pcl->eGetGenre(), nullptr, 1, nullptr, nullptr);
    return pcl;
  };
  const int anDim[2] = {2, 3};
  CObjetTableau* pcl2D = Tableau(2, anDim);
  STSlot st;
  CMemoireKL::s_EcritPointeur(st.aby, pcl2D);
  const CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  m_clErreur.RAZ();
  EXPECT_EQ(sEcrit(clType, st.aby), "ECHEC");
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_DIMENSIONS);
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("[1,2]", clType, st.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_DIMENSIONS);
  pcl2D->vRelease();

  const int n3 = 3;
  CObjetTableau* pcl = Tableau(1, &n3);
  for (int i = 0; i < 3; ++i) SetEntier(pcl->pbyGetStockage() + 4 * i, 10 * (i + 1));
  CMemoireKL::s_EcritPointeur(st.aby, pcl);
  EXPECT_EQ(sEcrit(clType, st.aby), "[10,20,30]");
  ASSERT_TRUE(bLit("[]", clType, st.aby));
  EXPECT_EQ(pcl->nGetNbElement(), 0);
  EXPECT_EQ(sEcrit(clType, st.aby), "[]");
  ASSERT_TRUE(bLit("[4,\"5\"]", clType, st.aby));
  ASSERT_EQ(pcl->nGetNbElement(), 2);
  EXPECT_EQ(nLit(pcl->pbyGetStockage() + 4), 5);
  // Not an array: 2615.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("{}", clType, st.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_PAS_TABLEAU);
  pcl->vRelease();
}

TEST_F(CSerialiseJSONTest, AScalarFromAnObjectAndAnObjectFromAScalarAreRefused) {
  CClasseMembres* pcl = pclClasse(L"S");
  pcl->AjouteMembre(L"s", CTypeCommun(16));
  STSlot st;
  Nouvelle(pcl, st);
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("[1]", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_PAS_OBJET);
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit(R"({"s":{}})", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_PAS_VALEUR);
  // A number read into a string member becomes its text.
  ASSERT_TRUE(bLit(R"({"s":12})", clTypeClasse(pcl), st.aby));
  auto* pclLu = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(st.aby));
  ASSERT_NE(pclLu, nullptr);
  const auto* psz = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pcl->pbyMembre(pclLu->pbyGetMembres(), 0)));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"12");
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
  // Text that does not parse fails the loading with the component's error.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("", clTypeClasse(pcl), st.aby));
  EXPECT_NE(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(CSerialiseJSONTest, OnlyAComponentObjectThatWritesItselfInJSONIsWritten) {
  CGestComposante clRegistre;
  ASSERT_TRUE(clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
  CClasseDINOExec* pclBoite = clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
  ASSERT_NE(pclBoite, nullptr);
  test::CFakeObjetComposanteDINO clComposante(nullptr);
  CObjetDINO* pclObjet = CObjetDINO::s_pclAlloue(pclBoite, static_cast<IObjetComposante*>(&clComposante));
  const auto Ecrit = [&]() {
    CSerialiseJSON cl(0x400, nullptr, &m_clErreur);
    EXPECT_TRUE(cl.bInit(&m_clErreur));
    std::string s = "ECHEC";
    if (cl.bSerialise(static_cast<CGeneriqueObjet*>(pclObjet))) {
      const CXYString<char> sDocument = cl.piGetGenerateur()->sGetDocument();
      s.assign(sDocument.pszGet(), static_cast<std::size_t>(sDocument.nGetLongueur()));
    }
    cl.bTermine();
    return s;
  };
  // Written member by member: refused with 2612, no member asked.
  m_clErreur.RAZ();
  EXPECT_EQ(Ecrit(), "ECHEC");
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_TYPE);
  // The component walk itself is refused at its start: JSON accepts no
  // native member.
  {
    CSerialiseJSON cl(0x400, nullptr, &m_clErreur);
    EXPECT_FALSE(cl.vbSerialisationProprieteDINO(pclBoite, pclBoite->pstGetClasse()->ptabPropriete));
    m_clErreur.RAZ();
    EXPECT_FALSE(pclBoite->bFonctionSerialise(&cl, pclObjet, 0));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseJSON::kERREUR_TYPE);
  }
  // An object that writes itself in JSON: one object, its own members.
  clComposante.m_eFormatPropre = ISerialiseObjetComposante::FORMAT_JSON;
  EXPECT_EQ(Ecrit(), "{}");
  pclObjet->vRelease();
}

}  // namespace
}  // namespace vj
