// The main machine's preparation of an element search (a component prefix,
// the elements integrated in the calling element's file), the library file
// outside the project, and the resource blocks read directly from element
// files.
#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "include/IXVJLElement.h"
#include "include/STGetExecParam.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CVJFile.h"
#include "util/files/IXStream.h"
#include "util/platform/WinUtf8.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/RechercheElement.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/Source/CVM.h"

namespace vj {
namespace {

constexpr u32 kTYPE_CONTENEUR = 0x10001;
constexpr u32 kTYPE_SOUS = 5;

// An element file of that type with one part of that part type.
void EcritElement(const std::wstring& sChemin, u32 nType, u8 nTypePartie, const std::string& sDonnees) {
  CEltProjetFile cl(nType);
  cl.SetNbPartie(1);
  cl.xOpen(sChemin.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  cl.xInitPartie(0, nTypePartie, 0, 0, 0);
  CVJBuffer b;
  b.SetAll(sDonnees.data(), static_cast<unsigned long>(sDonnees.size()));
  cl.xAddPartie(0, &b, 0);
  cl.Close();
}

std::string Lit(const std::string& sChemin) {
  std::ifstream f(sChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class MainVMRecherche : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_cl;
    m_cl.m_strRepertoireExecution = (m_clDossier.wChemin() + L"/").c_str();
  }
  void TearDown() override {
    if (m_oclProjet) {
      m_cl.m_pclEnsemble = nullptr;
      m_oclProjet.reset();
    }
    if (m_bChargeur) CChargeurFichierVJL::s_Term();
    gpclMainVM = m_pclAvant;
  }
  // The library file written in the folder under that name and loaded as
  // one of the project's set, the loader started for the test if none runs.
  CFichierVJLContexte* pclChargeBibliotheque(const test::CFichierBibliotheque& f, const std::string& sFichier,
                                             _CXErrorModule0* pclErreur) {
    if (!f.bEcrit(m_clDossier.A(sFichier))) return nullptr;
    const std::wstring sChemin = m_clDossier.W(std::wstring(sFichier.begin(), sFichier.end()));
    if (!m_bChargeur && CChargeurFichierVJL::ms_pclChargeur == nullptr) {
      CChargeurFichierVJL::s_Init();
      m_bChargeur = true;
    }
    m_oclProjet.emplace(L"", &m_cl);
    m_cl.m_pclEnsemble = &*m_oclProjet;
    CContexteExecution::STOuvreVJL stOuvre;
    stOuvre.pszNom = sChemin.c_str();
    return m_cl.__pclChargeVJL(stOuvre, nullptr, pclErreur);
  }
  // The element search for a data file's element of that name and kind.
  int eDemandeDonnees(const wchar_t* pszNom, u32 nGenre, IXVJLElement** ppi, CEnsembleBase** ppcl = nullptr) {
    STGetElementVJL st;
    st.pszNomLogique = pszNom;
    st.pszNomPhysique = pszNom;
    st.nGenre = nGenre;
    st.nFlags = 1;
    st.ppiElement = ppi;
    st.nVersion = 1;
    st.nCompatibilite = 1;
    st.pszNomErreur = L"VJQB";
    st.ppclEnsemble = ppcl;
    _CXErrorModule0 clErreur;
    return m_cl.eGetElement(&st, &clErreur);
  }
  test::CDossierTemporaire m_clDossier;
  CEnsembleSimple m_clComposant{1, L"COMP", L"", nullptr};  // outlives the machine that sees it
  CMainVM m_cl;
  CMainVM* m_pclAvant = nullptr;
  std::optional<CEnsemblePrincipal> m_oclProjet;  // the set of the library loaded
  bool m_bChargeur = false;
};

TEST_F(MainVMRecherche, AComponentPrefixSearchesThatComponentsSet) {
  CEnsembleSimple& clComposant = m_clComposant;
  m_cl.AjouteEnsembleVisible(&clComposant);
  _CXErrorModule0 clErreur;
  // A set already given is kept as it stands.
  {
    STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
    st.pszNomLogique = L"COMP.FEN_Liste";
    CEnsembleBase* pclEnsemble = &clComposant;
    bool bAutre = false;
    EXPECT_EQ(1, m_cl.__ePrepareRecherche(&st, pclEnsemble, bAutre, &clErreur));
    EXPECT_STREQ(L"COMP.FEN_Liste", st.pszNomLogique);
  }
  // "comp.elem": elem in comp's set, another set than the caller's.
  {
    STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
    st.pszNomLogique = L"COMP.FEN_Liste";
    CEnsembleBase* pclEnsemble = nullptr;
    bool bAutre = false;
    EXPECT_EQ(1, m_cl.__ePrepareRecherche(&st, pclEnsemble, bAutre, &clErreur));
    EXPECT_EQ(&clComposant, pclEnsemble);
    EXPECT_TRUE(bAutre);
    EXPECT_STREQ(L"FEN_Liste", st.pszNomLogique);
  }
  // A first part that names no component: the whole name, no set.
  {
    STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
    st.pszNomLogique = L"Inconnu.FEN_Liste";
    CEnsembleBase* pclEnsemble = nullptr;
    bool bAutre = false;
    EXPECT_EQ(1, m_cl.__ePrepareRecherche(&st, pclEnsemble, bAutre, &clErreur));
    EXPECT_EQ(nullptr, pclEnsemble);
    EXPECT_STREQ(L"Inconnu.FEN_Liste", st.pszNomLogique);
  }
  // Without a point the calling element's set.
  {
    CContexteElement clAppelant;
    clAppelant.m_pclEnsemble = &clComposant;
    STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
    st.pszNomLogique = L"FEN_Liste";
    st.pclContexteAppelant = &clAppelant;
    CEnsembleBase* pclEnsemble = nullptr;
    bool bAutre = false;
    EXPECT_EQ(1, m_cl.__ePrepareRecherche(&st, pclEnsemble, bAutre, &clErreur));
    EXPECT_EQ(&clComposant, pclEnsemble);
    EXPECT_FALSE(bAutre);
  }
  // The central search of a component's element that its set does not
  // hold: not found, the caller's names kept.
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  st.pszNomLogique = L"COMP.FEN_Liste";
  EXPECT_EQ(1, m_cl.eGetExecInterne(&st, nullptr, nullptr));
  EXPECT_STREQ(L"COMP.FEN_Liste", st.pszNomLogique);
  EXPECT_EQ(0u, clErreur.nGetUserErrorCode());
}

TEST_F(MainVMRecherche, ElementsIntegratedInTheCallersFile) {
  // A sub-element "SOUS" of kind 5 in a container element file.
  const std::wstring sSous = m_clDossier.W(L"sous.elt");
  EcritElement(sSous, kTYPE_SOUS, 1, "execution");
  const std::string sOctets = Lit(m_clDossier.A("sous.elt"));
  ASSERT_FALSE(sOctets.empty());
  const std::wstring sConteneur = m_clDossier.W(L"fenetre.elt");
  {
    CEltProjetFile cl(kTYPE_CONTENEUR);
    cl.SetNbPartie(1);
    cl.xOpen(sConteneur.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
    cl.xInitPartie(0, 1, 0, 0, 0);
    CVJBuffer b;
    b.SetAll("x", 1);
    cl.xAddPartie(0, &b, 0);
    cl.SetNbSousElt(1);
    IXStream* pi = cl.xpiAddSousElt(0, L"SOUS");
    ASSERT_NE(pi, nullptr);
    u32 nEcrit = 0;
    pi->bWrite(0, sOctets.data(), static_cast<u32>(sOctets.size()), &nEcrit);
    cl.xTermAddSousElt(0, pi);
    cl.Close();
  }
  EXPECT_EQ(kTYPE_SOUS, m_cl.__dwRechercheElementIntegre(L"SOUS", sConteneur.c_str(), kTYPE_CONTENEUR,
                                                         CMainVM::kFLAGS_INTEGRE));
  EXPECT_EQ(0u, m_cl.__dwRechercheElementIntegre(L"AUTRE", sConteneur.c_str(), kTYPE_CONTENEUR,
                                                 CMainVM::kFLAGS_INTEGRE));
  EXPECT_EQ(0u, m_cl.__dwRechercheElementIntegre(L"SOUS", m_clDossier.W(L"absent.elt").c_str(), kTYPE_CONTENEUR,
                                                 CMainVM::kFLAGS_INTEGRE));
  // The kind of a name that the project does not know comes from the
  // calling element's file.
  CContexteElement clAppelant;
  clAppelant.m_strFichierPhysique = sConteneur.c_str();
  clAppelant.m_nType = kTYPE_CONTENEUR;
  EXPECT_EQ(kTYPE_SOUS, m_cl.vdwGetTypeElement(L"SOUS", &clAppelant));
  EXPECT_EQ(0u, m_cl.vdwGetTypeElement(L"SOUS", nullptr));
  // Of another kind than the one searched: not found.
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  st.pszNomLogique = L"SOUS";
  st.nType = 7;
  _CXErrorModule0 clErreur;
  EXPECT_EQ(1, m_cl.__eGetElementIntegre(&st, nullptr, sConteneur.c_str(), kTYPE_CONTENEUR, CMainVM::kFLAGS_INTEGRE,
                                         &clErreur));
  EXPECT_EQ(0u, clErreur.nGetUserErrorCode());
}

// A container element file "hote.elt" holding the element "PROJ" of that
// kind whose one part reads "execution"; its path.
std::wstring EcritConteneurProjet(test::CDossierTemporaire& clDossier, u32 nType = 4097) {
  const std::wstring sSous = clDossier.W(L"projet.elt");
  EcritElement(sSous, nType, 1, "execution");
  const std::string sOctets = Lit(clDossier.A("projet.elt"));
  EXPECT_FALSE(sOctets.empty());
  const std::wstring sConteneur = clDossier.W(L"hote.elt");
  CEltProjetFile cl(kTYPE_CONTENEUR);
  cl.SetNbPartie(1);
  cl.xOpen(sConteneur.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  cl.xInitPartie(0, 1, 0, 0, 0);
  CVJBuffer b;
  b.SetAll("x", 1);
  cl.xAddPartie(0, &b, 0);
  cl.SetNbSousElt(1);
  IXStream* pi = cl.xpiAddSousElt(0, L"PROJ");
  EXPECT_NE(pi, nullptr);
  if (pi != nullptr) {
    u32 nEcrit = 0;
    pi->bWrite(0, sOctets.data(), static_cast<u32>(sOctets.size()), &nEcrit);
    cl.xTermAddSousElt(0, pi);
  }
  cl.Close();
  return sConteneur;
}

// A request answered by the search gets the search's results in its
// numbered words: 12 the language of the part read, 13 the source kind, 14
// the string setting of a library file (none here), 16 the cache entry
// given back, 17 the part asked by number (none: by its kind), 19 no other
// set (the caller's own); word 9 no execution element (the project is read,
// not loaded).
// An engine's analysis load request (element kind 0x70004) by the file's
// path: the bytes of its part, where it was found, and no code to load.
TEST_F(MainVMRecherche, AnAnalysisIsReadForTheEngineWithoutCode) {
  const std::wstring sFichier = m_clDossier.W(L"compta.vjd");
  EcritElement(sFichier, 0x70004, 1, "analysis");
  CSimpleBuffer clBuffer;
  wchar_t szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE] = {};
  STGetExecParam st;
  st.pszNomPhysique = sFichier.c_str();
  st.nGenre = 0x70004;
  st.pclBuffer = &clBuffer;
  st.pszCheminTrouve = szTrouve;
  CXError* pclErreur = m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), nullptr);
  ASSERT_EQ(nullptr, pclErreur) << pclErreur->pszGetUserMessage();
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "analysis");
  EXPECT_EQ(std::wstring(szTrouve), sFichier);
}

TEST_F(MainVMRecherche, ARequestReceivesTheResultsOfTheSearch) {
  constexpr u32 kTYPE_PROJET = 4097;
  const std::wstring sConteneur = EcritConteneurProjet(m_clDossier);
  CContexteElement clAppelant;
  clAppelant.m_strFichierPhysique = sConteneur.c_str();
  clAppelant.m_nType = kTYPE_CONTENEUR;
  CSimpleBuffer clBuffer;
  STInfoElementExecution stCache;
  void* pObjet = &stCache;
  STGetExecParam st;
  st.pszNomLogique = L"PROJ";
  st.nGenre = kTYPE_PROJET;
  st.pclBuffer = &clBuffer;
  st.pclContexteAppelant = &clAppelant;
  st.ppObjet = &pObjet;
  st.nChamp16 = reinterpret_cast<std::intptr_t>(&stCache);
  st.nNumero = -7;
  st.nResultat14 = -7;
  st.nResultat17 = -7;
  st.nResultat19 = 0x55;
  ASSERT_EQ(nullptr, m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), nullptr));
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "execution");
  EXPECT_EQ(0, st.nNumero);       // the part has no language of its own
  EXPECT_EQ(0, st.nResultat14);   // an element file, not a library file
  EXPECT_EQ(-1, st.nResultat17);  // the execution part, asked by its kind
  EXPECT_EQ(static_cast<int>(STRechercheInterne::kSOURCE_FICHIER), st.nGenreResultat);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(&stCache), st.nChamp16);
  EXPECT_EQ(0, std::intptr_t{st.nResultat19});  // a copy: the field is not aligned
  EXPECT_EQ(nullptr, pObjet);
}

