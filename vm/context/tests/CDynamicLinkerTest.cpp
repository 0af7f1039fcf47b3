// The link block of a library file read into the dynamic linker of its
// library file context: links of both kinds made from the block written by
// the test writer, unknown kinds left empty, bytes of a newer writer
// skipped, the block read once, another linker's block shared, and damaged
// blocks refused without any link.
#include "vm/context/CDynamicLinker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CLinkEnumerationCombinaison.h"

namespace vj {
namespace {

using test::CFichierBibliotheque;
using test::STLinkEcrit;

class LinkBloc : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    CChargeurFichierVJL::s_Init();
  }
  void TearDown() override {
    m_pclContexte.reset();
    m_pclElement.reset();
    m_pclGest.reset();
    CChargeurFichierVJL::s_Term();
    CTestAllocateurCompte::TearDown();
  }
  // The context of a library whose version block (format 801) holds the
  // link block given (none when empty).
  CFichierVJLContexte* pclOuvre(const std::string& sBloc, u32 nFormat = 801) {
    CFichierBibliotheque f;
    f.nFormat = nFormat;
    f.bBlocVersion = true;
    f.sBlocLink = sBloc;
    f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{1, "x"}}});
    EXPECT_TRUE(f.bEcrit(m_clDossier.A("LIENS.VJL")));
    const std::wstring s = m_clDossier.W(L"LIENS.VJL");
    STOuvreVJL st;
    st.pszNom = s.c_str();
    CFichierVJLPhysique* p = CChargeurFichierVJL::ms_pclChargeur->pclChargeVJL(st, nullptr, nullptr, nullptr, 0);
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return nullptr;
    m_pclContexte = std::make_unique<CFichierVJLContexte>(p, CFichierVJLContexte::VJL_NOMMEE, nullptr);
    return m_pclContexte.get();
  }

  test::CDossierTemporaire m_clDossier;
  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  std::unique_ptr<CFichierVJLContexte> m_pclContexte;
};

TEST_F(LinkBloc, LinksOfBothKindsAreMadeAndResolve) {
  const std::string sBloc = test::sBlocLink(
      2, 0xABCD,
      {{.nType = 1, .sNom = L"Jour", .tabMembres = {L"Mardi", L"Lundi"}, .sSurplus = "plus tard"},
       {.nType = 9, .sNom = L"Inconnu"},
       {.nType = 2, .sNom = L"Style", .sComposante = L"COMPO", .tabMembres = {L"Gras"}}});
  CFichierVJLContexte* pcl = pclOuvre(sBloc);
  ASSERT_NE(pcl, nullptr);
  CDynamicLinker& clLinker = pcl->clGetDynamicLinker();
  // Nothing is read without a class manager.
  EXPECT_TRUE(pcl->InitDynamicLinker(nullptr));
  EXPECT_FALSE(clLinker.bLu());

  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->InitDynamicLinker(m_pclGest.get(), &clErreur));
  EXPECT_TRUE(clLinker.bLu());
  EXPECT_EQ(clLinker.pclGetGestPOO(), m_pclGest.get());
  EXPECT_EQ(pcl->pclGetGestPOO(), m_pclGest.get());
  EXPECT_EQ(clLinker.nGetEntete(), 0xABCDu);
  ASSERT_EQ(clLinker.nGetNbLink(), 3);
  // The unknown kind is an empty entry; the combination names its type and
  // component.
  EXPECT_EQ(clLinker.__pclGetLink(1, nullptr), nullptr);

  CEnumerationExec* j = test::pclDeclare(*m_pclGest, new CEnumerationExec(L"Jour", m_pclElement->clElement()));
  j->DeclareMembre(test::Valeur(L"Lundi", test::STRef{0, 0}));
  j->DeclareMembre(test::Valeur(L"Mardi", test::STRef{0, 1}));
  auto* pclJour = dynamic_cast<CLinkEnumeration*>(clLinker.__pclGetLink(0, &clErreur));
  ASSERT_NE(pclJour, nullptr);
  EXPECT_EQ(pclJour->clGetNom(), CTString(L"Jour"));
  ASSERT_EQ(pclJour->nGetNbValeur(), 2);
  EXPECT_EQ(pclJour->pclGetValeur(0, nullptr), j->pclGetValeur(L"Mardi", 0));
  EXPECT_EQ(pclJour->pclGetValeur(1, nullptr), j->pclGetValeur(L"Lundi", 0));

  // Read once: a second reading changes nothing.
  ASSERT_TRUE(pcl->InitDynamicLinker(m_pclGest.get(), &clErreur));
  EXPECT_EQ(clLinker.nGetNbLink(), 3);

  // A component's element shares the library's links: the block copied and
  // read by its own linker.
  CDynamicLinker clAutre;
  ASSERT_TRUE(clAutre.Deserialise(clLinker, m_pclGest.get(), nullptr));
  ASSERT_EQ(clAutre.nGetNbLink(), 3);
  auto* pclStyle = dynamic_cast<CLinkCombinaison*>(clAutre.__pclGetLink(2, nullptr));
  EXPECT_EQ(pclStyle, nullptr);  // the combination type is not known
  EXPECT_EQ(clAutre.nGetEntete(), 0xABCDu);
}

