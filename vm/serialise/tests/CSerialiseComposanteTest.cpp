// Component objects in the binary and XML formats: the record of an object
// written member by member ("D101", its serialisable properties, "CLA2")
// and read back by position, the block of an object that writes itself
// ("D102", two buffer headers, its bytes) read back into the existing
// object, the descriptions of the component class, references held twice,
// and the XML reference and instance element.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "include/STKLFonction.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"
#include "tests/support/Octets.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

namespace fb = formatbin;

int Get(void*, void*, void*) { return 0; }
void* const kGET = reinterpret_cast<void*>(&Get);

// Nom and Taille serialised (32-bit integers); Couleur not.
const STKLOPropriete gtabPropriete[] = {
    {"Nom", 1, 0, "Name", 0, 0, 8, 0, kGET, nullptr, kGET, nullptr, 2, STKLOPropriete::kSERIALISE, {}},
    {"Couleur", 2, 0, "Color", 0, 0, 8, 0, kGET, nullptr, nullptr, nullptr, 2, 0, {}},
    {"Taille", 3, 0, "Size", 0, 0, 8, 0, kGET, nullptr, kGET, nullptr, 2, STKLOPropriete::kSERIALISE, {}},
};

STKLOClasse Classe() {
  STKLOClasse st{};
  st.pszNom[0] = "Boite";
  st.pszNom[1] = "Box";
  st.pszTypeID = "+:014:0:TSE:Boite";
  st.nNbPropriete = 3;
  st.ptabPropriete = gtabPropriete;
  return st;
}
const STKLOClasse gstClasse = Classe();
const STKLOClasse* const gtabClasse[] = {&gstClasse};

void* Info14(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasse);
    case 30: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

// A component object whose properties are 32-bit integers kept by name.
class CObjetBoite final : public CObjetDINO {
 public:
  explicit CObjetBoite(CClasseDINOExec* pclClasse) : CObjetDINO(pclClasse, true) {}
  bool vbEmpilePropriete(const STElementDINO& cl, CSLevel* pclNiveau, CVM*, CXError*) override {
    pclNiveau->SetTypeSimple(8, false);
    pclNiveau->Ecrit<i32>(m_tab[cl.sNom]);
    return true;
  }
  bool vbAffectePropriete(const STElementDINO& cl, CSLevel* pclNiveau, CVM*, CXError*) override {
    if (pclNiveau->wGetTypeMasque() != 8) return false;
    m_tab[cl.sNom] = pclNiveau->Lit<i32>();
    return true;
  }
  std::map<std::wstring, i32> m_tab;
};

std::vector<unsigned char> tabOctets(const CVJBuffer& cl) {
  const auto* p = static_cast<const unsigned char*>(cl.pGetBuffer());
  return std::vector<unsigned char>(p, p + cl.dwGetSize());
}

// The data block of a container.
std::vector<unsigned char> tabDonnees(const std::vector<unsigned char>& tab) {
  u32 nClasses = 0;
  std::memcpy(&nClasses, tab.data() + fb::kOFFSET_TAILLE_CLASSES, 4);
  return std::vector<unsigned char>(tab.begin() + fb::kTAILLE_ENTETE + nClasses, tab.end());
}

class CSerialiseComposanteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(14, &Info14, true));
    m_pclClasse = m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(0);
    ASSERT_NE(m_pclClasse, nullptr);
  }
  // Serialises an object as the root value; the container.
  std::vector<unsigned char> tabSerialise(CObjetDINO* pcl) {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    std::vector<unsigned char> tab;
    if (cl.bSerialise(static_cast<CGeneriqueObjet*>(pcl))) {
      CVJBuffer clSortie;
      cl.__Recupere(clSortie);
      tab = tabOctets(clSortie);
    }
    EXPECT_TRUE(cl.bTermine());
    return tab;
  }
  bool bDeserialise(CObjetDINO* pcl, const std::vector<unsigned char>& tab) {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    return cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur) &&
           cl.bDeserialise(static_cast<CGeneriqueObjet*>(pcl));
  }

  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclClasse = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CSerialiseComposanteTest, AnObjectIsARecordOfItsSerialisablePropertiesReadBackByPosition) {
  auto* pclObjet = new CObjetBoite(m_pclClasse);
  pclObjet->m_tab = {{L"Nom", 5}, {L"Couleur", 9}, {L"Taille", 7}};
  const std::vector<unsigned char> tab = tabSerialise(pclObjet);
  ASSERT_FALSE(tab.empty());
  // "D101", description 0, Nom, Taille, "CLA2" (Couleur is not serialised).
  const std::vector<unsigned char> tabD = tabDonnees(tab);
  EXPECT_EQ(test::Hex(tabD.data(), tabD.size()), "44 31 30 31 00 00 00 00 05 00 00 00 07 00 00 00 43 4C 41 32");
  // The description: properties by standard name and type, the one left
  // out with an empty name and type 0.
  const std::string sClasses = test::Hex(tab.data() + fb::kTAILLE_ENTETE, tab.size() - fb::kTAILLE_ENTETE - tabD.size());
  CVJBuffer clNom;
  clNom.SetString(L"TAILLE");
  const std::string sTaille = test::Hex(static_cast<const unsigned char*>(clNom.pGetBuffer()), clNom.dwGetSize());
  EXPECT_NE(sClasses.find(sTaille + " 08 00"), std::string::npos) << sClasses << " / " << sTaille;

  auto* pclLu = new CObjetBoite(m_pclClasse);
  pclLu->m_tab = {{L"Nom", 0}, {L"Couleur", 1}, {L"Taille", 0}};
  ASSERT_TRUE(bDeserialise(pclLu, tab));
  EXPECT_EQ(pclLu->m_tab[L"Nom"], 5);
  EXPECT_EQ(pclLu->m_tab[L"Taille"], 7);
  EXPECT_EQ(pclLu->m_tab[L"Couleur"], 1);  // not in the stream: kept

  // A damaged record mark fails the read.
  std::vector<unsigned char> tabAbime = tab;
  tabAbime[tab.size() - 1] ^= 0xFF;
  EXPECT_FALSE(bDeserialise(pclLu, tabAbime));
  pclObjet->vRelease();
  pclLu->vRelease();
}