// A search asked by an interpreter hands the interpreter's two pending
// element words to the element context it finds and clears them in the
// interpreter; a search that finds nothing leaves them. The request gets
// the execution element found in word 9 (here the one the element file's
// cache entry already holds).
TEST_F(MainVMRecherche, TheInterpretersPendingWordsMoveToTheElementContextFound) {
  constexpr u64 kMOTS = (u64{7} << 32) | 0x1234u;
  const std::wstring sFichier = m_clDossier.W(L"sous.elt");
  EcritElement(sFichier, kTYPE_SOUS, 1, "execution");
  CVM* pclVM = CVM::s_pclCreeVM_Projet(new CContexteElement());  // the machine owns its context
  ASSERT_NE(pclVM, nullptr);
  pclVM->SetInfoElement(kMOTS);
  // The element file's code is already loaded: its cache entry holds it.
  CElementExecution clElement;
  STInfoElementExecution stCache;
  stCache.nCptEnreg = CEltProjetFile::s_dwGetCptEnreg(sFichier.c_str());
  stCache.pclElement = &clElement;
  CSimpleBuffer clBuffer;
  CContexteElement* pclTrouve = nullptr;
  void* pObjet = nullptr;
  STGetExecParam st;
  const std::wstring sAbsent = m_clDossier.W(L"absent.elt");
  st.pszNomPhysique = sAbsent.c_str();
  st.nGenre = kTYPE_SOUS;
  st.pclBuffer = &clBuffer;
  st.ppclContexte = &pclTrouve;
  st.ppObjet = &pObjet;
  st.nChamp16 = reinterpret_cast<std::intptr_t>(&stCache);
  EXPECT_NE(nullptr, m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), pclVM));
  EXPECT_EQ(kMOTS, pclVM->nGetInfoElement());
  EXPECT_EQ(nullptr, pObjet);
  st.pszNomPhysique = sFichier.c_str();
  // Word 8: where the element was found comes back in the caller's area.
  wchar_t szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE] = {};
  st.pszCheminTrouve = szTrouve;
  CXError* pclErreur = m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), pclVM);
  ASSERT_EQ(nullptr, pclErreur) << pclErreur->pszGetUserMessage();
  EXPECT_EQ(std::wstring(szTrouve), sFichier);
  ASSERT_NE(nullptr, pclTrouve);
  EXPECT_EQ(kMOTS, pclTrouve->m_nInfoElement);
  EXPECT_EQ(0u, pclVM->nGetInfoElement());
  EXPECT_EQ(static_cast<void*>(&clElement), pObjet);
  pclVM->Release();
}

