// Container elements and member accessors: which operation of the element
// object or of the component's value interface a read or a write reaches,
// how their answers become results and user errors, sub-element narrowing,
// copies, and the per-thread recycling of elements.
#include "vm/startup/CMainVM.h"
#include "vm/objects/CConteneurElementKL.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CEKLElement.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CFakeElement final : public CEKLElement {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  int vnLit(CSLevel*) override { return Note(18); }
  int vnEcrit(CSLevel*) override { return Note(19); }
  int vnLitPropriete(int n, CSLevel*) override { m_nPropriete = n; return Note(20); }
  int vnEcritPropriete(int n, CSLevel*) override { m_nPropriete = n; return Note(21); }
  int vnLitSousElement(IKLSousElement* pi, CSLevel*) override { m_piSous = pi; return Note(26); }
  int vnEcritSousElement(IKLSousElement* pi, CSLevel*) override { m_piSous = pi; return Note(27); }
  int vnLitProprieteSousElement(IKLSousElement* pi, int n, CSLevel*) override {
    m_piSous = pi;
    m_nPropriete = n;
    return Note(28);
  }
  int vnEcritProprieteSousElement(IKLSousElement* pi, int n, CSLevel*) override {
    m_piSous = pi;
    m_nPropriete = n;
    return Note(29);
  }
  int Note(int n) {
    m_nOperation = n;
    return m_nResultat;
  }

  int m_nRef = 0;
  int m_nOperation = 0;
  int m_nPropriete = -9;
  int m_nResultat = 0;
  IKLSousElement* m_piSous = nullptr;
};

TEST(ConteneurElementKL, OperationsByPropertyAndSubElement) {
  CFakeElement element;
  struct Cas {
    int nPropriete;
    bool bSousElement;
    int nLecture;
    int nEcriture;
  };
  const Cas cas[] = {{-1, false, 18, 19}, {-1, true, 26, 27}, {7, false, 20, 21}, {7, true, 28, 29}};
  for (const Cas& c : cas) {
    auto* pcl = new CConteneurElementKL(&element);
    pcl->SetPropriete(c.nPropriete);
    if (c.bSousElement) {
      ASSERT_TRUE(pcl->bSetIndiceSousElement(3, nullptr));
    }
    CSLevel clNiveau;
    CXError clErreur(&gstMyModuleInfo0);
    element.m_piSous = nullptr;
    EXPECT_TRUE(pcl->vbEmpile(&clNiveau, nullptr, &clErreur, 0));
    EXPECT_EQ(element.m_nOperation, c.nLecture);
    EXPECT_TRUE(pcl->vbAffecte(&clNiveau, nullptr, &clErreur, 0));
    EXPECT_EQ(element.m_nOperation, c.nEcriture);
    if (c.nPropriete >= 0) {
      EXPECT_EQ(element.m_nPropriete, 7);
    }
    if (c.bSousElement) {
      EXPECT_EQ(element.m_piSous, static_cast<IKLSousElement*>(pcl));
    }
    EXPECT_EQ(pcl->vbPropriete(), c.nPropriete >= 0);
    pcl->vRelease();
  }
  EXPECT_EQ(element.m_nRef, 0);
}

TEST(ConteneurElementKL, Results) {
  CFakeElement element;
  auto* pcl = new CConteneurElementKL(&element);
  EXPECT_EQ(pcl->eGetType(), 16);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 31);
  struct Cas {
    int nResultat;
    bool bLu;
    unsigned int nErreurLecture;
    unsigned int nErreurEcriture;
  };
  const Cas cas[] = {{0, true, 0, 0},
                     {0x20001, false, 0, 0},
                     {0x20004, false, ERR_VM_AFFECTATION, ERR_VM_AFFECTATION},
                     {0x20002, false, ERR_VM_EMPILE, ERR_VM_AFFECTATION}};
  for (const Cas& c : cas) {
    element.m_nResultat = c.nResultat;
    CSLevel clNiveau;
    CXError clLecture(&gstMyModuleInfo0);
    CXError clEcriture(&gstMyModuleInfo0);
    EXPECT_EQ(pcl->vbEmpile(&clNiveau, nullptr, &clLecture, 0), c.bLu);
    EXPECT_EQ(pcl->vbAffecte(&clNiveau, nullptr, &clEcriture, 0), c.bLu);
    EXPECT_EQ(clLecture.nGetUserErrorCode(), c.nErreurLecture) << std::hex << c.nResultat;
    EXPECT_EQ(clEcriture.nGetUserErrorCode(), c.nErreurEcriture) << std::hex << c.nResultat;
  }
  CXError cl(&gstMyModuleInfo0);
  EXPECT_FALSE(CConteneurElementKL::__s_bTraiteResultatKL(ERR_VM_SOUS_ELEMENT, 5, &cl));
  EXPECT_EQ(cl.nGetUserErrorCode(), ERR_VM_SOUS_ELEMENT);
  pcl->vRelease();
}

