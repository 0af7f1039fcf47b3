// The element search of an execution context: the code-file extension of
// each element kind, a library entry found under its kind's element-file
// extension, the project description's answer for an element absent from
// the current configuration, and the element-file cache that reloads an
// element file only when its save counter changed.
#include "vm/context/RechercheElement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CDiskFile.h"
#include "util/files/CEltProjetFile.h"
#include "util/platform/WinUtf8.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/startup/CContexteLangageExterne.h"
#include "vm/startup/CMainVM.h"

namespace vj {

// Declared in vj, before the unnamed namespace opens: the same line inside it would declare a
// different variable, local to this translation unit and defined nowhere. It supplies the module
// record when a test presets an error.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CFichierBibliotheque;

// Several kinds share one extension, for instance 4097, 1 and 0x10001 all give .vcp, so the
// extension does not tell the kind. Kinds without a code file must answer an empty string and not
// null, since EXPECT_STREQ treats the two as different.
TEST(RechercheElement, TheCodeFileExtensionOfEachKind) {
  const struct {
    u32 nType;
    const wchar_t* pszExtension;
  } kCas[] = {{4, L".vcc"},       {7, L".vcg"},     {4097, L".vcp"}, {1, L".vcp"},   {3, L".vce"},
              {21, L".vce"},      {2, L".vcw"},     {261, L".vcw"},  {17, L".vcq"},  {0x10002, L".vch"},
              {0x10006, L".vch"}, {0x10005, L".vct"}, {0x10007, L".vct"}, {0x10001, L".vcp"}, {5, L""},
              {99, L""},          {0, L""}};
  // The kind is streamed into the message because the loop goes on after a mismatch; without it a
  // failure would not say which row it came from.
  for (const auto& c : kCas) EXPECT_STREQ(_s_pszGetExtensionCode(c.nType), c.pszExtension) << c.nType;
}

// A context whose own set is described by a project description the test
// fills.
class CContexteDecrit final : public CContexteExecution {
 public:
  // m_clEnsemble receives this while the derived object is still being built, which is possible
  // because the CContexteExecution base is complete by then. m_pclEnsemble then points at a member
  // of this very object, so the tests can pass it as the asking set.
  CContexteDecrit() : m_clInfo(nullptr, nullptr), m_clEnsemble(L"PROJET", this) { m_pclEnsemble = &m_clEnsemble; }
  // The searches by name and by identifier read the project description through this override, so
  // what Decrit adds is what they see.
  CInfoEnsemble* _vpclGetInfoEnsemble() override { return &m_clInfo; }
  // The pointer is into m_sRepertoireExecution and holds only until that string changes. The
  // string starts empty, which stands for a context without an execution directory until a test
  // assigns one.
  const wchar_t* vpszGetRepertoireExecution() override { return m_sRepertoireExecution.c_str(); }
  std::wstring m_sRepertoireExecution;
  // Adds one element to the description. With bExecution false the element stays known by name but
  // counts as outside the current configuration, so looking it up answers 2 and not the 1 of an
  // unknown name.
  void Decrit(const wchar_t* pszNom, const wchar_t* pszPhysique, u32 nType, bool bExecution) {
    auto* p = new CInfoElementPrj();
    p->vInit(pszNom, pszPhysique, nType);
    p->m_bExecution = bExecution ? 1 : 0;
    // The record is handed over to the table by pointer; the tests later reach it again through
    // the description, not through this variable.
    m_clInfo.clTable().Ajoute(p);
  }
  CInfoEnsembleCommunPrj m_clInfo;
  CEnsemblePrincipal m_clEnsemble;
};

// Each test gets its own directory and its own context. A test usually writes a library or element
// file into the directory, loads or describes it, fills an STRechercheInterne and checks the
// result code, the buffer and the fields handed back. In these searches 0 means found, 1 not found
// without an error, and 2 found or known but refused, with an error set.
class Recherche : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
    // directory that was not created.
    ASSERT_TRUE(m_clDossier.bCree());
    CChargeurFichierVJL::s_Init();
  }
  void TearDown() override {
    // Slot 0 is left alone, because libraries loaded through __pclChargeVJL get slots from 1
    // upwards. The result is ignored since a slot may already be empty. This must stay before
    // s_Term, so that the context gives its libraries back while the loader is still initialised.
    for (int i = 1; i < m_ctx.nGetNbVJL(); ++i) m_ctx.bDechargeVJL(i, nullptr, nullptr);
    CChargeurFichierVJL::s_Term();
  }
  // Returns a temporary. Using W(...).c_str() within a single call is fine, but a name stored in a
  // search structure needs a named std::wstring that lives as long as the structure is used.
  std::wstring W(const std::string& sNom) const {
    return plateforme::swUTF8VersWide((m_clDossier.sChemin() + "/" + sNom).c_str());
  }
  // Writes the library to disk, then loads it into the context. It returns the context's record,
  // or null when the load fails, which callers check themselves: a function with a return value
  // cannot use ASSERT_ macros.
  CFichierVJLContexte* pclAjoute(const CFichierBibliotheque& f, const std::string& sNom) {
    EXPECT_TRUE(f.bEcrit(m_clDossier.sChemin() + "/" + sNom));
    const std::wstring s = W(sNom);
    CContexteExecution::STOuvreVJL st;
    st.pszNom = s.c_str();
    return m_ctx.__pclChargeVJL(st, nullptr, nullptr);
  }
  // Assembles a block with one treatment of code 1 whose body only leaves. The object number is
  // the mark the tests look for afterwards: sCode(0x60) writes objet=96 in the source, and
  // vpclGetInfoTraitementMono(0x60, 1, ...) finds it once the block is loaded.
  static std::string sCode(u64 nObjet) {
    std::vector<u8> v;
    assembleur::STErreurAsm stErreur;
    const std::string s = ".bloc version=8\n.traitement T objet=" + std::to_string(nObjet) + " code=1\n    Leave\n";
    EXPECT_TRUE(assembleur::bAssembleBloc(s.c_str(), v, &stErreur)) << stErreur.sMessage;
    // Built from iterators and not from a character pointer, because the block contains zero bytes
    // that would cut the string short.
    return std::string(v.begin(), v.end());
  }
  // An element file of a window: its execution part, its code part.
  void EcritFichierElement(const std::wstring& sChemin, const std::string& sExecution, const std::string& sCodeBloc,
                           bool bCree, u32 nType = 2) {
    CEltProjetFile cl(nType);
    cl.SetNbPartie(2);
    // Creating makes a new file, while opening saves over the existing one. The reload test
    // depends on the second form, because the save counter has to move on from its earlier value.
    cl.xOpen(sChemin.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             bCree ? IXStream::CREATE_CREE : IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
    cl.xInitPartie(0, 1, 0, 0, 0);
    cl.xInitPartie(1, 4, 0, 0, 0);
    CVJBuffer b0, b1;
    b0.SetAll(sExecution.data(), static_cast<unsigned long>(sExecution.size()));
    b1.SetAll(sCodeBloc.data(), static_cast<unsigned long>(sCodeBloc.size()));
    // Part 0 carries the execution data that a search copies into its buffer, and part 1 the code
    // block from which the element is loaded.
    cl.xAddPartie(0, &b0, 0);
    cl.xAddPartie(1, &b1, 0);
    // The file was opened without sharing, so it has to be closed before a search can open it.
    cl.Close();
  }
  // Declared before the context and therefore destroyed after it, so the directory outlives the
  // context whose libraries were opened from it.
  test::CDossierTemporaire m_clDossier;
  CContexteDecrit m_ctx;
};