TEST_F(MainVMRecherche, ALibraryFileOutsideTheProjectThatCannotBeOpened) {
  STGetExecParam st;
  st.nFlags = STGetExecParam::kFLAG_VJL_EXTERNE;
  const std::wstring sChemin = m_clDossier.W(L"absente.VJL");
  st.pszCheminVJL = sChemin.c_str();
  st.pszNomLogique = L"FEN";
  EXPECT_EQ(2, m_cl.__eGetExecExterne(&st));
  EXPECT_NE(nullptr, m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), nullptr));
  // A record too short to name a library file searches the project.
  st.nTaille = static_cast<u32>(kTAILLE_GETEXEC_VJL_EXTERNE - 8);
  CXError* pcl = m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), nullptr);
  ASSERT_NE(nullptr, pcl);
  EXPECT_EQ(1025u, pcl->nGetUserErrorCode());
}

TEST_F(MainVMRecherche, AnElementOfALibraryFileOutsideTheProject) {
  test::CFichierBibliotheque f;
  f.Ajoute({.sNomLogique = L"FEN_A", .nType = 2, .tabLangues = {{1, "aaa"}}});
  f.Ajoute({.sNomLogique = L"FEN_B", .nType = 2, .tabLangues = {{1, "bbbb"}}});
  ASSERT_TRUE(f.bEcrit(m_clDossier.A("EXT.VJL")));
  const std::wstring sChemin = m_clDossier.W(L"EXT.VJL");
  CSimpleBuffer clBuffer;
  STGetExecParam st;
  st.nFlags = STGetExecParam::kFLAG_VJL_EXTERNE;
  st.pszCheminVJL = sChemin.c_str();
  st.pszNomLogique = L"FEN_B";
  st.pclBuffer = &clBuffer;
  st.eLangue = 1;
  EXPECT_EQ(nullptr, m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), nullptr));
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "bbbb");
  EXPECT_EQ(1, st.nNumero);
  EXPECT_EQ(STGetExecParam::kRESULTAT_VJL_EXTERNE, st.nGenreResultat);
  // A record that does not reach field 12 keeps it.
  STGetExecParam stCourt = st;
  stCourt.nTaille = static_cast<u32>(kTAILLE_GETEXEC_NUMERO - 4);
  stCourt.nNumero = -7;
  stCourt.pszNomLogique = L"FEN_A";
  EXPECT_EQ(0, m_cl.__eGetExecExterne(&stCourt));
  EXPECT_EQ(-7, stCourt.nNumero);
  // Another kind, or a name it does not hold: not found.
  st.nGenre = 5;
  EXPECT_EQ(1, m_cl.__eGetExecExterne(&st));
  st.nGenre = 0;
  st.pszNomLogique = L"FEN_C";
  EXPECT_EQ(1, m_cl.__eGetExecExterne(&st));
  CXError* pcl = m_cl.pclGetExecContexte(&st, static_cast<eLANGUE>(0), nullptr);
  ASSERT_NE(nullptr, pcl);
  EXPECT_EQ(1025u, pcl->nGetUserErrorCode());
}

