// The main machine's answers about the running project: directories and
// their markers, the company, the project information codes, the names; and
// the choice of an image variant by screen density.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/context/CContexteElement.h"
#include "vm/module/CXErrorModule0.h"
#include "include/IVMProjet.h"
#include "util/platform/WinTime.h"
#include "util/values/CDateTimeBase.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CVMProjet.h"

namespace vj {
namespace {

// The text is copied into a std::wstring on return, so the result outlives the local string that
// __nFillString filled.
std::wstring Texte(const CAny& v) {
  CXYString<wchar_t> s;
  v.__nFillString(&s, nullptr);
  return s.pszGet();
}

// Runs a bare CMainVM as the global machine. No project description is set and only two members
// are filled, so the expected values below follow from an otherwise default machine.
class MainVMProjet : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    // The previous machine is kept before the global is overwritten. Without it the global would
    // still point at m_cl after the fixture is destroyed.
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_cl;
    // The trailing separator matters: the directory tests expect it kept in "/opt/app/", while the
    // application directory test expects it removed.
    m_cl.m_strRepertoireExecution = L"/opt/app/";
    m_cl.m_strNomProgramme = L"App";
  }
  // gtest calls TearDown before the fixture's members are destroyed, so the global leaves m_cl
  // while m_cl is still alive.
  void TearDown() override { gpclMainVM = m_pclAvant; }
  CMainVM m_cl;
  CMainVM* m_pclAvant = nullptr;
};

TEST_F(MainVMProjet, MarkersArePreparedIntoTheirDirectory) {
  // No directory behind a marker is filled in here, so a recognised marker becomes empty text and
  // what follows it remains: "<DATADIRCOMMON>/a/b" gives "/a/b". An unknown name, or a marker
  // without its closing sign, passes through unchanged.
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"<repdonneesutilisateur>/x", L"/x"},
      {L"<RepDonneesUtilisateur>/x", L"/x"},
      {L"<DATADIRCOMMON>/a/b", L"/a/b"},
      {L"<RepGl\u00F4balCommun>/c", L"/c"},  // accents are ignored
      {L"<GlobalDirUser>", L""},
      {L"/sans/marqueur", L"/sans/marqueur"},
      {L"<Inconnu>/y", L"<Inconnu>/y"},
      {L"<RepDonnees", L"<RepDonnees"},
  };
  for (const Cas& c : tab) {
    wchar_t sz[CMainVM::kTAILLE_REPERTOIRE];
    // The buffer is not initialised, so the method has to write a terminated text in all of these
    // cases, the unchanged ones included.
    m_cl.PrepareRepertoire(sz, c.pszTexte);
    EXPECT_STREQ(c.pszAttendu, sz) << c.pszTexte;
  }
  // A 300-character path is cut to 260.
  const std::wstring sLong = L"/" + std::wstring(299, L'a');
  wchar_t sz[CMainVM::kTAILLE_REPERTOIRE];
  m_cl.PrepareRepertoire(sz, sLong.c_str());
  EXPECT_EQ(260u, std::wstring(sz).size());
  EXPECT_EQ(sLong.substr(0, 260), sz);
  // The cut counts the text left after the marker is replaced. The input has 13 + 300 characters;
  // cutting it to 260 first would leave 247 characters of the path, while 260 are expected.
  const std::wstring sMarque = L"<DataDirUser>" + sLong;
  m_cl.PrepareRepertoire(sz, sMarque.c_str());
  EXPECT_EQ(sLong.substr(0, 260), sz);
}