// The library holds FEN_Accueil.vjw but the search asks for FEN_Accueil.txt. The plain library
// search fails on the name as given; __eGetExec then tries again with the element-file extension
// of kind 2, finds the entry, and puts the caller's names back.
TEST_F(Recherche, APhysicalNameWithTheWrongExtensionIsFoundUnderTheKindsOneAndTheNamesComeBack) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"FEN_Accueil", .sNomPhysique = L"FEN_Accueil.vjw", .nType = 2,
            .tabLangues = {{1, "execution"}}});
  ASSERT_NE(pclAjoute(f, "LIB.VJL"), nullptr);
  const wchar_t* pszPhysique = L"/projet/FEN_Accueil.txt";
  CSimpleBuffer clBuffer;
  // The structure holds only a pointer to this array, with no length beside it, so the array must
  // have the full kTAILLE_NOM_TROUVE characters.
  wchar_t szTrouve[STRechercheInterne::kTAILLE_NOM_TROUVE] = {};
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(1));
  st.pclBuffer = &clBuffer;
  st.pszNomPhysique = pszPhysique;
  st.pszNomFichierPhysique = L"FEN_Accueil.txt";
  st.nType = 2;
  st.nFlags = STRechercheInterne::kSANS_DIRECT;
  st.pszNomTrouve = szTrouve;
  _CXErrorModule0 clErreur;
  // Under the name as given: nowhere.
  EXPECT_EQ(m_ctx.__eGetExecVJLClient(&st, nullptr, &clErreur), 1);
  ASSERT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 0) << clErreur.pszGetDebugMessage();
  // The string is built with an explicit size because the buffer holds exactly the stored bytes,
  // with no terminating zero to rely on.
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "execution");
  // Compares addresses, not text: the search must give back the very pointer it was given, not one
  // to a working copy that holds the replaced extension.
  EXPECT_EQ(st.pszNomPhysique, pszPhysique);
  EXPECT_STREQ(st.pszNomFichierPhysique, L"FEN_Accueil.txt");
  EXPECT_EQ(st.nSource, STRechercheInterne::kSOURCE_VJL);
  // The name found is the path of the library that holds the entry, not the name of the element.
  EXPECT_EQ(std::wstring(szTrouve), W("LIB.VJL"));
  // A kind without element-file extension has no second try.
  st.nType = 99;
  EXPECT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 1);
}

