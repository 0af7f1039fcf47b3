// Objects of native classes: the global object of a class, wrapped as a
// language value, and the generic serialisation of an object member by
// member.
#include <gtest/gtest.h>

#include "include/IObjetComposante.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/IObjetDINO.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialiseXML.h"
#include "util/errors/CXError.h"

#include <string>

namespace vj {
namespace {

int Get(void*, void*, void*) { return 0; }
void* const kGET = reinterpret_cast<void*>(&Get);

// Serialised: Nom and Taille; not: Cache; Couleur left out by the
// serialised bit of its record.
const STKLOPropriete gtabPropriete[] = {
    {"Nom", 1, 0, "Name", 0, 0, 8, 0, kGET, nullptr, kGET, nullptr, 2, STKLOPropriete::kSERIALISE, {}},
    {"Couleur", 2, 0, "Color", 0, 0, 8, 0, kGET, nullptr, nullptr, nullptr, 2, 0, {}},
    {"Taille", 3, 0, "Size", 0, 0, 8, 0, kGET, nullptr, nullptr, nullptr, 2, STKLOPropriete::kSERIALISE, {}},
};
// Liste is serialised; Interne too, but its access carries 64 (byte 33 bit
// 0); Vue is not serialised.
const STKLOAccesseur gtabAccesseur[] = {
    {"Liste", 4, 0, "List", 0, 0, 8, 0, kGET, 4, 2, STKLOAccesseur::kSERIALISE, {}, nullptr, 0, 0, 0},
    {"Interne", 5, 0, "Internal", 0, 0, 8, 0, kGET, 4, 1, STKLOAccesseur::kSERIALISE, {}, nullptr, 0, 0, 0},
    {"Vue", 6, 0, "View", 0, 0, 8, 0, kGET, 8, 2, 0, {}, nullptr, 0, 0, 0},
};

// The component object that the global-object function gives (the
// function's reference goes to the caller); none while null.
IObjetComposante* gpiObjetGlobal = nullptr;
IObjetComposante* ObjetGlobal(void*, CXError*) {
  if (gpiObjetGlobal == nullptr) return nullptr;
  gpiObjetGlobal->vAddRef();
  return gpiObjetGlobal;
}

// The language face of an object: one per test, taking its own reference.
class CObjetDINOTest final : public IObjetDINO {
 public:
  bool vbSerialisationSpecifique(int eFormat) override { return eFormat == m_eFormatPropre; }
  int m_eFormatPropre = -1;
};

STKLOClasse Classe() {
  STKLOClasse st{};
  st.pszNom[0] = "Boite";
  st.pszNom[1] = "Box";
  st.pszTypeID = "+:012:0:TST:Boite";
  st.nNbPropriete = 3;
  st.ptabPropriete = gtabPropriete;
  st.nNbAccesseur = 3;
  st.ptabAccesseur = gtabAccesseur;
  st.pfnObjetGlobal = reinterpret_cast<void*>(&ObjetGlobal);
  return st;
}
STKLOClasse ClasseSansObjet() {
  STKLOClasse st{};
  st.pszNom[0] = "Vide";
  st.pszNom[1] = "Empty";
  st.pszTypeID = "+:012:1:TST:Vide";
  return st;
}
const STKLOClasse gstClasse = Classe();
const STKLOClasse gstSansObjet = ClasseSansObjet();
const STKLOClasse* const gtabClasse[] = {&gstClasse, &gstSansObjet};

void* Info12(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasse);
    case 30: return reinterpret_cast<void*>(std::intptr_t{2});
    default: return nullptr;
  }
}

class ObjetsDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(12, &Info12, true));
    m_pclClasse = m_clRegistre.pclGetInfoComposante(12)->pclGetClasse(0);
    ASSERT_NE(m_pclClasse, nullptr);
  }
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclClasse = nullptr;
};