TEST_F(MainVMProjet, DirectoriesByIdentifier) {
  wchar_t sz[CMainVM::kTAILLE_REPERTOIRE] = L"old";
  EXPECT_TRUE(m_cl.bRemplitRepertoireIdentifie(sz, CMainVM::kREP_EXECUTION, 1));
  EXPECT_STREQ(L"/opt/app/", sz);
  // An empty data directory gives the execution directory.
  EXPECT_TRUE(m_cl.bRemplitRepertoireIdentifie(sz, CMainVM::kREP_DONNEES, 1));
  EXPECT_STREQ(L"/opt/app/", sz);
  m_cl.m_strRepertoireDonnees = L"/data/";
  // The interface's bRemplitRepertoire gives the same directories. Now that the data directory is
  // filled, the fallback to the execution directory no longer applies.
  IVMData* piData = &m_cl;
  EXPECT_TRUE(piData->bRemplitRepertoire(sz, CMainVM::kREP_DONNEES, 0));
  EXPECT_STREQ(L"/data/", sz);
  // Outside test mode, and for identifiers 1 to 5: false, the buffer empty.
  for (int n : {1, 2, 3, 4, 5, CMainVM::kREP_PROJET, 9, -1}) {
    // The buffer is refilled on each turn, so an empty text afterwards proves that the refusing
    // call cleared it.
    wcscpy(sz, L"old");
    EXPECT_FALSE(m_cl.bRemplitRepertoireIdentifie(sz, n, 1)) << n;
    EXPECT_STREQ(L"", sz) << n;
  }
}

TEST_F(MainVMProjet, CompanyWithAndWithoutDefault) {
  // The string starts with other text because GetSociete must replace what it is given; the second
  // call must likewise wipe the name left by the first.
  CXYString<wchar_t> str(L"avant");
  m_cl.GetSociete(str, true);
  EXPECT_STREQ(L"Applications Vornix", str.pszGet());
  m_cl.GetSociete(str, false);
  EXPECT_STREQ(L"", str.pszGet());
}

TEST_F(MainVMProjet, ApplicationDirectory) {
  test::CDossierTemporaire dossier;
  ASSERT_TRUE(dossier.bCree());
  // The buffer is both input and output: it brings the base directory, and the method completes
  // the path in place.
  wchar_t sz[CMainVM::kTAILLE_REPERTOIRE] = L"";
  // An empty base: the execution directory without its separator.
  EXPECT_TRUE(m_cl.__bCompleteRepertoireApplication(sz, 0));
  EXPECT_STREQ(L"/opt/app", sz);
  // Test mode without a project description ends with "HorsProjet".
  m_cl.m_nModeLancement = CMainVM::kMODE_TEST;
  wcscpy(sz, L"/base");
  EXPECT_TRUE(m_cl.__bCompleteRepertoireApplication(sz, CMainVM::kFLAG_SANS_CREATION));
  // Two parts are added to the base: the company with its default name, then "HorsProjet" in the
  // place of a project name.
  EXPECT_STREQ(L"/base/Applications Vornix/HorsProjet", sz);
  // Outside test mode: the executable's name, the directory created.
  m_cl.m_nModeLancement = 0;
  // The base is now a real temporary folder, because with flags 0 the call creates the directories
  // it names.
  wcscpy(sz, dossier.wChemin().c_str());
  EXPECT_TRUE(m_cl.__bCompleteRepertoireApplication(sz, 0));
  const std::wstring sAttendu = dossier.wChemin() + L"/Applications Vornix/App";
  EXPECT_EQ(sAttendu, sz);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(sAttendu)));
}

TEST_F(MainVMProjet, ProjectInformationCodes) {
  // One value serves all the calls, so each call meets the result of the one before it.
  CAny v;
  m_cl.vRemplitProjetInfo(1, &v, 0);
  EXPECT_EQ(16, v.nGetType());
  m_cl.vRemplitProjetInfo(12, &v, 0);
  EXPECT_EQ(16, v.nGetType());
  EXPECT_EQ(std::wstring(L"App"), Texte(v));
  // The company without default, as an 8-bit text.
  m_cl.vRemplitProjetInfo(13, &v, 1);
  // The last argument selects the kind of text: 0 gave type 16 above, 1 gives another type that
  // still converts to the same characters.
  EXPECT_NE(16, v.nGetType());
  EXPECT_EQ(std::wstring(L""), Texte(v));
  // Without a project description, its codes leave the empty text.
  for (unsigned int n : {0u, 2u, 3u, 4u, 10u, 11u, 0x87654321u, 99u}) {
    m_cl.vRemplitProjetInfo(n, &v, 0);
    EXPECT_EQ(std::wstring(L""), Texte(v)) << n;
  }
}