// The threads of one context load and unload library files through it at
// once (three files, each loaded by several threads, so that loads share a
// record and slots are emptied and taken again) while another walks the
// list: every load answers a record of its file, and at the end every slot
// is empty and each file loads again into the list.
TEST_F(Recherche, ThreadsLoadAndUnloadLibrariesThroughOneContext) {
  for (int n = 0; n < 3; ++n) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.Ajoute({.sNomLogique = L"E" + std::to_wstring(n), .nType = 2, .tabLangues = {{1, "x"}}});
    ASSERT_TRUE(f.bEcrit(m_clDossier.sChemin() + "/L" + std::to_string(n) + ".VJL"));
  }
  std::atomic<int> nEchecs{0};
  std::atomic<bool> bFin{false};
  std::vector<std::thread> tab;
  for (int t = 0; t < 6; ++t) {
    // t is captured by value because the loop changes it while earlier threads are already
    // running. Everything else is captured by reference and stays alive until the joins below.
    tab.emplace_back([&, t] {
      for (int k = 0; k < 40; ++k) {
        // The six threads are spread over three files, so two of them want the same file at the
        // same step: at k = 0, threads 0 and 3 ask for L0, 1 and 4 for L1, 2 and 5 for L2. As k
        // grows, each thread moves through all three files.
        const std::wstring s = W("L" + std::to_string((t + k) % 3) + ".VJL");
        CContexteExecution::STOuvreVJL st;
        st.pszNom = s.c_str();
        // A valid load must also report its slot, since the unload below goes by slot number.
        // Failures are counted in an atomic and checked once all threads have ended; a failed load
        // skips the unload because it has nothing to give back.
        if (m_ctx.__pclChargeVJL(st, nullptr, nullptr) == nullptr || st.nSlot < 1) {
          ++nEchecs;
          continue;
        }
        if (!m_ctx.bDechargeVJL(st.nSlot, nullptr, nullptr)) ++nEchecs;
      }
    });
  }
  std::thread clParcours([&] {
    while (!bFin.load()) {
      // The record returned is dropped unread: another thread may unload it at any moment, so only
      // the walk over the list is exercised here.
      for (int i = 0; i < m_ctx.nGetNbVJL(); ++i) m_ctx.pclGetVJL(i);
      m_ctx.__nChercheVJL(nullptr);
    }
  });
  // The loaders are joined first and only then is the walker told to stop, so that the walk covers
  // the whole period of loads and unloads. Setting the flag earlier would let the last loads run
  // without a reader.
  for (std::thread& th : tab) th.join();
  bFin = true;
  clParcours.join();
  EXPECT_EQ(nEchecs.load(), 0);
  for (int i = 1; i < m_ctx.nGetNbVJL(); ++i) EXPECT_EQ(m_ctx.pclGetVJL(i), nullptr) << i;
  for (int n = 0; n < 3; ++n) {
    const std::wstring s = W("L" + std::to_string(n) + ".VJL");
    CContexteExecution::STOuvreVJL st;
    st.pszNom = s.c_str();
    CFichierVJLContexte* p = m_ctx.__pclChargeVJL(st, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    // Finding the entry by its name shows that the record belongs to the requested file and not to
    // one that used the slot before.
    EXPECT_NE(p->pclGetFichier()->pclGetIndex((L"E" + std::to_wstring(n)).c_str(), nullptr, nullptr), nullptr);
  }
}

// The first search loads the entry's code and gives back the element made for it. The second must
// give back the same element and leave the count at 1, so a repeated search does not load the
// block again.
TEST_F(Recherche, AFoundLibraryEntryLoadsItsCodeOncePerContext) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"FEN_Code", .nType = 2, .tabLangues = {{1, "x"}}, .sCode = sCode(0x60)});
  ASSERT_NE(pclAjoute(f, "LIB.VJL"), nullptr);
  CSimpleBuffer clBuffer;
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(1));
  st.pclBuffer = &clBuffer;
  st.pszNomLogique = L"FEN_Code";
  st.nFlags = STRechercheInterne::kSANS_DIRECT;
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 0) << clErreur.pszGetDebugMessage();
  ASSERT_NE(st.pclElement, nullptr);
  CElementExecution* pclElement = st.pclElement;
  CInfoProchainAppel clInfo;
  // The treatment is looked up through the context, not through the element, which shows that the
  // code was really attached to the context and can be called.
  EXPECT_NE(m_ctx.vpclGetInfoTraitementMono(0x60, 1, clInfo, nullptr, nullptr), nullptr);
  // Cleared so that the comparison below proves the second search filled the field, not that the
  // first value was left in place.
  st.pclElement = nullptr;
  ASSERT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 0);
  EXPECT_EQ(st.pclElement, pclElement);
  EXPECT_EQ(m_ctx.nGetNbElementExecution(), 1);
  // Asked not to load code: found, no element.
  st.pclElement = nullptr;
  st.nFlags |= STRechercheInterne::kSANS_CODE;
  ASSERT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 0);
  EXPECT_EQ(st.pclElement, nullptr);
  // Only asked whether it exists.
  st.pclBuffer = nullptr;
  st.pszNomLogique = L"FEN_Absente";
  EXPECT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 1);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
}