TEST_F(MainVMRecherche, ResourcePartsReadDirectlyFromElementFiles) {
  const std::wstring sAvec = m_clDossier.W(L"avec.elt");
  const std::wstring sSans = m_clDossier.W(L"sans.elt");
  EcritElement(sAvec, kTYPE_SOUS, 3, "ressource");
  EcritElement(sSans, kTYPE_SOUS, 1, "execution");
  CSimpleBuffer clBuffer;
  STRechercheBlocRessource st;
  st.pclBufferSortie = &clBuffer;
  _CXErrorModule0 clErreur;
  EXPECT_EQ(0, m_cl.__eGetResFile(&st, sAvec.c_str(), kTYPE_SOUS, 0, &clErreur));
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "ressource");
  // No file: not found, no error.
  EXPECT_EQ(1, m_cl.__eGetResFile(&st, m_clDossier.W(L"absent.elt").c_str(), kTYPE_SOUS, 0, &clErreur));
  EXPECT_EQ(1, m_cl.__eGetResFile(&st, nullptr, kTYPE_SOUS, 0, &clErreur));
  EXPECT_EQ(0u, clErreur.nGetUserErrorCode());
  // No resource part: 2503 naming the file.
  EXPECT_EQ(2, m_cl.__eGetResFile(&st, sSans.c_str(), kTYPE_SOUS, 0, &clErreur));
  EXPECT_EQ(2503u, clErreur.nGetUserErrorCode());
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"Chargement de la partie ressource directement"),
            std::wstring::npos);
  // Neither name nor number: the given file itself.
  STRechercheBlocRessource stFichier;
  CSimpleBuffer clBuffer2;
  stFichier.pclBufferSortie = &clBuffer2;
  CTString sNom;
  stFichier.pclNomSortie = &sNom;
  _CXErrorModule0 clErreur2;
  EXPECT_EQ(1, m_cl.__eGetResDirect(&stFichier, m_clDossier.W(L"absent.res").c_str(), false, &clErreur2));
  EXPECT_STREQ(sNom.pszGet(), m_clDossier.W(L"absent.res").c_str());
  // By a number, without a project description: not found.
  stFichier.nIdentifiant = 12;
  EXPECT_EQ(1, m_cl.__eGetResDirect(&stFichier, nullptr, false, &clErreur2));
  // By a name that no file of a known type carries: not found.
  STRechercheBlocRessource stNom;
  stNom.pszNom = L"absente.png";
  EXPECT_EQ(1, m_cl.veChargeBlocRessource(&stNom, &clErreur2));
  EXPECT_EQ(0u, clErreur2.nGetUserErrorCode());
}