TEST_F(MainVMProjet, NamesWithoutAProjectDescription) {
  EXPECT_STREQ(L"", m_cl.pszGetNomProjet());
  m_cl.vForceNomProjet(L"Force");
  EXPECT_STREQ(L"Force", m_cl.pszGetNomProjet());
  // A missing registry key is a null pointer, whereas a missing project name is an empty text.
  // Callers must test the two differently.
  EXPECT_EQ(nullptr, m_cl.pszGetRegistre());
  EXPECT_FALSE(m_cl.bTKXActif());
  // No component 8: the key is kept, nothing is called.
  EXPECT_EQ(0ul, m_cl.ForceRegistre(L"Logiciel\\Cle"));
  EXPECT_STREQ(L"Logiciel\\Cle", m_cl.m_strRegistreForce.pszGet());
  const wchar_t* psz = nullptr;
  EXPECT_FALSE(m_cl.bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(&psz));
  CTString str(L"x");
  m_cl.GetRepertoireWPF(str);
  EXPECT_STREQ(L"", str.pszGet());
}

TEST_F(MainVMProjet, InterfaceVersions) {
  // The same object answers 22 as IVMData and 26 as IMainVM, so the version has to be asked
  // through a pointer to the interface that is meant.
  IVMData* piData = &m_cl;
  EXPECT_EQ(22, piData->nGetVersion());
  EXPECT_EQ(19, piData->nGetCompatSince());
  IMainVM* piMain = &m_cl;
  EXPECT_EQ(26, piMain->nGetVersion());
  EXPECT_EQ(1, piMain->nGetCompatSince());
  EXPECT_EQ(0, piMain->nGetDllNum());
  IImageLoader* piImage = &m_cl;
  EXPECT_EQ(3, piImage->vnGetVersionIImageLoader());
  IGlobalFactory* piFactory = &m_cl;
  EXPECT_EQ(5, piFactory->vnGetVersionIGlobalFactory());
}

// ---- Images ----

class ImageDPI : public test::CTestAllocateurCompte {};

// Stands in for the existence check of an image file: it answers from a set and notes the names in
// the order tried. It is passed through std::ref so that the names land in the test's own object
// and not in a copy.
struct Verifie {
  std::set<std::wstring> setExistants;
  std::vector<std::wstring> tabEssais;
  bool operator()(const wchar_t* psz) {
    tabEssais.emplace_back(psz);
    return setExistants.count(psz) != 0;
  }
};

TEST_F(ImageDPI, TheScaleFamilyIsTriedFromTheFactorDown) {
  Verifie v;
  v.setExistants = {L"img/a@dpi2x.png", L"img/a@dpi1x.png"};
  CMainVM::STImageDPI st;
  ASSERT_TRUE(CMainVM::DPI_bSelectImage(L"img/a@dpi2x.png", 4, std::ref(v), st));
  // The search starts at the factor given, 4, not at the 2 in the name, and stops at the first
  // name that exists. The 1x image exists too but is not tried.
  EXPECT_EQ((std::vector<std::wstring>{L"img/a@dpi4x.png", L"img/a@dpi3x.png", L"img/a@dpi2x.png"}), v.tabEssais);
  EXPECT_STREQ(L"img/a@dpi2x.png", st.strNom.pszGet());
  EXPECT_EQ(2, st.eFacteur);
}

TEST_F(ImageDPI, TheDensityFamilyStaysItsOwn) {
  Verifie v;
  CMainVM::STImageDPI st;
  // The marker is recognised whatever its case, and the names tried carry it in lower case. With
  // factor 1 the search starts below the density written in the name, and with nothing existing it
  // runs to the end of the family.
  EXPECT_FALSE(CMainVM::DPI_bSelectImage(L"b@DPI320.jpg", 1, std::ref(v), st));
  EXPECT_EQ((std::vector<std::wstring>{L"b@dpi240.jpg", L"b@dpi160.jpg"}), v.tabEssais);
}

