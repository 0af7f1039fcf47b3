// Property paths on the objects of native classes: which step a name and
// its operator give, how steps chain, and what they do when a path runs.
#include "vm/components/CAccesProprieteDINO.h"

#include <gtest/gtest.h>

#include "tests/support/FakeClasseDINO.h"
#include "util/errors/CXError.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

using test::CObjetTST;
using Op = EOperateurPropriete;

class AccesProprieteDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    for (int i = 0; i < 5; ++i) {
      m_tabClasse[i] = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(i);
      ASSERT_NE(m_tabClasse[i], nullptr);
    }
  }
  CGeneriqueAccesPropriete* Construit(int nClasse, const wchar_t* pszNom, Op e) {
    m_clErreur.RAZ();
    return m_tabClasse[nClasse]->pclConstruitPropriete(CNomStandardPile(pszNom), e, nullptr, &m_clErreur);
  }
  // The kind of the accessor a step holds (-1: no accessor step).
  static int nGenre(CGeneriqueAccesPropriete* pcl) {
    auto* pclA = dynamic_cast<CAccesProprieteAccesseurBase*>(pcl);
    return pclA != nullptr && pclA->pclGetAccesseur() != nullptr ? pclA->pclGetAccesseur()->nGenre : -1;
  }
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_tabClasse[5] = {};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(AccesProprieteDINO, IndexesChooseTheImplicitAccessorByTheirCount) {
  struct STCas {
    int nClasse;
    const wchar_t* pszNom;
    int nGenre;  // -1: the dimension error
  };
  const STCas tabCas[] = {
      {0, L"[1,2]", 9}, {0, L"[1][2]", 9}, {0, L"[3]", 4}, {1, L"[1,2]", 5}, {1, L"[1]", -1}, {2, L"[1]", -1},
  };
  for (const STCas& st : tabCas) {
    CGeneriqueAccesPropriete* pcl = Construit(st.nClasse, st.pszNom, Op::INDICES);
    if (st.nGenre < 0) {
      EXPECT_EQ(pcl, nullptr) << st.pszNom;
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_SOUS_ELEMENT) << st.pszNom;
      continue;
    }
    ASSERT_NE(pcl, nullptr) << st.pszNom;
    EXPECT_EQ(nGenre(pcl), st.nGenre) << st.pszNom;
    EXPECT_EQ(static_cast<CAccesProprieteAccesseurIndice*>(pcl)->clGetIndices().nGetNb(),
              st.nGenre == 4 ? 1 : 2);
    pcl->Release();
  }
}

TEST_F(AccesProprieteDINO, AnAttributeNeedsAKind11Accessor) {
  EXPECT_EQ(Construit(0, L"Couleur", Op::ATTRIBUT), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_PROPRIETE_NOMMEE);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Couleur"), std::wstring::npos) << m_clErreur.pszGetUserMessage();

  CGeneriqueAccesPropriete* pcl = Construit(2, L"Auteur", Op::ATTRIBUT);
  auto* pclAttribut = dynamic_cast<CAccesProprieteAccesseurAttribut*>(pcl);
  ASSERT_NE(pclAttribut, nullptr);
  EXPECT_EQ(nGenre(pcl), 11);
  EXPECT_STREQ(pclAttribut->pszGetNomGarde(), L"Auteur");
  pcl->Release();
}

TEST_F(AccesProprieteDINO, AMemberOnAClassWithASubElementAccessorIsASubElement) {
  // "Dossier" has a kind-6 accessor: even its own property's name is a
  // sub-element with the member operator...
  CGeneriqueAccesPropriete* pcl = Construit(2, L"Nom", Op::PROPRIETE);
  ASSERT_NE(dynamic_cast<CAccesProprieteAccesseurSousElement*>(pcl), nullptr);
  EXPECT_EQ(nGenre(pcl), 6);
  pcl->Release();
  // ...and the property with the standard-property operator.
  pcl = Construit(2, L"Nom", Op::PROPRIETE_GENERIQUE);
  ASSERT_NE(dynamic_cast<CAccesProprieteProprieteDINO*>(pcl), nullptr);
  pcl->Release();
}