// By number: the project's element of that number, its physical name and
// kind given back; outside test mode its file is read beside the
// executable, in test mode where the description puts it; a number that
// no element has answers 1.
TEST_F(MainVMRecherche, AResourceSearchByNumber) {
  EcritElement(m_clDossier.W(L"image.elt"), kTYPE_SOUS, 3, "pixels");
  auto* pclInfo = new CInfoProjet(0, nullptr);
  pclInfo->dwAddRef();
  auto* pclElement = new CInfoElementPrj();
  pclElement->vInit(L"IMG_Logo", L"/ailleurs/image.elt", kTYPE_SOUS);
  pclElement->m_qwIdentElement = 0x4200000001ull;
  pclInfo->clTable().Ajoute(pclElement);
  m_cl.m_pclInfoProjet = pclInfo;
  CSimpleBuffer clBuffer;
  CTString sNom;
  u32 nType = 0;
  STRechercheBlocRessource st;
  st.nIdentifiant = 0x4200000001ull;
  st.pclBufferSortie = &clBuffer;
  st.pclNomSortie = &sNom;
  st.pnTypeSortie = &nType;
  _CXErrorModule0 clErreur;
  EXPECT_EQ(0, m_cl.__eGetResDirect(&st, nullptr, false, &clErreur)) << clErreur.pszGetDebugMessage();
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "pixels");
  EXPECT_STREQ(sNom.pszGet(), L"/ailleurs/image.elt");
  EXPECT_EQ(nType, kTYPE_SOUS);
  // In test mode the description's own path, which does not exist here.
  EXPECT_EQ(1, m_cl.__eGetResDirect(&st, nullptr, true, &clErreur));
  st.nIdentifiant = 0x4200000002ull;
  EXPECT_EQ(1, m_cl.__eGetResDirect(&st, nullptr, false, &clErreur));
  EXPECT_EQ(0u, clErreur.nGetUserErrorCode());
  m_cl.m_pclInfoProjet = nullptr;
  pclInfo->dwRelease();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A data file kept inside a library: the element search gives a stream over