// Names that are prefixes of each other, asked in every case form: each
// finds its own entry, by logical and by physical name; a longer or a
// shorter name than any entry finds nothing.
TEST_F(Recherche, NamesThatArePrefixesOfEachOtherFindTheirOwnEntryInAnyCase) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  // Added neither in alphabetical order nor by length, so that a search cannot succeed merely
  // because the entries happen to be sorted.
  for (const wchar_t* psz : {L"FEN_AB", L"FEN_A", L"FEN_ABC"}) {
    const std::wstring sNom = psz;
    // Each entry's content is its own logical name, so the bytes read back tell which entry was
    // chosen: asking for fen_a must return FEN_A, not the FEN_AB or FEN_ABC that begin the same
    // way.
    f.Ajoute({.sNomLogique = sNom, .sNomPhysique = sNom + L".vjw", .nType = 2,
              .tabLangues = {{1, std::string(sNom.begin(), sNom.end())}}});
  }
  ASSERT_NE(pclAjoute(f, "LIB.VJL"), nullptr);
  const struct {
    const wchar_t* pszNom;
    bool bPhysique;
    const char* pszTrouve;  // null: not found
  } tab[] = {
      {L"FEN_A", false, "FEN_A"},      {L"fen_a", false, "FEN_A"},        {L"Fen_Ab", false, "FEN_AB"},
      {L"fen_abc", false, "FEN_ABC"},  {L"FEN_ABCD", false, nullptr},     {L"FEN_", false, nullptr},
      {L"FEN", false, nullptr},        {L"fen_ab.VJW", true, "FEN_AB"},   {L"FEN_A.vjw", true, "FEN_A"},
      {L"Fen_Abc.Vjw", true, "FEN_ABC"}, {L"FEN_ABCD.vjw", true, nullptr}, {L"FEN_.vjw", true, nullptr},
  };
  for (const auto& c : tab) {
    CSimpleBuffer clBuffer;
    STRechercheInterne st(nullptr, static_cast<eLANGUE>(1));
    st.pclBuffer = &clBuffer;
    // A search by physical name sets both the path and the file name. They are equal here because
    // the names have no directory part.
    if (c.bPhysique) {
      st.pszNomPhysique = c.pszNom;
      st.pszNomFichierPhysique = c.pszNom;
    } else {
      st.pszNomLogique = c.pszNom;
    }
    st.nType = 2;
    st.nFlags = STRechercheInterne::kSANS_DIRECT;
    _CXErrorModule0 clErreur;
    const int e = m_ctx.__eGetExec(&st, nullptr, &clErreur);
    if (c.pszTrouve == nullptr) {
      EXPECT_EQ(e, 1) << c.pszNom;
      EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u) << c.pszNom;
    } else {
      ASSERT_EQ(e, 0) << c.pszNom << " " << clErreur.pszGetDebugMessage();
      EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), c.pszTrouve)
          << c.pszNom;
    }
  }
}

TEST_F(Recherche, AThreadOfAnExternalLanguageSearchesItsOwnLibrariesFirst) {
  // The search asks the main machine which external language context the current thread has, so
  // one must exist for the whole test.
  test::CEnvironnementVM clEnvironnement;  // the main machine the search asks
  CFichierBibliotheque f1;
  f1.nFormat = 320;
  f1.Ajoute({.sNomLogique = L"FEN_Accueil", .sNomPhysique = L"FEN_Accueil.vjw", .nType = 2,
             .tabLangues = {{1, "premiere"}}});
  CFichierBibliotheque f2;
  f2.nFormat = 320;
  f2.Ajoute({.sNomLogique = L"FEN_Accueil", .sNomPhysique = L"FEN_Accueil.vjw", .nType = 2,
             .tabLangues = {{1, "seconde"}}});
  // Both libraries hold the same element with different contents. UN.VJL is loaded first and so
  // comes first in slot order, which is why the ordinary search answers "premiere".
  CFichierVJLContexte* pcl1 = pclAjoute(f1, "UN.VJL");
  CFichierVJLContexte* pcl2 = pclAjoute(f2, "DEUX.VJL");
  ASSERT_NE(pcl1, nullptr);
  ASSERT_NE(pcl2, nullptr);
  // The slot is found by comparing record pointers, because pclAjoute returns the record and not
  // the slot number that the external context needs.
  int nSlot2 = -1;
  for (int i = 0; i < m_ctx.nGetNbVJL(); ++i) {
    if (m_ctx.pclGetVJL(i) == pcl2) nSlot2 = i;
  }
  ASSERT_GE(nSlot2, 0);
  auto Cherche = [&]() {
    CSimpleBuffer clBuffer;
    STRechercheInterne st(nullptr, static_cast<eLANGUE>(1));
    st.pclBuffer = &clBuffer;
    st.pszNomLogique = L"FEN_Accueil";
    st.nType = 2;
    // kSANS_CODE keeps the search to the execution data; only the choice between the two libraries
    // matters here.
    st.nFlags = STRechercheInterne::kSANS_DIRECT | STRechercheInterne::kSANS_CODE;
    _CXErrorModule0 clErreur;
    EXPECT_EQ(m_ctx.__eGetExecVJLClient(&st, nullptr, &clErreur), 0) << clErreur.pszGetDebugMessage();
    return std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize());
  };
  // In slot order for any other thread.
  EXPECT_EQ(Cherche(), "premiere");
  // The external language's thread: its slots first, in its order.
  CContexteLangageExterne clExterne;
  // Listing only the second library's slot is enough to change the answer: the listed slots are
  // searched before the others.
  clExterne.tabSlotVJL = {nSlot2};
  CMainVM::s_SetContexteLangageExterneThread(&clExterne);
  ASSERT_NE(gpclMainVM, nullptr);
  EXPECT_EQ(Cherche(), "seconde");
  // The setting holds the address of a local variable, so it is withdrawn before that variable
  // goes out of scope. The next check shows that the thread is back to plain slot order.
  CMainVM::s_SetContexteLangageExterneThread(nullptr);
  EXPECT_EQ(Cherche(), "premiere");
}