class SousElement : public test::CTestAllocateurCompte {};

TEST_F(SousElement, OnlyOneNarrowingAndCopies) {
  CFakeElement element;
  auto* pcl = new CConteneurElementKL(&element);
  EXPECT_EQ(pcl->vnGetVersionIKLSousElement(), 1);
  EXPECT_EQ(pcl->vnGetIndiceSousElement(), -1);
  EXPECT_STREQ(pcl->vpszGetNomSousElement(), L"");
  ASSERT_TRUE(pcl->bSetIndiceSousElement(4, nullptr));
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(pcl->bSetNomSousElement(L"Name", &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_SOUS_ELEMENT);
  EXPECT_EQ(pcl->vnGetIndiceSousElement(), 4);  // the index stays
  EXPECT_EQ(pcl->vnGetTypeSousElement(), 2);
  EXPECT_EQ(pcl->vnGetInformation(), 0x10002u);
  EXPECT_EQ(pcl->vnGetIndiceContenu(), -1);
  EXPECT_EQ(pcl->vpiGetCleContenu(), nullptr);

  auto* pclNom = new CConteneurElementKL(&element);
  ASSERT_TRUE(pclNom->bSetNomSousElement(L"Name", nullptr));
  EXPECT_FALSE(pclNom->bSetIndiceSousElement(1, nullptr));
  EXPECT_STREQ(pclNom->vpszGetNomSousElement(), L"Name");
  pclNom->SetPropriete(2);
  CGeneriqueObjet* pclCopie = pclNom->vpiCopie();
  EXPECT_EQ(element.m_nRef, 3);
  auto* pclC = static_cast<CConteneurElementKL*>(pclCopie);
  EXPECT_STREQ(pclC->vpszGetNomSousElement(), L"Name");
  EXPECT_EQ(pclC->nGetPropriete(), 2);
  EXPECT_EQ(pclC->vnGetInformation(), 0x10001u);
  pclNom->vRelease();
  EXPECT_STREQ(pclC->vpszGetNomSousElement(), L"Name");  // the shared name lives on
  pclCopie->vRelease();
  pcl->vRelease();
  EXPECT_EQ(element.m_nRef, 0);
}

TEST(ConteneurElementKL, PerThreadRecycling) {
  std::thread([] {
    CMainVM::s_InitThread();  // the thread's table of pools
    CFakeElement element;
    CConteneurElementKL::InitRecyclage(3, CRecyclageThread::s_nGetCle(), 1);
    auto* a = new CConteneurElementKL(&element);
    auto* b = new CConteneurElementKL(&element);
    a->vRelease();
    EXPECT_EQ(CConteneurElementKL::s_nGetNbRecycle(), 1);
    b->vRelease();  // beyond the maximum: freed
    EXPECT_EQ(CConteneurElementKL::s_nGetNbRecycle(), 1);
    auto* c = new CConteneurElementKL(&element);  // takes the kept block
    EXPECT_EQ(static_cast<void*>(c), static_cast<void*>(a));
    EXPECT_EQ(CConteneurElementKL::s_nGetNbRecycle(), 0);
    c->vRelease();
    CConteneurElementKL::TermRecyclage(0);
    EXPECT_EQ(CConteneurElementKL::s_nGetNbRecycle(), 0);
    CMainVM::s_TermThread();
  }).join();
  // A thread that prepared nothing allocates and frees as usual.
  CFakeElement element;
  auto* d = new CConteneurElementKL(&element);
  d->vRelease();
  EXPECT_EQ(CConteneurElementKL::s_nGetNbRecycle(), 0);
}

class CFakeValeur final : public IObjetValeur {
 public:
  unsigned int vAddRef() override { return static_cast<unsigned int>(++m_nRef); }
  unsigned int vRelease() override { return static_cast<unsigned int>(--m_nRef); }
  unsigned int vnLitMembre(const wchar_t* psz, CINiveauPileCommun*, int, CCtxInfo*, CXError*) override {
    m_sNom = psz;
    return m_nLecture;
  }
  unsigned int vnLitMembreAny(const wchar_t*, CAny& cl) override {
    cl = test::AnyEntier(8, 41);
    return m_nLectureAny;
  }
  unsigned int vnEcritMembre(const wchar_t* psz, CINiveauPileCommun*) override {
    m_sNom = psz;
    return m_nEcriture;
  }
  unsigned int vnEcritMembreAny(const wchar_t*, CAny& cl) override {
    m_nRecu = test::Lit<i32>(cl);
    m_nTypeRecu = cl.nGetType();
    return m_nEcritureAny;
  }

  int m_nRef = 0;
  std::wstring m_sNom;
  unsigned int m_nLecture = 0, m_nLectureAny = 0, m_nEcriture = 0, m_nEcritureAny = 0;
  i32 m_nRecu = 0;
  u16 m_nTypeRecu = 0;
};

class AccesseurValeur : public test::CAnySansMachine {};

TEST_F(AccesseurValeur, ReadsAndWrites) {
  CFakeValeur valeur;
  auto* pcl = new CObjetAccesseurValeur(&valeur, L"Member");
  EXPECT_EQ(valeur.m_nRef, 1);
  EXPECT_EQ(pcl->eGetType(), 26);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 31);
  struct Cas {
    unsigned int nPremier;
    unsigned int nSecond;
    bool bResultat;
    unsigned int nErreurLecture;
    unsigned int nErreurEcriture;
  };
  const Cas cas[] = {
      {0, 0, true, 0, 0},
      {0x80000001u, 0, false, 0, 0},
      {0x80000002u, 0x80000001u, false, 0, 0},
      {0x80000002u, 5, false, ERR_VM_EMPILE, ERR_VM_AFFECTATION},
      {7, 0, false, ERR_VM_EMPILE, ERR_VM_AFFECTATION},
  };
  for (const Cas& c : cas) {
    valeur.m_nLecture = valeur.m_nEcriture = c.nPremier;
    valeur.m_nLectureAny = valeur.m_nEcritureAny = c.nSecond;
    CSLevel clNiveau;
    clNiveau.SetTypeSimple(8, false);
    clNiveau.Ecrit<i32>(12);
    CXError clLecture(&gstMyModuleInfo0);
    CXError clEcriture(&gstMyModuleInfo0);
    EXPECT_EQ(pcl->vbAffecte(&clNiveau, nullptr, &clEcriture, 0), c.bResultat) << std::hex << c.nPremier;
    EXPECT_EQ(clEcriture.nGetUserErrorCode(), c.nErreurEcriture);
    CSLevel clLu;
    EXPECT_EQ(pcl->vbEmpile(&clLu, nullptr, &clLecture, 0), c.bResultat) << std::hex << c.nPremier;
    EXPECT_EQ(clLecture.nGetUserErrorCode(), c.nErreurLecture);
    EXPECT_EQ(valeur.m_sNom, L"Member");
  }
  // The dynamic-value paths: read into the slot, the slot's value written.
  valeur.m_nLecture = valeur.m_nEcriture = 0x80000002u;
  valeur.m_nLectureAny = valeur.m_nEcritureAny = 0;
  CSLevel clLu;
  ASSERT_TRUE(pcl->vbEmpile(&clLu, nullptr, nullptr, 0));
  EXPECT_EQ(clLu.wGetTypeMasque(), 8);
  EXPECT_EQ(clLu.Lit<i32>(), 41);
  CSLevel clSource;
  clSource.SetTypeSimple(8, false);
  clSource.Ecrit<i32>(99);
  ASSERT_TRUE(pcl->vbAffecte(&clSource, nullptr, nullptr, 0));
  EXPECT_EQ(valeur.m_nTypeRecu, 8);
  EXPECT_EQ(valeur.m_nRecu, 99);
  pcl->vRelease();
  EXPECT_EQ(valeur.m_nRef, 0);
}

}  // namespace
}  // namespace vj