TEST_F(ObjetsDINO, TheGlobalObjectIsWrappedAndItsReferenceReleased) {
  // No object: null.
  EXPECT_EQ(m_pclClasse->pclGetObjetGlobal(nullptr, nullptr), nullptr);
  CGestComposante::STTypeDescription stType;
  test::CFakeObjetComposanteDINO::s_RemplitType(stType, m_pclClasse);
  test::CFakeObjetComposanteDINO clGlobal(&stType);
  gpiObjetGlobal = &clGlobal;
  // The machine's wrapper of the object; the function's reference given
  // back, the wrapper holding its own.
  auto* pcl = static_cast<CObjetDINO*>(m_pclClasse->pclGetObjetGlobal(nullptr, nullptr));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vpiGetObjetComposante(), &clGlobal);
  EXPECT_EQ(pcl->vpclGetClasseDINO(), m_pclClasse);
  EXPECT_EQ(clGlobal.nReferences(), 1);
  // Asked again: the same wrapper, counted twice.
  auto* pclEncore = static_cast<CObjetDINO*>(m_pclClasse->pclGetObjetGlobal(nullptr, nullptr));
  EXPECT_EQ(pclEncore, pcl);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  EXPECT_EQ(clGlobal.nReferences(), 1);
  pclEncore->vRelease();
  pcl->vRelease();
  EXPECT_EQ(clGlobal.nReferences(), 0);
  EXPECT_EQ(clGlobal.m_piLien, nullptr);
  gpiObjetGlobal = nullptr;
  // A record without the function.
  EXPECT_EQ(m_clRegistre.pclGetInfoComposante(12)->pclGetClasse(1)->pclGetObjetGlobal(nullptr, nullptr), nullptr);
}

using Journal = std::vector<std::wstring>;
using test::CFakeSerialise;

// A wrapper of the class over a component object of the test.
struct STObjet {
  explicit STObjet(CClasseDINOExec* pclClasse) : clComposante(nullptr) {
    pclObjet = CObjetDINO::s_pclAlloue(pclClasse, static_cast<IObjetComposante*>(&clComposante));
  }
  ~STObjet() { pclObjet->vRelease(); }
  test::CFakeObjetComposanteDINO clComposante;
  CObjetDINO* pclObjet;
};

TEST_F(ObjetsDINO, ObjectsAreWrittenMemberByMemberByTheirSerialisedRecords) {
  STObjet st(m_pclClasse);
  for (int eFormat : {0, CSerialise::kFORMAT_BINAIRE, CSerialise::kFORMAT_XML, CSerialise::kFORMAT_JSON}) {
    CFakeSerialise cl;
    cl.m_eFormat = eFormat;
    EXPECT_TRUE(m_pclClasse->bFonctionSerialise(&cl, st.pclObjet, 7));
    const Journal tabAttendu = {L"classe", L"membres", L"p Nom", L"p Taille", L"fin p",
                                L"a Liste", L"fin membres 7", L"fin classe"};
    EXPECT_EQ(cl.m_tabJournal, tabAttendu) << eFormat;
  }
  // A refusal stops at once; what was written stays.
  CFakeSerialise clRefus;
  clRefus.m_sRefus = L"p Taille";
  EXPECT_FALSE(m_pclClasse->bFonctionSerialise(&clRefus, st.pclObjet, 0));
  EXPECT_EQ(clRefus.m_tabJournal, (Journal{L"classe", L"membres", L"p Nom", L"p Taille"}));
  // An object that writes itself in the format (1 XML, 2 binary, 3 JSON,
  // the numbers the component is asked with): its answer decides.
  st.clComposante.m_eFormatPropre = ISerialiseObjetComposante::FORMAT_XML;
  struct STCas {
    int nReponse;
    bool bResultat;
    std::size_t nLignes;
  };
  for (const STCas& stCas : {STCas{0, true, 1}, STCas{2, false, 1}, STCas{1, true, 9}}) {
    CFakeSerialise cl;
    cl.m_eFormat = CSerialise::kFORMAT_XML;
    cl.m_nReponseSpecifique = stCas.nReponse;
    EXPECT_EQ(m_pclClasse->bFonctionSerialise(&cl, st.pclObjet, 0), stCas.bResultat) << stCas.nReponse;
    ASSERT_EQ(cl.m_tabJournal.size(), stCas.nLignes) << stCas.nReponse;
    EXPECT_EQ(cl.m_tabJournal[0], L"specifique");
  }
  // In another format it does not.
  CFakeSerialise clBinaire;
  EXPECT_TRUE(m_pclClasse->bFonctionSerialise(&clBinaire, st.pclObjet, 0));
  EXPECT_EQ(clBinaire.m_tabJournal.front(), L"classe");
  st.clComposante.m_eFormatPropre = ISerialiseObjetComposante::FORMAT_BINAIRE;
  EXPECT_TRUE(st.pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_BINAIRE));
  EXPECT_FALSE(st.pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_XML));
}