TEST_F(Recherche, TheKindOfAnElementByNameHereOrInAComponent) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"FEN_X", .nType = 2, .tabLangues = {{1, "x"}}});
  ASSERT_NE(pclAjoute(f, "LIB.VJL"), nullptr);
  m_ctx.Decrit(L"ETAT_Y", L"ETAT_Y.vje", 3, true);
  _CXErrorModule0 clErreur;
  // Starts at a value that no expected answer uses, so each check shows that the call wrote the
  // kind.
  unsigned int nType = 99;
  ASSERT_TRUE(m_ctx.bRechercheElement(L"FEN_X", &nType, nullptr, &clErreur));
  EXPECT_EQ(nType, 2u);
  ASSERT_TRUE(m_ctx.bRechercheElement(L"ETAT_Y", &nType, nullptr, &clErreur));
  EXPECT_EQ(nType, 3u);
  // An unknown element is an answer and not a failure: the call returns true with kind 0. False is
  // what the unknown component further down gives, along with an error.
  ASSERT_TRUE(m_ctx.bRechercheElement(L"INCONNU", &nType, nullptr, &clErreur));
  EXPECT_EQ(nType, 0u);
  // A component's element: its visible set's context is asked.
  EXPECT_FALSE(m_ctx.bRechercheElement(L"Comp.FEN_X", &nType, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_COMPOSANT_INTROUVABLE));
  // The component's set is built on the same context, so once it is visible, Comp.FEN_X leads back
  // to the library loaded above and gives kind 2.
  CEnsemblePrincipal clComposant(L"Comp", &m_ctx);
  m_ctx.AjouteEnsembleVisible(&clComposant);
  ASSERT_TRUE(m_ctx.bRechercheElement(L"Comp.FEN_X", &nType, nullptr, &clErreur));
  EXPECT_EQ(nType, 2u);
}

// The entry exists but has no part for any language, so there is nothing to read. The answer is
// therefore 2 with an error naming the element, and not the silent 1 of an absent entry.
TEST_F(Recherche, AFailedRawReadSaysWhy) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"SANS_PARTIE", .nType = 2});
  ASSERT_NE(pclAjoute(f, "LIB.VJL"), nullptr);
  CSimpleBuffer clBuffer;
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(1));
  st.pclBuffer = &clBuffer;
  st.pszNomLogique = L"SANS_PARTIE";
  st.nFlags = STRechercheInterne::kSANS_DIRECT | STRechercheInterne::kEXECUTION_BRUTE;
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_ctx.__eGetExec(&st, nullptr, &clErreur), 2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_ELEMENT_ILLISIBLE));
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"SANS_PARTIE"), std::wstring::npos);
}

// The result depends on who asks: 0 when the asking set owns the element, 4 when another set asks,
// 1 when the name is unknown, and 2 when the element is known but outside the configuration. Only
// the last sets an error here.
TEST_F(Recherche, AnElementAbsentFromTheCurrentConfigurationIs1126) {
  m_ctx.Decrit(L"FEN_Vue", L"/projet/FEN_Vue.vjw", 2, true);
  m_ctx.Decrit(L"FEN_Cachee", L"/projet/FEN_Cachee.vjw", 2, false);
  _CXErrorModule0 clErreur;
  CInfoElementEnsemble* pclElement = nullptr;
  EXPECT_EQ(m_ctx.eRechercheElementEnsemble(L"FEN_Vue", &pclElement, m_ctx.m_pclEnsemble, nullptr, &clErreur), 0);
  ASSERT_NE(pclElement, nullptr);
  EXPECT_STREQ(pclElement->vpszGetNomLogique(), L"FEN_Vue");
  // With no asking set and no place for the owning set, both arguments null, the description is
  // still searched.
  EXPECT_EQ(m_ctx.eRechercheElementEnsemble(L"FEN_Inconnue", &pclElement, nullptr, nullptr, &clErreur), 1);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  // Another set asks: found here, this set handed back.
  CEnsembleBase* pclAutre = nullptr;
  CEnsemblePrincipal clAutreEnsemble(L"AUTRE", &m_ctx);
  EXPECT_EQ(m_ctx.eRechercheElementEnsemble(L"FEN_Vue", &pclElement, &clAutreEnsemble, &pclAutre, &clErreur), 4);
  EXPECT_EQ(pclAutre, m_ctx.m_pclEnsemble);
  EXPECT_EQ(m_ctx.eRechercheElementEnsemble(L"FEN_Cachee", &pclElement, nullptr, nullptr, &clErreur), 2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_ELEMENT_HORS_CONFIGURATION));
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"FEN_Cachee"), std::wstring::npos);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"PROJET"), std::wstring::npos);
  // The search by logical name stops there, without looking elsewhere.
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(1));
  st.pszNomLogique = L"FEN_Cachee";
  // The error still holds the same code from the call above, so it is cleared first; otherwise the
  // last check would pass even if this search set nothing.
  clErreur.RAZ();
  EXPECT_EQ(m_ctx.__eGetExecDirectLogique(&st, nullptr, &clErreur), 2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_ELEMENT_HORS_CONFIGURATION));
}