TEST_F(ImageDPI, NamesWithoutMarkerAreNotResolved) {
  // In turn: nothing before the marker, no marker, an @ that starts no marker, and a marker in the
  // directory part instead of the file name.
  for (const wchar_t* psz : {L"@dpi2x.png", L"a.png", L"a@b.png", L"dir@dpi2x/a.png"}) {
    Verifie v;
    v.setExistants = {L"x"};
    CMainVM::STImageDPI st;
    EXPECT_FALSE(CMainVM::DPI_bSelectImage(psz, 2, std::ref(v), st)) << psz;
    EXPECT_TRUE(v.tabEssais.empty()) << psz;
  }
  Verifie v;
  CMainVM::STImageDPI st;
  // The name is well formed, but factor 5 is refused before any name is tried; 4 was accepted
  // above.
  EXPECT_FALSE(CMainVM::DPI_bSelectImage(L"a@dpi2x.png", 5, std::ref(v), st));
  EXPECT_TRUE(v.tabEssais.empty());
}

// A main machine whose element search finds the names of a set.
class CMainVMImages : public CMainVM {
 public:
  // Replaces the element search that vbLoadBufferImage relies on. Null means found. Otherwise the
  // pointer leads to an error owned by this machine, which the caller must not delete and which
  // the next failure overwrites.
  CXError* pclGetExecContexte(STGetExecParam* pst, eLANGUE, CVM*) override {
    tabDemandes.emplace_back(pst->pszNomPhysique);
    EXPECT_EQ(sizeof(STGetExecParam), pst->nTaille);
    if (setExistants.count(pst->pszNomPhysique) != 0) return nullptr;
    m_clErreur.SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_INTROUVABLE, pst->pszNomPhysique);
    return &m_clErreur;
  }
  std::set<std::wstring> setExistants;
  std::vector<std::wstring> tabDemandes;
  _CXErrorModule0 m_clErreur;
};

TEST_F(ImageDPI, AForcedFactorReplacesTheCallersAndIsGivenBack) {
  CMainVMImages cl;
  cl.setExistants = {L"i@dpi3x.png"};
  cl.vSetFacteurDPI(3);
  int eFacteur = 1;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(cl.vbLoadBufferImage(L"i@dpi1x.png", nullptr, &eFacteur, &clErreur));
  // The factor is passed in and out: the caller's 1 is ignored in favour of the forced 3, and the
  // factor of the image found is written back.
  EXPECT_EQ(3, eFacteur);
  EXPECT_EQ(L"i@dpi3x.png", cl.tabDemandes.back());
  // No variant exists: the name as it stands, factor 0, and its error.
  cl.tabDemandes.clear();
  // -1 ends the forcing, so the caller's own factor 2 counts again.
  cl.vSetFacteurDPI(-1);
  eFacteur = 2;
  EXPECT_FALSE(cl.vbLoadBufferImage(L"j@dpi2x.png", nullptr, &eFacteur, &clErreur));
  EXPECT_EQ(0, eFacteur);
  // The first three requests are the variants from 2x down. The fourth is the last resort, the
  // caller's name unchanged, which here happens to equal the first.
  EXPECT_EQ((std::vector<std::wstring>{L"j@dpi2x.png", L"j@dpi1_5x.png", L"j@dpi1x.png", L"j@dpi2x.png"}),
            cl.tabDemandes);
  EXPECT_EQ(1025, clErreur.nGetUserErrorCode());
}


TEST_F(MainVMProjet, TheProjectFacadeForwardsToTheMainMachine) {
  // The machine makes its marker when it is built and owns it.
  ASSERT_NE(nullptr, m_cl.pclGetVMProjetMarqueur());
  EXPECT_NE(nullptr, dynamic_cast<CVMProjet*>(m_cl.pclGetVMProjetMarqueur()));
  IVMProjet* pi = m_cl.pclGetVMProjetMarqueur();
  EXPECT_EQ(14, pi->nGetVersion());
  EXPECT_EQ(1, pi->nGetCompatSince());
  EXPECT_TRUE(pi->bMCUInterdit_OBSOLETE());
  EXPECT_FALSE(pi->bMCUSuggestion_OBSOLETE());
  EXPECT_EQ(nullptr, pi->pszGetRegistre());
  EXPECT_EQ(nullptr, pi->pszGetNomPremierElement());
  pi->vForceNomProjet(L"Facade");
  EXPECT_STREQ(L"Facade", pi->pszGetNomProjet());
  // The path is set on the machine and read through the facade, which shows that the facade keeps
  // no copy of its own.
  m_cl.m_strCheminExe = L"/opt/app/App";
  EXPECT_STREQ(L"/opt/app/App", pi->pszGetNomCompletEXE());
  CAny v;
  pi->vRemplitProjetInfo_OBSOLETE(12, &v);
  EXPECT_EQ(std::wstring(L"App"), Texte(v));
  pi->Release();
}