TEST_F(AccesProprieteDINO, NamesGivePropertiesThenAccessorsThenStandardProperties) {
  CGeneriqueAccesPropriete* pcl = Construit(0, L"taille", Op::PROPRIETE);
  auto* pclP = dynamic_cast<CAccesProprieteProprieteDINO*>(pcl);
  ASSERT_NE(pclP, nullptr);
  EXPECT_EQ(pclP->pclGetPropriete()->sNom, L"Taille");
  // Readable (a getter), not writable (no setter).
  EXPECT_TRUE(pcl->__vbLecture());
  EXPECT_FALSE(pcl->__vbEcriture());
  pcl->Release();

  pcl = Construit(0, L"Elements", Op::PROPRIETE);
  ASSERT_NE(dynamic_cast<CAccesProprieteAccesseurIndice*>(pcl), nullptr);
  EXPECT_EQ(nGenre(pcl), 8);
  EXPECT_TRUE(static_cast<CAccesProprieteAccesseurIndice*>(pcl)->clGetIndices().bVide());
  pcl->Release();

  // Neither: the machine's standard property of that name (none here).
  EXPECT_EQ(Construit(0, L"Inconnue", Op::PROPRIETE), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_PROPRIETE_NOMMEE);
}

TEST_F(AccesProprieteDINO, AnEmptyNameGivesTheStandardPropertyStep) {
  for (Op e : {Op::PROPRIETE, Op::ATTRIBUT, Op::INDICES}) {
    CGeneriqueAccesPropriete* pcl = Construit(0, L"", e);
    ASSERT_NE(dynamic_cast<CAccesProprieteStandard*>(pcl), nullptr);
    pcl->Release();
  }
}