// The identifier form answers as the name form does; an element absent
// from the configuration names the identifier in hexadecimal.
TEST_F(Recherche, TheProjectDescriptionByIdentifier) {
  m_ctx.Decrit(L"FEN_Vue", L"/projet/FEN_Vue.vjw", 2, true);
  m_ctx.Decrit(L"FEN_Cachee", L"/projet/FEN_Cachee.vjw", 2, false);
  // Decrit sets no identifier, so it is written directly into each record. The lookup result is
  // used without a check because both names were added just above.
  m_ctx.m_clInfo.pclRechercheElementEx(L"FEN_Vue", 0)->m_qwIdentElement = 0x1234567890ull;
  m_ctx.m_clInfo.pclRechercheElementEx(L"FEN_Cachee", 0)->m_qwIdentElement = 0xABCDEFull;
  _CXErrorModule0 clErreur;
  CInfoElementEnsemble* pclElement = nullptr;
  EXPECT_EQ(m_ctx._eRechercheElementEnsemble(0x1234567890ull, &pclElement, m_ctx.m_pclEnsemble, nullptr, &clErreur),
            0);
  ASSERT_NE(pclElement, nullptr);
  EXPECT_STREQ(pclElement->vpszGetNomLogique(), L"FEN_Vue");
  CEnsembleBase* pclAutre = nullptr;
  CEnsemblePrincipal clAutreEnsemble(L"AUTRE", &m_ctx);
  EXPECT_EQ(m_ctx._eRechercheElementEnsemble(0x1234567890ull, &pclElement, &clAutreEnsemble, &pclAutre, &clErreur),
            4);
  EXPECT_EQ(pclAutre, m_ctx.m_pclEnsemble);
  EXPECT_EQ(m_ctx._eRechercheElementEnsemble(77, &pclElement, nullptr, nullptr, &clErreur), 1);
  // The pointer still held FEN_Vue from the earlier calls, so this shows that a search finding
  // nothing resets it to null.
  EXPECT_EQ(pclElement, nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(m_ctx._eRechercheElementEnsemble(0xABCDEFull, &pclElement, nullptr, nullptr, &clErreur), 2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_ELEMENT_HORS_CONFIGURATION));
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"FEN_Cachee"), std::wstring::npos);
  // The debug message gives the set's name, then the identifier in upper-case hexadecimal without
  // leading zeros; the user message still names the element by its logical name.
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"PROJET : 0xABCDEF"), std::wstring::npos);
}

// The kind of an element by name: the project description first, then the
// library files; 0 when neither knows it.
TEST_F(Recherche, TheKindOfAnElementByName) {
  m_ctx.Decrit(L"FEN_Vue", L"/projet/FEN_Vue.vjw", 2, true);
  CFichierBibliotheque f;
  f.Ajoute({.sNomLogique = L"ETAT_Liste", .nType = 3, .tabLangues = {{1, "e"}}});
  ASSERT_NE(pclAjoute(f, "KIND.VJL"), nullptr);
  EXPECT_EQ(m_ctx.dwGetTypeElement(L"FEN_Vue", nullptr), 2u);
  EXPECT_EQ(m_ctx.dwGetTypeElement(L"ETAT_Liste", nullptr), 3u);
  EXPECT_EQ(m_ctx.dwGetTypeElement(L"Inconnu", nullptr), 0u);
  // A null name is accepted and answers 0, like an unknown one.
  EXPECT_EQ(m_ctx.dwGetTypeElement(nullptr, nullptr), 0u);
  unsigned int nType = 99;
  // The place for the owning set and the error are both optional: with null for each, the kind is
  // still found in the library.
  EXPECT_TRUE(m_ctx.bRechercheElement(L"ETAT_Liste", &nType, nullptr, nullptr));
  EXPECT_EQ(nType, 3u);
}

// Three searches of one file follow its life in the cache: the first loads it, the second finds
// the counter unchanged and reuses the element, and the third, after a new save, drops the old
// code and loads the new.
TEST_F(Recherche, AnElementFileIsReloadedOnlyWhenItsSaveCounterChanged) {
  const std::wstring sChemin = W("FEN_Disque.vjw");
  EcritFichierElement(sChemin, "exec1", sCode(0x70), true);
  CSimpleBuffer clBuffer;
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  st.pclBuffer = &clBuffer;
  st.pszNomPhysique = sChemin.c_str();
  st.nType = 2;
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_ctx.__eGetExecFichier(nullptr, &st, nullptr, 0, 0, 1, 0, &clErreur), 0)
      << clErreur.pszGetDebugMessage();
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "exec1");
  EXPECT_EQ(st.nSource, STRechercheInterne::kSOURCE_FICHIER);
  // Kept for the rest of the test, to compare element identity and to see what becomes of this
  // element once its code is replaced.
  CElementExecution* pclPremier = st.pclElement;
  ASSERT_NE(pclPremier, nullptr);
  ASSERT_EQ(m_ctx.nGetNbFichierCache(), 1);
  const int nBloc = pclPremier->m_nBlocCode;
  EXPECT_GE(nBloc, 0);
  // Unchanged: the same element, no new code.
  st.pclElement = nullptr;
  ASSERT_EQ(m_ctx.__eGetExecFichier(nullptr, &st, nullptr, 0, 0, 1, 0, &clErreur), 0);
  EXPECT_EQ(st.pclElement, pclPremier);
  EXPECT_EQ(m_ctx.nGetNbElementExecution(), 1);
  EXPECT_EQ(m_ctx.nGetNbFichierCache(), 1);
  // Saved again: the old code goes, the new one comes.
  const u32 nAvant = CEltProjetFile::s_dwGetCptEnreg(sChemin.c_str());
  EcritFichierElement(sChemin, "exec2", sCode(0x71), false);
  ASSERT_NE(CEltProjetFile::s_dwGetCptEnreg(sChemin.c_str()), nAvant);
  st.pclElement = nullptr;
  ASSERT_EQ(m_ctx.__eGetExecFichier(nullptr, &st, nullptr, 0, 0, 1, 0, &clErreur), 0)
      << clErreur.pszGetDebugMessage();
  ASSERT_NE(st.pclElement, nullptr);
  EXPECT_NE(st.pclElement, pclPremier);
  // The first element's record is still readable after the reload; only its code block is gone,
  // marked by -1. Whoever kept the pointer can see this instead of using freed code.
  EXPECT_EQ(pclPremier->m_nBlocCode, -1);
  CInfoProchainAppel clInfo;
  // The old treatment 0x70 can no longer be found and the new 0x71 can, so the reload replaces the
  // code and does not add to it.
  EXPECT_EQ(m_ctx.vpclGetInfoTraitementMono(0x70, 1, clInfo, nullptr, nullptr), nullptr);
  EXPECT_NE(m_ctx.vpclGetInfoTraitementMono(0x71, 1, clInfo, nullptr, nullptr), nullptr);
  EXPECT_EQ(m_ctx.__pclChercheFichierCache(sChemin.c_str())->pclElement, st.pclElement);
  // A class is never read from an element file; a missing file is not found.
  st.nType = 4;
  // The file still exists and was just read as kind 2, so this 1 comes from the kind alone.
  EXPECT_EQ(m_ctx.__eGetExecFichier(nullptr, &st, nullptr, 0, 0, 1, 0, &clErreur), 1);
  st.nType = 2;
  const std::wstring sAbsent = W("ABSENT.vjw");
  st.pszNomPhysique = sAbsent.c_str();
  EXPECT_EQ(m_ctx.__eGetExecFichier(nullptr, &st, nullptr, 0, 0, 1, 0, &clErreur), 1);
}