// An object whose serialised properties read as 5 (Nom) and 7 (Taille),
// but the one named m_sIllisible, which cannot be read; each accessor is an
// object that holds no elements.
class CObjetLisibleDINO final : public CObjetDINO {
 public:
  explicit CObjetLisibleDINO(CClasseDINOExec* pclClasse) : CObjetDINO(pclClasse, true) {}
  bool vbEmpilePropriete(const STElementDINO& cl, CSLevel* pclNiveau, CVM*, CXError*) override {
    if (cl.sNom == m_sIllisible) return false;
    pclNiveau->SetTypeSimple(8, false);
    pclNiveau->Ecrit<i32>(cl.sNom == L"Nom" ? 5 : 7);
    return true;
  }
  IObjetBase* vpiGetAccesseurIndice(int, CVM*, CXError*) override {
    IObjetBase* pi = &m_clVide;
    pi->vAddRef();
    return pi;
  }
  test::CFakeObjetComposanteDINO m_clVide{nullptr};
  std::wstring m_sIllisible;
};

// The generic walk seen through the XML serialiser's own text: the class's
// element, its serialised properties in their order, then its serialised
// accessors, then the element's end; a property that cannot be read stops
// the walk, what was written before it staying.
TEST_F(ObjetsDINO, TheXMLTextShowsTheWalksOrderAndWhereARefusalStopsIt) {
  CXError clErreur(&gstMyModuleInfo0);
  auto* pclObjet = new CObjetLisibleDINO(m_pclClasse);
  {
    CSerialiseXML cl(0, nullptr, nullptr, &clErreur);
    cl.InitGeneration();
    ASSERT_TRUE(m_pclClasse->bFonctionSerialise(&cl, pclObjet, 0)) << clErreur.pszGetDebugMessage();
    const std::string& s = cl.sGetTexte();
    std::size_t nAvant = 0;
    for (const char* psz : {"<Boite>", "<Nom>5</Nom>", "<Taille>7</Taille>", "<Liste/>", "</Boite>"}) {
      const std::size_t n = s.find(psz);
      ASSERT_NE(n, std::string::npos) << psz << " in " << s;
      EXPECT_GE(n, nAvant) << psz << " in " << s;
      nAvant = n;
    }
    for (const char* psz : {"Couleur", "Interne", "Vue"}) EXPECT_EQ(s.find(psz), std::string::npos) << s;
  }
  pclObjet->m_sIllisible = L"Taille";
  CSerialiseXML cl(0, nullptr, nullptr, &clErreur);
  cl.InitGeneration();
  EXPECT_FALSE(m_pclClasse->bFonctionSerialise(&cl, pclObjet, 0));
  const std::string& s = cl.sGetTexte();
  EXPECT_NE(s.find("<Nom>5</Nom>"), std::string::npos) << s;
  EXPECT_EQ(s.find("<Taille"), std::string::npos) << s;
  EXPECT_EQ(s.find("<Liste"), std::string::npos) << s;
  pclObjet->vRelease();
}

TEST_F(ObjetsDINO, ObjectsAreReadBackByTheSameMembers) {
  STObjet st(m_pclClasse);
  CFakeSerialise cl;
  EXPECT_TRUE(m_pclClasse->bFonctionDeserialise(&cl, st.pclObjet, 0));
  EXPECT_EQ(cl.m_tabJournal,
            (Journal{L"lit classe", L"lit membres", L"lit p Nom", L"lit p Taille", L"lit a Liste", L"lit fin"}));
  CFakeSerialise clRefus;
  clRefus.m_sRefus = L"lit membres";
  EXPECT_FALSE(m_pclClasse->bFonctionDeserialise(&clRefus, st.pclObjet, 0));
  EXPECT_EQ(clRefus.m_tabJournal, (Journal{L"lit classe", L"lit membres"}));
}

}  // namespace
}  // namespace vj