TEST_F(AccesProprieteDINO, ANamedAccessorIsIndexedBeforeAMemberFollows) {
  const wchar_t* tabNom[] = {L"[1]", L"Taille", nullptr};
  const Op tabOp[] = {Op::INDICES, Op::PROPRIETE};
  CGeneriqueAccesPropriete* pcl = Construit(0, L"Elements", Op::PROPRIETE);
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(pcl->bEtablitLiaisonChaine(tabNom, tabOp, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  // The index went into the accessor's step; the member is the element
  // type's property.
  EXPECT_EQ(static_cast<CAccesProprieteAccesseurIndice*>(pcl)->clGetIndices().nGetNb(), 1);
  ASSERT_NE(dynamic_cast<CAccesProprieteProprieteDINO*>(pcl->pclGetSuivant()), nullptr);
  EXPECT_EQ(pcl->pclGetSuivant()->pclGetSuivant(), nullptr);
  pcl->Release();

  const wchar_t* tabSansIndice[] = {L"Taille", nullptr};
  pcl = Construit(0, L"Elements", Op::PROPRIETE);
  EXPECT_FALSE(pcl->bEtablitLiaisonChaine(tabSansIndice, tabOp + 1, nullptr, &m_clErreur));
  EXPECT_EQ(pcl->pclGetSuivant(), nullptr);
  pcl->Release();
}

TEST_F(AccesProprieteDINO, ValuesOfANativeTypeAskTheirClass) {
  CTypeCommun clType;
  clType.SetType(111);
  clType.SetTypeStructure(m_tabClasse[0]);
  CGeneriqueAccesPropriete* pcl = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      clType, CNomStandardPile(L"Nom"), Op::PROPRIETE, nullptr, &m_clErreur);
  EXPECT_NE(dynamic_cast<CAccesProprieteProprieteDINO*>(pcl), nullptr);
  if (pcl != nullptr) pcl->Release();
  pcl = CGeneriqueAccesPropriete::s_pclConstruitPropriete(clType, CNomStandardPile(L"[2]"), Op::INDICES, nullptr,
                                                          &m_clErreur);
  EXPECT_EQ(nGenre(pcl), 4);
  if (pcl != nullptr) pcl->Release();
}

TEST_F(AccesProprieteDINO, PathsReadAndWriteThroughTheObject) {
  CObjetTST clBoite(m_tabClasse[0]), clFils(m_tabClasse[0]);
  clFils.m_tabPropriete[L"Nom"] = 41;
  clBoite.m_tabFils = {&clFils};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclFils = clFils.pclDINO();

  // Elements[1].Nom read and written.
  const wchar_t* tabNom[] = {L"[1]", L"Nom", nullptr};
  const Op tabOp[] = {Op::INDICES, Op::PROPRIETE};
  CGeneriqueAccesPropriete* pcl = Construit(0, L"Elements", Op::PROPRIETE);
  ASSERT_TRUE(pcl->bEtablitLiaisonChaine(tabNom, tabOp, nullptr, &m_clErreur));
  CSLevel cl;
  ASSERT_TRUE(pcl->bEmpile(pclBoite, -1, &cl, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(cl.Lit<i32>(), 41);
  cl.Ecrit<i32>(42);
  ASSERT_TRUE(pcl->bAffecte(pclBoite, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(clFils.m_tabPropriete[L"Nom"], 42);
  // "Elements" is accessor 2 of the class.
  EXPECT_EQ(clBoite.m_tabJournal, (std::vector<std::wstring>{L"accesseur 2", L"accesseur 2"}));
  EXPECT_EQ(clFils.m_tabJournal, (std::vector<std::wstring>{L"get Nom", L"set Nom"}));
  // A failing getter fails the path with its error.
  clFils.m_sEchec = L"Nom";
  m_clErreur.RAZ();
  EXPECT_FALSE(pcl->bEmpile(pclBoite, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  // An element that is not there: nothing reached.
  static_cast<CAccesProprieteAccesseurIndice*>(pcl)->clGetIndices() = CIndiceSubElem(2);
  EXPECT_FALSE(pcl->bEmpile(pclBoite, -1, &cl, nullptr, &m_clErreur));
  pcl->Release();

  // Every reference taken along the way was given back.
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  EXPECT_EQ(pclFils->nGetCompteur(), 1);
  EXPECT_EQ(clFils.m_clComposante.nReferences(), 1);
  pclFils->vRelease();
  pclBoite->vRelease();
}

TEST_F(AccesProprieteDINO, AttributesAndSubElementsAskTheObject) {
  CObjetTST clDossier(m_tabClasse[2]);
  clDossier.m_bAttributs = true;
  CObjetDINO* pclDossier = clDossier.pclDINO();
  CSLevel cl;
  CGeneriqueAccesPropriete* pcl = Construit(2, L"Auteur", Op::ATTRIBUT);
  EXPECT_FALSE(pcl->bEmpile(pclDossier, -1, &cl, nullptr, &m_clErreur));
  pcl->Release();
  pcl = Construit(2, L"Chapitre", Op::PROPRIETE);
  EXPECT_FALSE(pcl->bEmpile(pclDossier, -1, &cl, nullptr, &m_clErreur));
  pcl->Release();
  // The attribute by its name, the sub-element through the accessor's
  // record (index 0 of the class's accessors).
  // (accessor 1 "Attributs" gives the attributes, accessor 0 "Fils" the
  // sub-elements).
  EXPECT_EQ(clDossier.m_tabJournal, (std::vector<std::wstring>{L"accesseur 1", L"attribut Auteur", L"accesseur 0",
                                                               L"sous-element Chapitre mode 0"}));
  EXPECT_EQ(pclDossier->nGetCompteur(), 1);
  pclDossier->vRelease();
}

}  // namespace
}  // namespace vj