TEST_F(CSerialiseComposanteTest, AnObjectThatWritesItselfCarriesItsOwnBlock) {
  test::CFakeObjetComposanteDINO clComposante(nullptr);
  clComposante.m_eFormatPropre = ISerialiseObjetComposante::FORMAT_BINAIRE;
  clComposante.m_sOctets = "abc";
  CObjetDINO* pclObjet = CObjetDINO::s_pclAlloue(m_pclClasse, static_cast<IObjetComposante*>(&clComposante));
  const std::vector<unsigned char> tab = tabSerialise(pclObjet);
  ASSERT_FALSE(tab.empty());
  // "D102", L = 24 + 3, two headers {12, 1, 1}, the object's bytes.
  const std::vector<unsigned char> tabD = tabDonnees(tab);
  EXPECT_EQ(test::Hex(tabD.data(), tabD.size()),
            "44 31 30 32 1B 00 00 00 0C 00 00 00 01 00 00 00 01 00 00 00 0C 00 00 00 01 00 00 00 01 00 00 00 "
            "61 62 63");
  // Read back into the existing object: it receives its bytes.
  ASSERT_TRUE(bDeserialise(pclObjet, tab));
  EXPECT_EQ(clComposante.m_sLu, "abc");
  // Headers written for a newer reader (second version 2) are refused.
  std::vector<unsigned char> tabAbime = tab;
  tabAbime[tab.size() - tabD.size() + 16] = 2;
  clComposante.m_sLu.clear();
  EXPECT_FALSE(bDeserialise(pclObjet, tabAbime));
  EXPECT_EQ(clComposante.m_sLu, "");
  // A component that refuses to write fails the walk.
  clComposante.m_bRefus = true;
  EXPECT_TRUE(tabSerialise(pclObjet).empty());
  pclObjet->vRelease();
}

TEST_F(CSerialiseComposanteTest, ReferencesToOneObjectWriteOneNumberAndReadBackOneObject) {
  auto* pclObjet = new CObjetBoite(m_pclClasse);
  pclObjet->m_tab = {{L"Nom", 3}, {L"Taille", 4}};
  // Two slots of an array of component objects hold the same object, the
  // third none.
  CSerialiseBIN cl(0, nullptr, &m_clErreur);
  CObjetDINO* tab[3] = {pclObjet, pclObjet, nullptr};
  CTypeCommun clType(111);
  clType.SetTypeStructure(m_pclClasse);
  ASSERT_TRUE(cl.__bSerialise(reinterpret_cast<const unsigned char*>(tab), clType, 3, sizeof(void*)));
  ASSERT_TRUE(cl._bSerialiseTouteInstance());
  const std::vector<unsigned char> tabD = tabOctets(cl.clGetDonnees());
  EXPECT_EQ(test::Hex(tabD.data(), 12), "00 00 00 00 00 00 00 00 FF FF FF FF");
  EXPECT_EQ(cl.nGetNbInstance(), 1);
  EXPECT_TRUE(cl.bTermine());
  pclObjet->vRelease();
}

TEST_F(CSerialiseComposanteTest, XMLWritesAReferenceAndTheObjectsElementWithItsProperties) {
  auto* pclObjet = new CObjetBoite(m_pclClasse);
  pclObjet->m_tab = {{L"Nom", 5}, {L"Taille", 7}};
  CSerialiseXML cl(0, nullptr, nullptr, &m_clErreur);
  cl.InitGeneration();
  CObjetDINO* tab[2] = {pclObjet, nullptr};
  CTypeCommun clType(111);
  clType.SetTypeStructure(m_pclClasse);
  ASSERT_TRUE(cl.__bSerialiseBalise("b", reinterpret_cast<const unsigned char*>(tab), clType, 2, sizeof(void*),
                                    CSerialiseXML::kFLAG_TYPE));
  ASSERT_TRUE(cl._bSerialiseTouteInstance());
  EXPECT_EQ(cl.sGetTexte().substr(cl.sGetTexte().find("\t<b")),
            "\t<b href=\"#id0\" type=\"tlm:object\"/>\r\n"
            "\t<b/>\r\n"
            "\t<Boite id=\"id0\">\r\n"
            "\t\t<Nom>5</Nom>\r\n"
            "\t\t<Taille>7</Taille>\r\n"
            "\t</Boite>\r\n");
  EXPECT_TRUE(cl.bTermine());
  pclObjet->vRelease();
}