TEST(InitHeure, DigitsOfABrokenDownTime) {
  _SYSTEMTIME st{};
  st.wHour = 9;
  st.wMinute = 5;
  st.wSecond = 7;
  st.wMilliseconds = 42;
  // Nine digits and the terminator fit. The fields are padded with zeros to 2, 2, 2 and 3 digits,
  // so 9:05:07 and 42 ms give "090507042".
  wchar_t sz[12];
  CDateTimeBase::InitHeure(&st, sz, 9);
  EXPECT_STREQ(L"090507042", sz);
  CDateTimeBase::InitHeure(&st, sz, 4);
  EXPECT_STREQ(L"0905", sz);
  CDateTimeBase::InitHeure(&st, sz, 0);
  EXPECT_STREQ(L"", sz);
  // A length above nine adds nothing: the text stops after the milliseconds, so asking for 20 does
  // not overrun the 12-character buffer.
  CDateTimeBase::InitHeure(&st, sz, 20);
  EXPECT_STREQ(L"090507042", sz);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(MainVMProjet, ElementRequestsThatFindNothing) {
  // Not found: the main error holds 1025 with the name.
  CXError* pcl = m_cl.pclGetExec(L"FEN_Inconnue", nullptr, nullptr, 2, 0);
  ASSERT_NE(nullptr, pcl);
  EXPECT_EQ(1025u, pcl->nGetUserErrorCode());
  STGetElementVJL st;
  st.pszNomLogique = L"FEN_Inconnue";
  _CXErrorModule0 clErreur;
  // Three answers are in use across these searches: 0 found, 1 not found, 2 failure.
  EXPECT_EQ(1, m_cl.eGetElement(&st, &clErreur));
  EXPECT_EQ(1025u, clErreur.nGetUserErrorCode());
  // The element's interface asked without version, or too new.
  IXVJLElement* pi = nullptr;
  st.ppiElement = &pi;
  st.pszNomErreur = L"FEN_Inconnue";
  // The name is still the missing one that answered 1, yet the answer is now 2: the version is
  // checked before the search is made.
  EXPECT_EQ(2, m_cl.eGetElement(&st, &clErreur));
  EXPECT_EQ(3002u, clErreur.nGetUserErrorCode());
  st.nVersion = 1;
  st.nCompatibilite = 2;
  // A fresh error object, so that 3003 is not read from one that already holds 3002.
  _CXErrorModule0 clErreur2;
  EXPECT_EQ(2, m_cl.eGetElement(&st, &clErreur2));
  EXPECT_EQ(3003u, clErreur2.nGetUserErrorCode());
}

// The central search: not found answers 1, with 1025 naming the element and
// the kind looked for when an error object is given; the caller's record
// keeps its names.
TEST_F(MainVMProjet, TheCentralSearchNamesWhatItDidNotFind) {
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  st.pszNomLogique = L"PROC_Absente";
  st.nType = 1;
  // The error object is optional: without it the answer is the same.
  EXPECT_EQ(1, m_cl.eGetExecInterne(&st, nullptr, nullptr));
  _CXErrorModule0 clErreur;
  EXPECT_EQ(1, m_cl.eGetExecInterne(&st, nullptr, &clErreur));
  EXPECT_EQ(1025u, clErreur.nGetUserErrorCode());
  const std::wstring sDebug = clErreur.pszGetDebugMessage();
  EXPECT_NE(std::wstring::npos, sDebug.find(L"Chargement de la partie execution d'un objet")) << sDebug;
  EXPECT_NE(std::wstring::npos, sDebug.find(L"Nom logique : PROC_Absente")) << sDebug;
  EXPECT_NE(std::wstring::npos, sDebug.find(L"Type cherche : 1")) << sDebug;
  // Preparing a search can replace the logical name in the record, for instance "COMP.FEN_Liste"
  // by "FEN_Liste", so the search has to put the caller's name back before it returns.
  EXPECT_STREQ(L"PROC_Absente", st.pszNomLogique);
  EXPECT_EQ(nullptr, st.pclContexteElement);
  // By physical name, the physical name is the one shown.
  STRechercheInterne stChemin(nullptr, static_cast<eLANGUE>(0));
  stChemin.pszNomPhysique = L"/nulle/part/PROC_Absente.wdg";
  _CXErrorModule0 clErreur2;
  EXPECT_EQ(1, m_cl.eGetExecInterne(&stChemin, nullptr, &clErreur2));
  EXPECT_NE(std::wstring::npos,
            std::wstring(clErreur2.pszGetDebugMessage()).find(L"Nom physique : /nulle/part/PROC_Absente.wdg"));
  // A null record is a failure, not a "not found".
  EXPECT_EQ(2, m_cl.eGetExecInterne(nullptr, nullptr, nullptr));
}

TEST(STGetExecParam, SizeTestsAreTheEndOffsetsOfTheFields) {
  // A caller may pass a shorter record, and a field is used only if nTaille reaches its end.
  // Inserting or resizing a field before one of these moves its end, and the constant must follow.
  EXPECT_EQ(offsetof(STGetExecParam, pszCheminVJL) + sizeof(void*), kTAILLE_GETEXEC_VJL_EXTERNE);
  EXPECT_EQ(offsetof(STGetExecParam, nNumero) + sizeof(int), kTAILLE_GETEXEC_NUMERO);
  STGetExecParam st;
  EXPECT_EQ(sizeof(STGetExecParam), st.nTaille);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(MainVMProjet, PendingElementContextsAreTakenCancelledOrPurged) {
  CContexteElement* a = m_cl.pclCreeNouveauContexteElement(nullptr, nullptr);
  CContexteElement* b = m_cl.pclCreeNouveauContexteElement(nullptr, nullptr);
  CContexteElement* c = m_cl.pclCreeNouveauContexteElement(nullptr, nullptr);
  ASSERT_NE(nullptr, a);
  // The cast gives the address of that base within the machine, the form in which the context
  // stores it.
  EXPECT_EQ(static_cast<CContexteGlobalClient*>(&m_cl), a->m_pclContexteGlobalClient);
  EXPECT_TRUE(m_cl.bContexteEnAttente(a));
  // Using a context takes it off the waiting list without destroying it, which is why the test
  // deletes it afterwards.
  m_cl.UtiliseContexte(a);
  EXPECT_FALSE(m_cl.bContexteEnAttente(a));
  delete a;  // its user owns it
  // Unlike the one taken, the two contexts cancelled or purged are not deleted by the test.
  m_cl.AnnuleContexte(b);
  EXPECT_FALSE(m_cl.bContexteEnAttente(b));
  EXPECT_TRUE(m_cl.bContexteEnAttente(c));
  m_cl.__PurgeContexte();
  EXPECT_FALSE(m_cl.bContexteEnAttente(c));
}

// The list the host hands over joins the project context, which loads its
// library files outside test mode; the first that does not open stops the
// load and is named.
TEST_F(MainVMProjet, TheHostsExternalLibraryListIsLoadedOutsideTestMode) {
  const std::string s = test::sListeVJLExterne({L"/nulle/part/A.VJL", L"/nulle/part/B.VJL"});
  ASSERT_TRUE(m_cl.bInitVJL(s.data(), s.size(), L"LISTE"));
  ASSERT_EQ(m_cl.nGetNbVJLExterne(), 2);
  // Handing over the list only records the names: neither file exists, yet bInitVJL succeeds. The
  // files are opened by the load that follows.
  EXPECT_STREQ(m_cl.pszGetVJLExterne(0), L"/nulle/part/A.VJL");
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_cl.__vbChargeVJLExterne(nullptr, &clErreur));
  const std::wstring sDebug = clErreur.pszGetDebugMessage();
  EXPECT_NE(sDebug.find(L"Chargement de la VJL externe : /nulle/part/A.VJL"), std::wstring::npos) << sDebug;
  // The second library is not mentioned because the load ended at the first one.
  EXPECT_EQ(sDebug.find(L"B.VJL"), std::wstring::npos);
  m_cl.__PurgeVJLExterne();
}

}  // namespace
}  // namespace vj
