// Object mapping between native objects: the descriptions a pair of native
// classes builds, the members a name resolves to, and the copy itself.
#include "vm/components/CMappingObjetDINO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/FakeClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/Source/VMstack.h"

namespace vj {
namespace {

using test::CObjetTST;

class MappingDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    for (int i = 0; i < 6; ++i) m_tabClasse[i] = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(i);
  }
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_tabClasse[6] = {};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(MappingDINO, EqualPropertyNamesAreCopiedOthersIgnored) {
  // "Boite" (Nom, Taille, Couleur) onto "Copie" (Nom, Poids, Taille).
  CObjetTST clSource(m_tabClasse[0]), clDestination(m_tabClasse[3]);
  clSource.m_tabPropriete = {{L"Nom", 1}, {L"Taille", 2}, {L"Couleur", 3}};
  clDestination.m_tabPropriete = {{L"Poids", 9}};
  CObjetDINO* pclSource = clSource.pclDINO();
  CObjetDINO* pclDestination = clDestination.pclDINO();
  CElementConstructionMappingObjetDINO clFaceSource(m_tabClasse[0]);
  CElementConstructionMappingObjetDINO clFaceDestination(m_tabClasse[3]);
  CManagerMappingObjet clManager;
  COperationMappingObjet clOperation(nullptr, &m_clErreur, pclSource, pclDestination);
  ASSERT_EQ(clManager.eConstruitOperation(clOperation, clFaceSource, clFaceDestination),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  EXPECT_EQ(clManager.nGetNb(), 2u);
  ASSERT_NE(clOperation.m_pclDescription, nullptr);
  EXPECT_TRUE(clOperation.m_pclDescription->clGetSource().vbMemeElementDINO(m_tabClasse[0]));
  EXPECT_EQ(clOperation.m_pclDescription->tabGetLiaison().size(), 2u);
  ASSERT_TRUE(clOperation.bExecute());
  EXPECT_EQ(clDestination.m_tabPropriete[L"Nom"], 1);
  EXPECT_EQ(clDestination.m_tabPropriete[L"Taille"], 2);
  EXPECT_EQ(clDestination.m_tabPropriete[L"Poids"], 9);
  EXPECT_EQ(clDestination.m_tabPropriete.count(L"Couleur"), 0u);
  EXPECT_EQ(clSource.m_tabJournal, (std::vector<std::wstring>{L"get Nom", L"get Taille"}));

  // The same pair again: the cached description.
  COperationMappingObjet clEncore(nullptr, &m_clErreur, pclSource, pclDestination);
  ASSERT_EQ(clManager.eConstruitOperation(clEncore, clFaceSource, clFaceDestination),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  EXPECT_EQ(clEncore.m_pclDescription, clOperation.m_pclDescription);
  EXPECT_EQ(clManager.nGetNb(), 2u);
  // A failing getter fails the copy.
  clSource.m_sEchec = L"Taille";
  EXPECT_FALSE(clEncore.bExecute());
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  pclSource->vRelease();
  pclDestination->vRelease();
}

TEST_F(MappingDINO, TwoClassesWithSubElementsCannotBeMapped) {
  // "Dossier" and "Archive" both declare a kind-6 accessor.
  CElementConstructionMappingObjetDINO clDossier(m_tabClasse[2]);
  CElementConstructionMappingObjetDINO clArchive(m_tabClasse[4]);
  CManagerMappingObjet clManager;
  COperationMappingObjet clOperation(nullptr, &m_clErreur, nullptr, nullptr);
  EXPECT_EQ(clManager.eConstruitOperation(clOperation, clDossier, clArchive),
            CElementConstructionMappingObjet::kDESCRIPTION_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_MAPPING_SOUS_ELEMENTS);
  const std::wstring sMessage = m_clErreur.pszGetUserMessage();
  EXPECT_NE(sMessage.find(m_tabClasse[2]->vpszGetNom()), std::wstring::npos) << sMessage;
  EXPECT_NE(sMessage.find(m_tabClasse[4]->vpszGetNom()), std::wstring::npos) << sMessage;
  EXPECT_EQ(clManager.nGetNb(), 0u);
  EXPECT_EQ(clOperation.m_pclDescription, nullptr);
}

TEST_F(MappingDINO, FromAClassWithSubElementsTheDestinationsPropertiesDrive) {
  // "Dossier" (a kind-6 accessor, property Nom) onto "Copie": Copie's
  // properties are asked of Dossier, each a sub-element there.
  CElementConstructionMappingObjetDINO clDossier(m_tabClasse[2]);
  CElementConstructionMappingObjetDINO clCopie(m_tabClasse[3]);
  CManagerMappingObjet clManager;
  COperationMappingObjet clOperation(nullptr, &m_clErreur, nullptr, nullptr);
  ASSERT_EQ(clManager.eConstruitOperation(clOperation, clDossier, clCopie),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  const auto& tab = clOperation.m_pclDescription->tabGetLiaison();
  ASSERT_EQ(tab.size(), 3u);  // Nom, Poids, Taille: every name is a sub-element of Dossier
  EXPECT_NE(dynamic_cast<CMembreMappingObjetDINO_SousElement*>(tab[0]->pclGetSource()), nullptr);
  EXPECT_EQ(static_cast<CMembreMappingObjetDINO*>(tab[1]->pclGetSource())->sGetNom(), L"Poids");
  EXPECT_NE(dynamic_cast<CMembreMappingObjetDINO_Propriete*>(tab[0]->pclGetDestination()), nullptr);
}

TEST_F(MappingDINO, AnAbsentSubElementFallsBackToTheProperty) {
  // Dossier onto Copie: Dossier's object has no sub-element of these
  // names; "Nom" falls back to Dossier's property, Poids and Taille are
  // absent and ignored.
  CObjetTST clDossierObjet(m_tabClasse[2]), clCopieObjet(m_tabClasse[3]);
  clDossierObjet.m_tabPropriete[L"Nom"] = 5;
  CObjetDINO* pclDossier = clDossierObjet.pclDINO();
  CObjetDINO* pclCopie = clCopieObjet.pclDINO();
  CElementConstructionMappingObjetDINO clDossier(m_tabClasse[2]);
  CElementConstructionMappingObjetDINO clCopie(m_tabClasse[3]);
  CManagerMappingObjet clManager;
  COperationMappingObjet clOperation(nullptr, &m_clErreur, pclDossier, pclCopie);
  ASSERT_EQ(clManager.eConstruitOperation(clOperation, clDossier, clCopie),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  ASSERT_TRUE(clOperation.bExecute()) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(clCopieObjet.m_tabPropriete[L"Nom"], 5);
  EXPECT_EQ(clCopieObjet.m_tabJournal, (std::vector<std::wstring>{L"set Nom"}));
  EXPECT_EQ(clDossierObjet.m_tabJournal,
            (std::vector<std::wstring>{L"accesseur 0", L"sous-element Nom mode 3", L"get Nom", L"accesseur 0",
                                       L"sous-element Poids mode 3", L"accesseur 0", L"sous-element Taille mode 3"}));
  // A class without the member: absent.
  CElementConstructionMappingObjetDINO clBoite(m_tabClasse[0]);
  CMembreMappingObjet* pclAbsent = nullptr;
  EXPECT_EQ(clBoite.veGetMembreMapping(L"Poids", pclAbsent, nullptr), CElementConstructionMappingObjet::kMEMBRE_ABSENT);
  EXPECT_EQ(pclAbsent, nullptr);
  EXPECT_EQ(pclDossier->nGetCompteur(), 1);
  pclDossier->vRelease();
  pclCopie->vRelease();
}

// An attribute member reaches its attribute through the object's interface
// of the kind-11 accessor record, as a sub-element is reached: an object
// that has no such interface fails (3).
TEST_F(MappingDINO, AnAttributeIsReachedThroughTheKind11Accessor) {
  const STElementDINO* pclAccesseur = m_tabClasse[2]->pclGetAccesseurTypeImplicite(11);
  ASSERT_NE(pclAccesseur, nullptr);
  CObjetTST clDossier(m_tabClasse[2]);
  CObjetDINO* pclDossier = clDossier.pclDINO();
  auto* pclMembre = new CMembreMappingObjetDINO_Attribut(L"Auteur", pclAccesseur);
  COperationMappingObjet clOperation(nullptr, &m_clErreur, pclDossier, pclDossier);
  CSLevel clNiveau;
  EXPECT_EQ(pclMembre->veEmpileSource(clOperation, &clNiveau), CMembreMappingObjet::kECHEC);
  EXPECT_EQ(clDossier.m_tabJournal, (std::vector<std::wstring>{L"accesseur " + std::to_wstring(pclAccesseur->nIndice)}));
  pclMembre->Release();
  pclDossier->vRelease();
}

// The side of a language class stands for that class object only.
TEST(MappingDescription, TheClassSideIsTheSameElementForItsClassOnly) {
  const CKLClass* pclA = reinterpret_cast<const CKLClass*>(std::uintptr_t{0x1000});
  const CKLClass* pclB = reinterpret_cast<const CKLClass*>(std::uintptr_t{0x2000});
  const CElementDescriptionMappingObjetClasse cl(pclA);
  EXPECT_TRUE(cl.vbMemeElementClasse(pclA));
  EXPECT_FALSE(cl.vbMemeElementClasse(pclB));
  EXPECT_FALSE(cl.vbMemeElementDINO(nullptr));
  EXPECT_FALSE(cl.vbMemeElementFichier(L"CLIENT"));
  EXPECT_EQ(cl.pclGetClasse(), pclA);
}

}  // namespace
}  // namespace vj