TEST_F(LinkBloc, VersionOneHasNoHeaderWord) {
  CFichierVJLContexte* pcl =
      pclOuvre(test::sBlocLink(1, 0, {{.nType = 1, .sNom = L"E", .tabMembres = {L"A"}}}));
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(pcl->InitDynamicLinker(m_pclGest.get()));
  EXPECT_EQ(pcl->clGetDynamicLinker().nGetEntete(), 0u);
  EXPECT_EQ(pcl->clGetDynamicLinker().nGetNbLink(), 1);
}

TEST_F(LinkBloc, LibraryWithoutLinkBlockHasNoLinks) {
  for (u32 nFormat : {320u, 801u}) {
    CFichierVJLContexte* pcl = pclOuvre("", nFormat);
    ASSERT_NE(pcl, nullptr);
    ASSERT_TRUE(pcl->InitDynamicLinker(m_pclGest.get())) << nFormat;
    EXPECT_EQ(pcl->clGetDynamicLinker().nGetNbLink(), 0);
    EXPECT_EQ(pcl->clGetDynamicLinker().__pclGetLink(0, nullptr), nullptr);
    m_pclContexte.reset();
    CChargeurFichierVJL::ms_pclChargeur->__DechargeTout();
  }
}

TEST_F(LinkBloc, DamagedBlocksGiveNoLink) {
  const std::string sBon = test::sBlocLink(2, 7, {{.nType = 1, .sNom = L"E", .tabMembres = {L"A"}}});
  const struct {
    const char* pszCas;
    std::string sBloc;
  } tabCas[] = {
      {"a count beyond the bytes", test::sBlocLink(2, 7, {{.nType = 1, .sNom = L"E"}}, 100000)},
      {"cut short", sBon.substr(0, sBon.size() - 6)},
      {"a link section past its list", [&] {
         std::string s = sBon;
         s[24] = static_cast<char>(0x70);  // the first link's length
         return s;
       }()},
  };
  for (const auto& cas : tabCas) {
    CFichierVJLContexte* pcl = pclOuvre(cas.sBloc);
    ASSERT_NE(pcl, nullptr) << cas.pszCas;
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(pcl->InitDynamicLinker(m_pclGest.get(), &clErreur)) << cas.pszCas;
    EXPECT_TRUE(test::bAMessage(clErreur, 28003)) << cas.pszCas;
    EXPECT_EQ(pcl->clGetDynamicLinker().nGetNbLink(), 0) << cas.pszCas;
    m_pclContexte.reset();
    CChargeurFichierVJL::ms_pclChargeur->__DechargeTout();
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(LinkBloc, NumbersBelowZeroOrAtTheCountGiveNoLink) {
  CFichierVJLContexte* pcl =
      pclOuvre(test::sBlocLink(2, 0, {{.nType = 1, .sNom = L"Jour", .tabMembres = {L"Lundi"}}}));
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(pcl->InitDynamicLinker(m_pclGest.get()));
  CDynamicLinker& clLinker = pcl->clGetDynamicLinker();
  ASSERT_EQ(clLinker.nGetNbLink(), 1);
  CEnumerationExec* j = test::pclDeclare(*m_pclGest, new CEnumerationExec(L"Jour", m_pclElement->clElement()));
  j->DeclareMembre(test::Valeur(L"Lundi", test::STRef{0, 0}));
  EXPECT_NE(clLinker.__pclGetLink(0, nullptr), nullptr);
  for (int n : {-1, -1000, 1, 2, 1 << 30}) EXPECT_EQ(clLinker.__pclGetLink(n, nullptr), nullptr) << n;
  // An element of the library answers the same through its link numbers.
  CElementExecution clElement(nullptr, nullptr, pcl);
  EXPECT_EQ(clElement.pclGetDynamicLinker(), &clLinker);
  EXPECT_EQ(clElement.pclGetEnumeration(0), j);
  EXPECT_EQ(clElement.pclGetEnumeration(-1), nullptr);
  EXPECT_EQ(clElement.pclGetEnumeration(1), nullptr);
  EXPECT_EQ(clElement.pclGetCombinaison(0), nullptr);
  // As the type manager of its code: the type of a link number.
  EXPECT_EQ(clElement.vpclGetType(0), j);
  EXPECT_EQ(clElement.vpclGetType(1), nullptr);
  // Its GUID and string setting are the library file's.
  CTString sGUID, sAttendu;
  clElement.GetGUID(sGUID);
  pcl->pclGetFichier()->vclGetGUID().GUIDVersChaine(&sAttendu);
  EXPECT_EQ(sGUID, sAttendu);
  EXPECT_EQ(clElement.m_clCompat, pcl->pclGetFichier()->clGetCompatAnsiUnicode());
}

// A context whose GUID is known.
class CContexteGUID final : public CContexteExecution {
 public:
  void vGetGUID(CTString& s) override { s = L"{01234567-89AB-CDEF-0123-456789ABCDEF}"; }
};

TEST(ElementExecution, WithoutLibraryTheUnicodeSettingAndTheContextsGUID) {
  CContexteGUID ctx;
  CElementExecution clElement(&ctx, &ctx.clGetDynamicLinker(), nullptr);
  EXPECT_EQ(clElement.m_clCompat, CCompatAnsiUnicode::Unicode);
  EXPECT_EQ(clElement.pclGetDynamicLinker(), &ctx.clGetDynamicLinker());
  CTString s;
  clElement.GetGUID(s);
  EXPECT_EQ(s, CTString(L"{01234567-89AB-CDEF-0123-456789ABCDEF}"));
  // Its links: none in the context's own table.
  EXPECT_EQ(clElement.pclGetEnumeration(0), nullptr);
  // Its resource manager is the context's, found once.
  CGestRessourceML* pcl = clElement.pclGetGestRessourceML(0x1234);
  EXPECT_EQ(pcl, ctx.pclGetGestRessourceML(0x1234, nullptr));
  EXPECT_EQ(clElement.pclGetGestRessourceML(0x9999), pcl);
  EXPECT_EQ(CElementExecution().pclGetGestRessourceML(1), nullptr);
  // The type manager's fixed answers; an unknown type is code too recent.
  EXPECT_EQ(clElement.veForcePlateforme(), 6);
  EXPECT_EQ(clElement.vnGetNumeroType(nullptr), -1);
  EXPECT_EQ(clElement.vnAdapteNumeroType(12), 12);
  EXPECT_FALSE(clElement.vbTypeInconnu(300, nullptr));
  EXPECT_EQ(clElement.vpclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CODE_TROP_RECENT));
  EXPECT_EQ(clElement.vpclGetType(0), nullptr);
  EXPECT_EQ(clElement.vpclGetKLClass(L"Client"), nullptr);
  // A new array description: kind 2 when dynamic, else 0.
  for (const signed char b : {1, 0}) {
    CBaseTypeStructure* pclTableau = clElement.vpclCreeTableau(b);
    auto* pcl = dynamic_cast<CObjetTableau*>(pclTableau);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->eGetGenre(), b ? CObjetTableau::ARRAY_EXPLICITE : CObjetTableau::ARRAY_FIXE);
    pclTableau->AddRef();
    pclTableau->Release();
  }
  // A new associative array description each time.
  std::unique_ptr<CBaseTypeStructure> pclAssociatif(clElement.vpclCreeAssociatif());
  ASSERT_NE(dynamic_cast<CAssociatifCommun*>(pclAssociatif.get()), nullptr);
  // A component type reference goes to the process's registry: a
  // component it does not know fills nothing.
  CTypeCommun clType;
  EXPECT_FALSE(clElement.vbRemplitTypeComposanteRef(clType, 250, 0x10000 | 111));
}

}  // namespace
}  // namespace vj