TEST_F(CSerialiseComposanteTest, XMLLetsAnObjectWriteItsOwnText) {
  test::CFakeObjetComposanteDINO clComposante(nullptr);
  clComposante.m_eFormatPropre = ISerialiseObjetComposante::FORMAT_XML;
  clComposante.m_sOctets = "<x a=\"1\"/>";
  CObjetDINO* pclObjet = CObjetDINO::s_pclAlloue(m_pclClasse, static_cast<IObjetComposante*>(&clComposante));
  CSerialiseXML cl(0, nullptr, nullptr, &m_clErreur);
  cl.InitGeneration();
  CTypeCommun clType(111);
  clType.SetTypeStructure(m_pclClasse);
  ASSERT_TRUE(cl.__bSerialiseBalise("o", reinterpret_cast<const unsigned char*>(&pclObjet), clType, 1, sizeof(void*), 0));
  EXPECT_EQ(cl.sGetTexte().substr(cl.sGetTexte().find("\t<o")), "\t<o>\r\n<x a=\"1\"/>\r\n\t</o>\r\n");
  EXPECT_EQ(cl.nGetNbInstance(), 0);  // not registered
  EXPECT_TRUE(cl.bTermine());
  pclObjet->vRelease();
}

TEST_F(CSerialiseComposanteTest, XMLReadsTheObjectsPropertiesBackFromItsInstanceElement) {
  // The text values of the output and input live in the machine's
  // strings.
  test::CMachineCalculTest clMachine;
  test::CShopComposanteXML clShop;
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  auto* pclObjet = new CObjetBoite(m_pclClasse);
  pclObjet->m_tab = {{L"Nom", 5}, {L"Couleur", 9}, {L"Taille", 7}};
  CXYString<char> sTexte;
  {
    CVariable* pclSortie = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sTexte),
                                                       nullptr, nullptr, 0);
    CSerialiseXML cl(0, nullptr, nullptr, &m_clErreur);
    cl.InitGeneration();
    EXPECT_TRUE(cl.bSerialise(static_cast<CGeneriqueObjet*>(pclObjet)) && cl.vbRecupere(pclSortie, nullptr, &m_clErreur));
    EXPECT_TRUE(cl.bTermine());
    pclSortie->vRelease();
  }
  const std::string s(sTexte.pszGet(), static_cast<std::size_t>(sTexte.nGetLongueur()));
  ASSERT_NE(s.find("\t<Boite id=\"id0\">\r\n\t\t<Nom>5</Nom>\r\n\t\t<Taille>7</Taille>\r\n\t</Boite>"), std::string::npos) << s;
  // Read into another object of the class: the instance element is found
  // by the class of the object at hand, its properties set through their
  // setters; Couleur, not serialised, keeps its value.
  const auto Lit = [&](const std::string& sDocument, CObjetDINO* pcl) {
    CXYString<char> sSource(sDocument.c_str(), static_cast<int>(sDocument.size()));
    CVariable* pclSource = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sSource),
                                                       nullptr, nullptr, 0);
    CSerialiseXML cl(0x40000000, nullptr, nullptr, &m_clErreur);
    const bool b = cl.vbRenseigne(pclSource, nullptr, &m_clErreur) && cl.bDeserialise(static_cast<CGeneriqueObjet*>(pcl));
    pclSource->vRelease();
    return b;
  };
  auto* pclLu = new CObjetBoite(m_pclClasse);
  pclLu->m_tab = {{L"Nom", 0}, {L"Couleur", 1}, {L"Taille", 0}};
  ASSERT_TRUE(Lit(s, pclLu)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(pclLu->m_tab[L"Nom"], 5);
  EXPECT_EQ(pclLu->m_tab[L"Taille"], 7);
  EXPECT_EQ(pclLu->m_tab[L"Couleur"], 1);
  // A property without element keeps its value.
  ASSERT_TRUE(Lit("<DOCUMENT><Boite id=\"id0\"><Taille>8</Taille></Boite></DOCUMENT>", pclLu));
  EXPECT_EQ(pclLu->m_tab[L"Nom"], 5);
  EXPECT_EQ(pclLu->m_tab[L"Taille"], 8);
  // An element of another class name is no record of this object.
  EXPECT_FALSE(Lit("<DOCUMENT><Autre id=\"id0\"><Nom>1</Nom></Autre></DOCUMENT>", pclLu));
  EXPECT_EQ(pclLu->m_tab[L"Nom"], 5);
  pclObjet->vRelease();
  pclLu->vRelease();
}

}  // namespace
}  // namespace vj