// its bytes, with a reference for the caller, and the library's closing
// empties it.
TEST_F(MainVMRecherche, ADataFileInsideALibraryIsReadThroughItsElementStream) {
  test::CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"/d/client.fic", .sNomPhysique = L"/d/client.fic", .nType = CVJFile::kTYPE_DONNEES,
            .tabLangues = {{0, "0123456789"}}});
  f.Ajoute({.sNomLogique = L"/d/client.ndx", .sNomPhysique = L"/d/client.ndx", .nType = CVJFile::kTYPE_INDEX,
            .tabLangues = {{0, ""}}});
  // The library is the project's: it belongs to the project's set.
  _CXErrorModule0 clErreurCharge;
  CFichierVJLContexte* pclVJL = pclChargeBibliotheque(f, "DONNEES.VJL", &clErreurCharge);
  ASSERT_NE(nullptr, pclVJL) << clErreurCharge.nGetUserErrorCode();
  CEnsemblePrincipal& clProjet = *m_oclProjet;
  IXVJLElement* pi = nullptr;
  CEnsembleBase* pclEnsemble = nullptr;
  ASSERT_EQ(0, eDemandeDonnees(L"/d/client.fic", CVJFile::kTYPE_DONNEES, &pi, &pclEnsemble));
  ASSERT_NE(nullptr, pi);
  EXPECT_EQ(&clProjet, pclEnsemble);
  // The set given back is searched again.
  EXPECT_EQ(0, eDemandeDonnees(L"/d/client.fic", CVJFile::kTYPE_DONNEES, nullptr, &pclEnsemble));
  EXPECT_EQ(&clProjet, pclEnsemble);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pi->bOpen(&clErreur, L"/d/client.fic", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(10, pi->oGetSize(&clErreur));
  char sz[8] = {};
  u32 nLu = 0;
  ASSERT_TRUE(pi->bRead(&clErreur, 6, sz, 8, &nLu));
  EXPECT_EQ(4u, nLu);
  EXPECT_EQ(std::string(sz, 4), "6789");
  // Past the end without a count: refused, with the element's size.
  EXPECT_FALSE(pi->bRead(&clErreur, 6, sz, 8, nullptr));
  EXPECT_NE(nullptr, std::wcsstr(clErreur.pszGetDebugMessage(), L"taille de l'element : 10"));
  // Another kind under that name, or a name the library lacks: not found.
  IXVJLElement* piAutre = nullptr;
  EXPECT_EQ(1, eDemandeDonnees(L"/d/client.fic", CVJFile::kTYPE_INDEX, &piAutre, nullptr));
  EXPECT_EQ(1, eDemandeDonnees(L"/d/absent.fic", CVJFile::kTYPE_DONNEES, &piAutre, nullptr));
  EXPECT_EQ(nullptr, piAutre);
  // Only asked whether it exists: found, no stream made.
  EXPECT_EQ(0, eDemandeDonnees(L"/d/client.fic", CVJFile::kTYPE_DONNEES, nullptr, nullptr));
  // An element without content fails its size with 1109.
  ASSERT_EQ(0, eDemandeDonnees(L"/d/client.ndx", CVJFile::kTYPE_INDEX, &piAutre, nullptr));
  ASSERT_NE(nullptr, piAutre);
  _CXErrorModule0 clErreurVide;
  EXPECT_EQ(-1, piAutre->oGetSize(&clErreurVide));
  EXPECT_EQ(1109u, clErreurVide.nGetUserErrorCode());
  piAutre->Release();
  // The library closing: the stream the caller still holds has no content.
  ASSERT_TRUE(m_cl.bDechargeVJL(pclVJL, nullptr, nullptr));
  _CXErrorModule0 clErreurFerme;
  EXPECT_EQ(-1, pi->oGetSize(&clErreurFerme));
  EXPECT_EQ(1109u, clErreurFerme.nGetUserErrorCode());
  EXPECT_EQ(0u, pi->Release());
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A data file the library keeps outside itself (entry flag 0x4000, its
// file named by the entry): the element search reads the file and gives a
// stream over its bytes, which stays readable after the library closes.
TEST_F(MainVMRecherche, ADataFileKeptOutsideALibraryIsReadThroughACopyOfItsBytes) {
  {
    std::ofstream o(m_clDossier.A("dehors.fic"), std::ios::binary);
    o << "ABCDEFGHIJKL";
  }
  test::CFichierBibliotheque f;
  f.nFormat = formatvjl::kENTREE_EXTERNE;
  f.Ajoute({.sNomLogique = L"/d/client.fic", .sNomPhysique = L"/d/client.fic", .nType = CVJFile::kTYPE_DONNEES,
            .nFlags = formatvjl::kFLAG_ENTREE_EXTERNE, .sNomExterne = m_clDossier.W(L"dehors.fic")});
  f.Ajoute({.sNomLogique = L"/d/client.ndx", .sNomPhysique = L"/d/client.ndx", .nType = CVJFile::kTYPE_INDEX,
            .nFlags = formatvjl::kFLAG_ENTREE_EXTERNE, .sNomExterne = m_clDossier.W(L"absent.ndx")});
  _CXErrorModule0 clErreurCharge;
  CFichierVJLContexte* pclVJL = pclChargeBibliotheque(f, "DEHORS.VJL", &clErreurCharge);
  ASSERT_NE(nullptr, pclVJL) << clErreurCharge.nGetUserErrorCode();
  IXVJLElement* pi = nullptr;
  ASSERT_EQ(0, eDemandeDonnees(L"/d/client.fic", CVJFile::kTYPE_DONNEES, &pi));
  ASSERT_NE(nullptr, pi);
  // The file named by the entry is missing: not found, no stream.
  IXVJLElement* piAbsent = nullptr;
  EXPECT_EQ(1, eDemandeDonnees(L"/d/client.ndx", CVJFile::kTYPE_INDEX, &piAbsent));
  EXPECT_EQ(nullptr, piAbsent);
  ASSERT_TRUE(m_cl.bDechargeVJL(pclVJL, nullptr, nullptr));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pi->bOpen(&clErreur, L"/d/client.fic", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(12, pi->oGetSize(&clErreur));
  char sz[8] = {};
  u32 nLu = 0;
  ASSERT_TRUE(pi->bRead(&clErreur, 8, sz, 8, &nLu));
  EXPECT_EQ(std::string(sz, nLu), "IJKL");
  EXPECT_FALSE(pi->bRead(&clErreur, 8, sz, 8, nullptr));
  EXPECT_EQ(0u, pi->Release());
}

}  // namespace
}  // namespace vj