TEST_F(Recherche, TheProjectDescriptionDeclaresItsClassesThenItsCollectionsFromTheirElementFiles) {
  // The machine's class loader, with the record of the project's class.
  test::CClassesAssemblees clClasses(m_ctx);
  ASSERT_TRUE(clClasses.bDeclare(".classe CLS_A code=0x800\n"
                                 ".membre N I4\n"
                                 ".traitement Demarre objet=0x800 code=0x20000\n"
                                 "    Leave\n"))
      << clClasses.sErreur();
  // The description gives COL_B.vjg as a relative name, so the execution directory must be set for
  // its element file to be found.
  m_ctx.m_sRepertoireExecution = plateforme::swUTF8VersWide(m_clDossier.sChemin().c_str());
  std::vector<u8> v;
  assembleur::STErreurAsm stErreur;
  // The treatment names COL_B as its parent, which ties the code of the element file to the
  // collection declared from it.
  ASSERT_TRUE(assembleur::bAssembleBloc(
      ".bloc version=8\n.traitement Decl parent=COL_B objet=0x55 code=720896\n    Leave\n", v, &stErreur))
      << stErreur.sMessage;
  EcritFichierElement(W("COL_B.vjg"), "x", std::string(v.begin(), v.end()), true, 7);
  // No file is written for CLS_A: the class comes from the class loader filled above, while
  // collections are read from their element files.
  m_ctx.Decrit(L"CLS_A", L"CLS_A.vjc", 4, true);
  m_ctx.Decrit(L"COL_B", L"COL_B.vjg", 7, true);
  m_ctx.Decrit(L"COL_C", L"COL_C.vjg", 7, false);  // not in this configuration: not listed
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_ctx._bDeclareClasseCollectionProjet({}, m_ctx.m_pclEnsemble, nullptr, &clErreur))
      << clErreur.pszGetDebugMessage();
  // The class listed is read and initialised; the collection is declared.
  CKLClass* pclClasse = clClasses.pclClasse(L"CLS_A");
  ASSERT_NE(pclClasse, nullptr);
  EXPECT_TRUE(pclClasse->bInitialisee());
  EXPECT_EQ(clClasses.clGest().nGetNbClasse(), 1);
  // Two collections are described but one is declared, because COL_C is outside the configuration.
  // It has no element file either, so trying to declare it would have failed the call.
  ASSERT_EQ(m_ctx.nGetNbCollection(), 1);
  EXPECT_NE(m_ctx.pclGetCollectionUtilisateur(L"COL_B"), nullptr);
  ASSERT_EQ(m_ctx.nGetNbDescriptionCollection(), 1);
  // Declared once: a second declaration finds the description and the
  // collection.
  ASSERT_TRUE(m_ctx._bDeclareClasseCollectionProjet({}, m_ctx.m_pclEnsemble, nullptr, &clErreur));
  EXPECT_EQ(m_ctx.nGetNbCollection(), 1);
  EXPECT_EQ(m_ctx.nGetNbDescriptionCollection(), 1);
  // A collection whose element file is missing cannot be declared (1082).
  m_ctx.Decrit(L"COL_D", L"COL_D.vjg", 7, true);
  EXPECT_FALSE(m_ctx._bDeclareClasseCollectionProjet({}, m_ctx.m_pclEnsemble, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CODE_ELEMENT));
  // The failed declaration leaves the class that was already declared as it was, with no second
  // copy.
  EXPECT_EQ(clClasses.clGest().nGetNbClasse(), 1);
  // Called while clClasses still exists: it is a local and is destroyed before the context, which
  // belongs to the fixture.
  m_ctx.TermineCollection(nullptr, nullptr);
}

