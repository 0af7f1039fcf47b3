// The common base of component objects: its answers, its native object by
// type, and the link to the machine's language-side wrapper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/IGlobalFactory.h"
#include "include/IKLObjetComposante.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CObjetComposanteBase.h"

namespace vj {
namespace {

// Checks the base component object through CObjetTest, a small concrete object whose reference
// count is a plain field the tests can read. CKLTest plays the machine's wrapper and logs what it
// is told, and CFactoryTest hands that wrapper out once a test puts it in the static
// CInformationDLL::ms_piGlobalFactory. A notification thus goes from the object to the factory on
// first need, then to the wrapper the object keeps. The type descriptions are made-up addresses,
// good only as distinct identities, and must not be dereferenced.
ITypeDescription* const kTYPE_PROPRE = reinterpret_cast<ITypeDescription*>(0x100);
ITypeDescription* const kTYPE_AUTRE = reinterpret_cast<ITypeDescription*>(0x200);

class CObjetTest : public CObjetComposanteBase {
 public:
  int vAddRef() override { return ++m_nRef; }
  // Only counts: reaching 0 deletes nothing, because the tests keep these objects on the stack.
  int vRelease() override { return --m_nRef; }
  // The caller owns the reference taken here and has to release it; the equality test finds a
  // forgotten release in m_nRef.
  IObjetComposante* vpiGetIObjetComposante() override {
    vAddRef();
    return this;
  }
  void* vpGetObjetC() override { return &m_nDonnee; }
  ITypeDescription* vpiGetTypeReel() override { return kTYPE_PROPRE; }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  // An arbitrary size that the dump test expects to find again in m_nTailleDump.
  unsigned long __vnGetTailleTotale() override { return 64; }

  // Starts at 1 for the creator's own reference, so a balanced call leaves it at 1.
  int m_nRef = 1;
  int m_nDonnee = 5;
};

// The machine's wrapper: records what it is told.
class CKLTest final : public IKLObjetComposante {
 public:
  int vnGetVersionIKLObjetComposante() override { return 1; }
  void vNotifieLiberationInstance() override { m_tab.push_back("liberation"); }
  void vNotifieInstanceOrpheline() override { m_tab.push_back("orpheline"); }
  // The code goes into the log text and the error pointer is kept as it is, never read, so a test
  // may pass a made-up address.
  void vNotifieErreurInstance(IVM*, int n, CXError* pcl) override {
    m_tab.push_back("erreur " + std::to_string(n));
    m_pclErreur = pcl;
  }
  CXError* vpclGetErreur() override { return nullptr; }
  // Succeeds for every type and gives its own m_nNatif, which lets a test tell the wrapper's
  // answer from the object's m_nDonnee.
  bool vbGetObjetC(void*& p, ITypeDescription*, int, CXError*) override {
    p = &m_nNatif;
    return true;
  }
  void* vpDumpMemoireDINO(IObjetComposante* pi, ITypeDescription* piType, unsigned long n, const wchar_t* psz,
                          IDumpMemoire*) override {
    m_piDump = pi;
    m_piTypeDump = piType;
    m_nTailleDump = n;
    // Copied into a string of its own, so the name can be checked after the call; a null name is
    // not allowed here.
    m_sNomDump = psz;
    return &m_nNatif;
  }
  void vLibereSectionCritique(CCtxInfo*) override {}

  std::vector<std::string> m_tab;
  CXError* m_pclErreur = nullptr;
  int m_nNatif = 9;
  IObjetComposante* m_piDump = nullptr;
  ITypeDescription* m_piTypeDump = nullptr;
  unsigned long m_nTailleDump = 0;
  std::wstring m_sNomDump;
};

// With m_piKL left null the request is still counted but gets no wrapper, which is the case of a
// factory that has none to give.
class CFactoryTest final : public IGlobalFactory {
 public:
  int vnGetVersionIGlobalFactory() override { return 2; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante* pi) override {
    m_piDemande = pi;
    ++m_nDemandes;
    return m_piKL;
  }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  IKLObjetComposante* m_piKL = nullptr;
  IObjetComposante* m_piDemande = nullptr;
  int m_nDemandes = 0;
};

class ObjetComposante : public testing::Test {
 protected:
  // The factory pointer is static while the factories are locals of the tests, so it would dangle
  // into the next test if it were not cleared.
  void TearDown() override { CInformationDLL::ms_piGlobalFactory = nullptr; }
};

TEST_F(ObjetComposante, CommonAnswers) {
  CObjetTest cl;
  IObjetBase* piBase = &cl;
  IObjetComposante* piComposante = &cl;
  EXPECT_EQ(piBase->veGetFamille(), 5);
  EXPECT_EQ(piBase->vnGetTypeAccesseur(), 0);
  EXPECT_EQ(piBase->vnGetVersionIObjetBase(), 25);
  EXPECT_EQ(piComposante->vnGetVersionIObjetComposante(), 12);
  EXPECT_EQ(piBase->vpiGetIObjetTableau(), nullptr);
  EXPECT_EQ(piBase->vpiCastToDocumentXLS(), nullptr);
  EXPECT_FALSE(piComposante->vbSerialise(nullptr, nullptr));
  EXPECT_EQ(piComposante->vpGetInterfaceC(), nullptr);
  EXPECT_EQ(piComposante->vpiGetObjetSynchronisation(), piComposante);
  signed char b = 0;
  alignas(16) char szValeur[64] = {};  // stands for a value the object does not read
  EXPECT_EQ(piComposante->veCompareGenerique(*reinterpret_cast<const CAny*>(szValeur), b, nullptr), 0x80000003u);
  // The base interface gives the object with one more reference.
  EXPECT_EQ(piBase->vpiGetObjetBase(), piBase);
  EXPECT_EQ(cl.m_nRef, 2);
  // vReleaseContexte gives one back whatever the context.
  piComposante->vReleaseContexte(reinterpret_cast<CCtxInfo*>(0x10));
  piComposante->vReleaseContexte(nullptr);
  // 1 at construction, plus 1 from vpiGetObjetBase, minus 1 for each of the two vReleaseContexte
  // calls, gives 0.
  EXPECT_EQ(cl.m_nRef, 0);
}

// Equality is identity: cl1 and cl2 hold the same data and still differ. The casts choose between
// the two overloads, and a bare nullptr would be ambiguous between them.
TEST_F(ObjetComposante, EqualityIsTheComponentPart) {
  CObjetTest cl1;
  CObjetTest cl2;
  EXPECT_TRUE(cl1.vbEgaliteObjet(static_cast<IObjetBase*>(&cl1)));
  EXPECT_FALSE(cl1.vbEgaliteObjet(static_cast<IObjetBase*>(&cl2)));
  EXPECT_FALSE(cl1.vbEgaliteObjet(static_cast<IObjetBase*>(nullptr)));
  EXPECT_TRUE(cl1.vbEgaliteObjet(static_cast<IObjetComposante*>(&cl1)));
  EXPECT_FALSE(cl1.vbEgaliteObjet(static_cast<IObjetComposante*>(&cl2)));
  // The component part each object hands with a reference was given back.
  EXPECT_EQ(cl1.m_nRef, 1);
  EXPECT_EQ(cl2.m_nRef, 1);
}

TEST_F(ObjetComposante, NativeObjectByType) {
  CObjetTest cl;
  // Starts non-null, so that the null found after the refusal shows the output is cleared and not
  // just left alone.
  void* p = &cl;
  EXPECT_FALSE(cl.vbGetObjetC(p, kTYPE_AUTRE, 0, nullptr));
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(cl.vbGetObjetC(p, kTYPE_PROPRE, 0, nullptr));
  EXPECT_EQ(p, &cl.m_nDonnee);
  EXPECT_EQ(cl.vpGetSafeObjetC(kTYPE_PROPRE), &cl.m_nDonnee);
  EXPECT_EQ(cl.vpGetSafeObjetC(kTYPE_AUTRE), nullptr);
  // With a wrapper, the wrapper answers.
  CKLTest clKL;
  cl.vSetKLObjetComposante(&clKL);
  // The type refused above is now accepted, since the wrapper is asked in place of the object's
  // own type check.
  EXPECT_TRUE(cl.vbGetObjetC(p, kTYPE_AUTRE, 0, nullptr));
  EXPECT_EQ(p, &clKL.m_nNatif);
  // clKL is declared after cl and so is destroyed first; detaching it keeps cl's destructor from
  // notifying a wrapper that is gone.
  cl.vSetKLObjetComposante(nullptr);
}

TEST_F(ObjetComposante, NotificationsWithoutFactoryAreDropped) {
  CObjetTest cl;
  cl.vNotifieInstanceOrpheline();
  cl.vNotifieErreurInstance(nullptr, nullptr, 3);
  EXPECT_EQ(cl.vpiGetKLObjetComposante(), nullptr);
}

TEST_F(ObjetComposante, NotificationsAssociateAWrapper) {
  CKLTest clKL;
  CFactoryTest clFactory;
  clFactory.m_piKL = &clKL;
  CInformationDLL::ms_piGlobalFactory = &clFactory;
  {
    // The inner block destroys cl while the wrapper and the factory still live, so its final
    // notification can be logged.
    CObjetTest cl;
    CXError* pclErreur = reinterpret_cast<CXError*>(0x30);
    cl.vNotifieErreurInstance(nullptr, pclErreur, 3);
    EXPECT_EQ(clFactory.m_piDemande, static_cast<IObjetComposante*>(&cl));
    EXPECT_EQ(cl.vpiGetKLObjetComposante(), &clKL);
    EXPECT_EQ(clKL.m_pclErreur, pclErreur);
    cl.vNotifieInstanceOrpheline();
    EXPECT_EQ(clFactory.m_nDemandes, 1);  // kept once associated
  }
  // The log keeps the order of the calls; "liberation" comes last, from the destruction of cl at
  // the end of the block.
  EXPECT_EQ(clKL.m_tab, (std::vector<std::string>{"erreur 3", "orpheline", "liberation"}));
}

TEST_F(ObjetComposante, FactoryWithoutWrapperDropsTheNotification) {
  CFactoryTest clFactory;
  CInformationDLL::ms_piGlobalFactory = &clFactory;
  // Declared after the factory, so it is destroyed while the static pointer still leads to a live
  // one.
  CObjetTest cl;
  cl.vNotifieInstanceOrpheline();
  EXPECT_EQ(clFactory.m_nDemandes, 1);
  EXPECT_EQ(cl.vpiGetKLObjetComposante(), nullptr);
}

TEST_F(ObjetComposante, MemoryDumpGoesThroughTheWrapper) {
  CObjetTest cl;
  void* p = &cl;
  // The result is 0 with or without a wrapper; only the pointer, set to null here, tells that
  // nothing was dumped.
  EXPECT_EQ(cl.veDumpMemoire(L"x", nullptr, p), 0);
  EXPECT_EQ(p, nullptr);
  CKLTest clKL;
  cl.vSetKLObjetComposante(&clKL);
  EXPECT_EQ(cl.veDumpMemoire(L"objet", nullptr, p), 0);
  EXPECT_EQ(p, &clKL.m_nNatif);
  // The object supplies itself, its real type and its total size; the caller gives only the name.
  EXPECT_EQ(clKL.m_piDump, static_cast<IObjetComposante*>(&cl));
  EXPECT_EQ(clKL.m_piTypeDump, kTYPE_PROPRE);
  EXPECT_EQ(clKL.m_nTailleDump, 64u);
  EXPECT_EQ(clKL.m_sNomDump, L"objet");
  cl.vSetKLObjetComposante(nullptr);
}

}  // namespace
}  // namespace vj