TEST_F(Recherche, ARelativeNameIsNeverReadFromTheCurrentDirectory) {
  // A context without execution directory: a relative name is not tried.
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  CSimpleBuffer clBuffer;
  st.pclBuffer = &clBuffer;
  st.pszNomPhysique = L"planted.bin";
  _CXErrorModule0 clErreur;
  EXPECT_EQ(m_ctx.__eGetExecDirectPhysique(&st, nullptr, &clErreur), 1);
  // A search that finds nothing also leaves the caller's name as it was.
  EXPECT_STREQ(st.pszNomPhysique, L"planted.bin");
  // With one, the name is read there, whole.
  {
    FILE* pf = std::fopen((m_clDossier.sChemin() + "/planted.bin").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fputs("abc", pf);
    std::fclose(pf);
  }
  m_ctx.m_sRepertoireExecution = plateforme::swUTF8VersWide(m_clDossier.sChemin().c_str());
  wchar_t szTrouve[STRechercheInterne::kTAILLE_NOM_TROUVE] = {};
  st.pszNomTrouve = szTrouve;
  ASSERT_EQ(m_ctx.__eGetExecDirectPhysique(&st, nullptr, &clErreur), 0) << clErreur.pszGetDebugMessage();
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "abc");
  // The name found is the full path, whereas the search keeps the relative name it was given.
  EXPECT_EQ(std::wstring(szTrouve), W("planted.bin"));
  EXPECT_EQ(st.nSource, STRechercheInterne::kSOURCE_FICHIER);
  EXPECT_STREQ(st.pszNomPhysique, L"planted.bin");
}

TEST_F(Recherche, APathUnderTheComponentDirectoryIsTriedFirstThenAsGiven) {
  // The path is quoted for the shell, and a non-zero status stops the test before it tries to
  // create a file in a directory that does not exist.
  ASSERT_EQ(std::system(("mkdir -p '" + m_clDossier.sChemin() + "/comp'").c_str()), 0);
  {
    FILE* pf = std::fopen((m_clDossier.sChemin() + "/comp/brut.bin").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fputs("xyz", pf);
    std::fclose(pf);
  }
  m_ctx.m_sRepertoireComposant = W("comp").c_str();
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  CSimpleBuffer clBuffer;
  st.pclBuffer = &clBuffer;
  wchar_t szTrouve[STRechercheInterne::kTAILLE_NOM_TROUVE] = {};
  st.pszNomTrouve = szTrouve;
  st.pszNomPhysique = L"brut.bin";
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_ctx.__eGetExecDirectPhysique(&st, nullptr, 1, &clErreur), 0) << clErreur.pszGetDebugMessage();
  EXPECT_EQ(std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize()), "xyz");
  EXPECT_EQ(std::wstring(szTrouve), W("comp/brut.bin"));
  EXPECT_EQ(st.nSource, STRechercheInterne::kSOURCE_FICHIER);
  // The search's physical name is given back.
  EXPECT_STREQ(st.pszNomPhysique, L"brut.bin");
  // Found nowhere: 1, and the error untouched.
  st.pszNomPhysique = L"absent.bin";
  EXPECT_EQ(m_ctx.__eGetExecDirectPhysique(&st, nullptr, 1, &clErreur), 1);
  // An absolute path read as given when the component directory gives none.
  const std::wstring sAbsolu = W("comp/brut.bin");
  // The path is passed as an argument and the structure's own name is left alone: it still holds
  // absent.bin from the previous search, as the next check confirms.
  EXPECT_EQ(m_ctx.__eGetFichier(sAbsolu.c_str(), &st, nullptr, 1, &clErreur), 0);
  EXPECT_STREQ(st.pszNomPhysique, L"absent.bin");
}

TEST_F(Recherche, ACodeFileThatCannotBeReadLoadsNothingAndLeavesNoError) {
  _CXErrorModule0 clErreur;
  // An error is set beforehand so that the final check proves the call clears it. With a fresh
  // error object, a code of 0 would show nothing.
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  CContexteElement* pclContexteElement = nullptr;
  const std::wstring s = W("absent.wdl");
  EXPECT_EQ(m_ctx.__pclChargeElementFichier(L"ABSENT", s.c_str(), nullptr, pclContexteElement, &clErreur), nullptr);
  EXPECT_EQ(pclContexteElement, nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
}

TEST_F(Recherche, TheDirectoryOfAResourceToExtractIsMadeWhenTheFileIsAbsent) {
  _CXErrorModule0 clErreur;
  {
    FILE* pf = std::fopen((m_clDossier.sChemin() + "/la.bin").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fclose(pf);
  }
  // The result tells the caller what to do next: 1 means the file is already there, 2 that it is
  // absent and its directory is ready for the extraction, and 0 that the path cannot be used, as
  // with the empty one below.
  EXPECT_EQ(CContexteExecution::s_ePrepareExtractionRessource(W("la.bin").c_str(), &clErreur), 1);
  // Neither a nor a/b exists yet, so both levels have to be made. The two checks that follow show
  // that only the directories are created and that the resource itself is left to the caller.
  EXPECT_EQ(CContexteExecution::s_ePrepareExtractionRessource(W("a/b/res.bin").c_str(), &clErreur), 2);
  EXPECT_TRUE(CDiskFile::bExist(W("a/b").c_str()));
  EXPECT_FALSE(CDiskFile::bExist(W("a/b/res.bin").c_str()));
  EXPECT_EQ(CContexteExecution::s_ePrepareExtractionRessource(L"", &clErreur), 0);
  // A user-rights file that does not open gives its error.
  CEltProjetFile clFichier(2);
  EXPECT_FALSE(CContexteExecution::bOuvreCEltProjetFileTKW(clFichier, W("absent.tkw").c_str(), 0, nullptr, &clErreur));
}

}  // namespace
}  // namespace vj
