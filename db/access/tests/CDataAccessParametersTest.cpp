// The parameters of a logical table and its status set: defaults, the
// integrity status that sets three, what a change sends, the directory's
// form, the error assistance's slots, item statuses, copies and the
// client/server form (kind 24) against its stored bytes.
#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "include/IAppelMethode.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/InfoLocaleDefaut.h"

namespace vj {

namespace {

// A call object counting its references.
class CAppelCompte final : public IAppelMethode {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  bool vbPossedeCode() const override { return true; }
  unsigned short vwGetTypeRetour() const override { return 50; }
  const wchar_t* vpszGetNom() const override { return L"Assiste"; }
  int m_nRef = 0;
};

TEST(StatusTable, DefaultsAndTheIntegrityStatus) {
  CStatusTable cl;
  const struct {
    int nStatus;
    int nDefaut;
  } tabCas[] = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 0},  {5, 1002}, {6, 1},       {7, 1},  {8, 0},
                {9, 1},  {10, 1}, {11, 20}, {12, 20}, {13, 10}, {14, 10},  {15, 0},      {16, 0}, {17, 0x80001},
                {18, 0}, {19, 1}, {20, 50}, {21, 1000}, {22, 0}, {-1, 0}};
  for (const auto& c : tabCas) EXPECT_EQ(cl.nGetStatus(c.nStatus), c.nDefaut) << c.nStatus;
  // Status 4 sets 1, 2 and 3 and answers whether any was set.
  EXPECT_EQ(cl.nSetStatus(4, 0), 1);
  for (int n : {1, 2, 3, 4}) EXPECT_EQ(cl.nGetStatus(n), 0) << n;
  EXPECT_EQ(cl.nSetStatus(4, 0), 0);
  EXPECT_EQ(cl.nGetStatus(0), 1);
  // Another number changes nothing.
  EXPECT_EQ(cl.nSetStatus(22, 5), 0);
  EXPECT_EQ(cl.nGetStatus(22), 0);
  EXPECT_EQ(cl.nSetStatus(17, 0x80000), 0x80001);
  EXPECT_EQ(cl.nGetStatus(17), 0x80000);
}

TEST(DataAccessParameters, ANewObjectHasTheDefaults) {
  CDataAccessParameters cl(nullptr, L"CLIENT", L"CLX", nullptr);
  EXPECT_STREQ(cl.pszGetName(), L"CLIENT");
  EXPECT_STREQ(cl.pszGetAbbreviation(), L"CL");
  EXPECT_EQ(cl.eGetLockMethode(), 1020);
  EXPECT_EQ(cl.eGetLockMode(), 0x406);
  EXPECT_EQ(cl.eGetDistantAccess(), 1);
  EXPECT_EQ(cl.nGetDistantAccessNumber(), 5001);
  EXPECT_EQ(cl.eGetLocation(), 1);
  EXPECT_TRUE(cl.bSent());
  EXPECT_EQ(cl.pszGetPassword(), nullptr);
  EXPECT_EQ(cl.pszGetDirectory(), nullptr);
  EXPECT_EQ(cl.nGetStatus(L"*", 5), 1002);
  EXPECT_EQ(cl.nGetStatus(nullptr, 17), 0x80001);
  // A web run locks in mode 0x407.
  const int nProduit = CInformationDLL::ms_nCodeProduitExecution;
  CInformationDLL::ms_nCodeProduitExecution = 30;
  CDataAccessParameters clWeb(nullptr, L"CLIENT", nullptr, nullptr);
  CInformationDLL::ms_nCodeProduitExecution = nProduit;
  EXPECT_EQ(clWeb.eGetLockMode(), 0x407);
  EXPECT_STREQ(clWeb.pszGetAbbreviation(), L"");
}

TEST(DataAccessParameters, APasswordChangedOnlyInCaseIsStoredNotSent) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  cl.xSetPassword(L"Secret", true, false);
  EXPECT_TRUE(cl.bSent());
  cl.xSetPassword(L"SECRET", true, true);
  EXPECT_STREQ(cl.pszGetPassword(), L"SECRET");
  EXPECT_TRUE(cl.bGetExplicitPassword());
  EXPECT_TRUE(cl.bSent());
  // A real change is sent (no server here: the change waits, unsent).
  cl.xSetPassword(L"autre", false, true);
  EXPECT_FALSE(cl.bSent());
  EXPECT_FALSE(cl.bGetExplicitPassword());
  cl.xSetPassword(L"", true, false);
  EXPECT_EQ(cl.pszGetPassword(), nullptr);
}

TEST(DataAccessParameters, ADirectoryWithSlashesIsStoredWithBackslashes) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  EXPECT_FALSE(cl.bDirectorySet());
  cl.xSetDirectory(L"/data/clients/  ", false);
  EXPECT_STREQ(cl.pszGetDirectory(), L"\\data\\clients");
  EXPECT_TRUE(cl.bDirectorySet());
  cl.xSetDirectory(L"", false);
  EXPECT_EQ(cl.pszGetDirectory(), nullptr);
  cl.xSetPhysicalName(L"clients.fic \t", false);
  EXPECT_STREQ(cl.pszGetPhysicalName(), L"clients.fic");
}

TEST(DataAccessParameters, TheErrorAssistanceMaskSelectsItsSlots) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  CAppelCompte clAppel;
  cl.xHSurErreur(0x204, 3, L"Assiste", &clAppel);
  ASSERT_TRUE(cl.bHasOnErrorRecord());
  // Bit 0x4 is the duplicates' slot (3), bit 0x200 the database locks' (1).
  for (int eType : {4, 512}) {
    const _stONERRORDEF* pst = cl.GetOnErrorCall(eType);
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(pst->eType, 3);
    EXPECT_EQ(pst->sProcedure, L"Assiste");
    EXPECT_EQ(pst->piAppel, &clAppel);
  }
  for (int eType : {1, 2, 8, 16, 128, 256, 1024}) EXPECT_TRUE(cl.GetOnErrorCall(eType)->sProcedure.empty()) << eType;
  EXPECT_EQ(cl.GetOnErrorCall(64), nullptr);
  EXPECT_EQ(clAppel.m_nRef, 2);
  // Without a name the slots are freed, and with them the record.
  cl.xHSurErreur(0x204, 0, nullptr, nullptr);
  EXPECT_FALSE(cl.bHasOnErrorRecord());
  EXPECT_EQ(cl.GetOnErrorCall(4), nullptr);
  EXPECT_EQ(clAppel.m_nRef, 0);
  // One slot kept keeps the record.
  cl.xHSurErreur(0x204, 3, L"Assiste", &clAppel);
  cl.xHSurErreur(0x4, 0, nullptr, nullptr);
  EXPECT_TRUE(cl.bHasOnErrorRecord());
  EXPECT_EQ(cl.GetOnErrorCall(512)->piAppel, &clAppel);
  EXPECT_EQ(clAppel.m_nRef, 1);
  cl.xHSurErreur(0x200, 0, nullptr, nullptr);
  EXPECT_EQ(clAppel.m_nRef, 0);
}

TEST(DataAccessParameters, ItemStatusesCopiesAndEquality) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  EXPECT_EQ(cl.xnSetStatus(L"NOM", 5, 1000, false), 1002);
  EXPECT_EQ(cl.xnSetStatus(L"Ville", 0, 0, false), 1);
  EXPECT_EQ(cl.nGetNbStatusItem(), 2);
  EXPECT_EQ(cl.nGetStatus(L"nom", 5), 1000);  // names without regard to case
  EXPECT_EQ(cl.nGetStatus(L"NOM", 7), 0);      // not kept for an item
  EXPECT_EQ(cl.nGetStatus(L"AUTRE", 5), 1002);
  // Status 20 of an item is never sent.
  EXPECT_TRUE(cl.bSent());
  cl.xnSetStatus(L"NOM", 20, 70, true);
  EXPECT_TRUE(cl.bSent());
  cl.xnSetStatus(L"NOM", 15, 1, true);
  EXPECT_FALSE(cl.bSent());
  // A copy has the same item statuses and compares equal but for its name.
  CDataAccessParameters clCopie(nullptr, L"AUTRE", L"AU", nullptr);
  clCopie.xCopy(cl, false);
  EXPECT_STREQ(clCopie.pszGetName(), L"AUTRE");
  EXPECT_EQ(clCopie.nGetNbStatusItem(), 2);
  EXPECT_EQ(clCopie.nGetStatus(L"NOM", 5), 1000);
  EXPECT_EQ(clCopie.nGetStatus(L"VILLE", 0), 0);
  EXPECT_TRUE(clCopie.bEqualButName(cl));
  clCopie.xnSetStatus(L"VILLE", 15, 1, false);
  EXPECT_FALSE(clCopie.bEqualButName(cl));
  // "*" sets the table's status and every item's.
  cl.xnSetStatus(L"*", 0, 0, false);
  EXPECT_EQ(cl.nGetStatus(nullptr, 0), 0);
  EXPECT_EQ(cl.nGetStatus(L"NOM", 0), 0);
  cl.xnSetStatus(L"*", 0, 1, false);
  EXPECT_EQ(cl.nGetStatus(L"VILLE", 0), 1);
}

// The six values a status item keeps, read on the item itself.
std::vector<int> ValeursStatut(const CStatusItem* pcl) {
  std::vector<int> tab;
  for (int n : {0, 5, 15, 19, 20, 21}) tab.push_back(pcl->nGetStatus(n));
  return tab;
}

// The name of a set's i-th item status: 2 to 17 characters, within and
// past a short string's room.
std::wstring sNomStatut(int i, int nGraine) {
  return std::wstring(1 + (i * 7 + nGraine) % 15, static_cast<wchar_t>(L'A' + i % 26)) + std::to_wstring(i);
}

// A set of n item statuses, each of its own values.
CDataAccessParameters* pclSetDeStatuts(int n, int nGraine) {
  auto* pcl = new CDataAccessParameters(nullptr, L"CLIENT", nullptr, nullptr);
  pcl->dwAddRef();
  for (int i = 0; i < n; ++i) {
    const std::wstring sNom = sNomStatut(i, nGraine);
    const int k = i + nGraine;
    pcl->xnSetStatus(sNom.c_str(), 0, k % 2, false);
    pcl->xnSetStatus(sNom.c_str(), 5, 1000 + k % 5, false);
    pcl->xnSetStatus(sNom.c_str(), 15, k % 3, false);
    pcl->xnSetStatus(sNom.c_str(), 19, 10 + k, false);
    pcl->xnSetStatus(sNom.c_str(), 20, 100 + k, false);
    pcl->xnSetStatus(sNom.c_str(), 21, 1000 + k, false);
  }
  return pcl;
}

// A copy holds the model's items in its order, each its own object with a
// management of its own, of the model's name and values.
void VerifieCopie(CDataAccessParameters& clCopie, CDataAccessParameters& clModele, int nCas) {
  ASSERT_EQ(clCopie.nGetNbStatusItem(), clModele.nGetNbStatusItem()) << nCas;
  EXPECT_TRUE(clCopie.bEqualButName(clModele)) << nCas;
  for (int i = 0; i < clModele.nGetNbStatusItem(); ++i) {
    const std::wstring sNom = sNomStatut(i, nCas);
    bool bCree = true;
    const CStatusItem* pclModele = clModele.xpclGetStatusItem(sNom.c_str(), true, &bCree);
    ASSERT_FALSE(bCree) << nCas << " " << i;
    const CStatusItem* pcl = clCopie.xpclGetStatusItem(sNom.c_str(), true, &bCree);
    ASSERT_FALSE(bCree) << nCas << " " << i;
    EXPECT_NE(pcl, pclModele) << nCas << " " << i;
    EXPECT_NE(pcl->pclGetItemManagment(), pclModele->pclGetItemManagment()) << nCas << " " << i;
    EXPECT_STREQ(pcl->pszGetItemName(), sNom.c_str()) << nCas << " " << i;
    EXPECT_EQ(ValeursStatut(pcl), ValeursStatut(pclModele)) << nCas << " " << i;
    EXPECT_EQ(pcl->dwGetRefCount(), 1u) << nCas << " " << i;
    EXPECT_EQ(pcl->pclGetItemManagment()->dwGetRefCount(), 1u) << nCas << " " << i;
  }
}

TEST(DataAccessParameters, EachCopyOfItemStatusesHoldsItsModelsAfterAnySetEndedBeforeIt) {
  // On a thread of its own: the status items a set gives back at its end
  // serve the next copy made on its thread.
  std::thread([] {
    // Counts within the kept list's room and past it (64), after a set of
    // none, of fewer and of more; the case's number seeds the values.
    const int tabCompte[] = {4, 4, 0, 3, 6, 1, 64, 65, 2, 70, 5, 4};
    for (int nCas = 0; nCas < static_cast<int>(std::size(tabCompte)); ++nCas) {
      CDataAccessParameters* pclModele = pclSetDeStatuts(tabCompte[nCas], nCas);
      auto* pclCopie = new CDataAccessParameters(nullptr, L"CLIENT", nullptr, pclModele);
      pclCopie->dwAddRef();
      VerifieCopie(*pclCopie, *pclModele, nCas);
      // The copy changed leaves its model as it was.
      if (tabCompte[nCas] > 0) {
        const std::wstring sNom = sNomStatut(0, nCas);
        const std::vector<int> tabAvant = ValeursStatut(pclModele->xpclGetStatusItem(sNom.c_str(), true, nullptr));
        pclCopie->xnSetStatus(L"*", 0, 1 - tabAvant[0], false);
        pclCopie->xnSetStatus(sNom.c_str(), 19, 7, false);
        EXPECT_EQ(ValeursStatut(pclModele->xpclGetStatusItem(sNom.c_str(), true, nullptr)), tabAvant) << nCas;
        EXPECT_EQ(pclModele->nGetNbStatusItem(), tabCompte[nCas]) << nCas;
      }
      pclCopie->dwRelease();
      pclModele->dwRelease();
    }

    // An ended set's item another holder keeps, and a management an item
    // value would share, keep their values through the copies after it.
    CDataAccessParameters* pclModele = pclSetDeStatuts(4, 1);
    auto* pclCopie = new CDataAccessParameters(nullptr, L"CLIENT", nullptr, pclModele);
    pclCopie->dwAddRef();
    const std::wstring sPremier = sNomStatut(0, 1);
    CStatusItem* pclTenu = pclCopie->xpclGetStatusItem(sPremier.c_str(), true, nullptr);
    pclTenu->dwAddRef();
    const std::vector<int> tabTenu = ValeursStatut(pclTenu);
    pclCopie->dwRelease();
    CDataAccessParameters* pclAutre = pclSetDeStatuts(4, 2);
    for (int nTour = 0; nTour < 2; ++nTour) {
      auto* pcl = new CDataAccessParameters(nullptr, L"CLIENT", nullptr, pclAutre);
      pcl->dwAddRef();
      VerifieCopie(*pcl, *pclAutre, 2);
      EXPECT_NE(pcl->xpclGetStatusItem(sNomStatut(0, 2).c_str(), true, nullptr), pclTenu);
      EXPECT_EQ(ValeursStatut(pclTenu), tabTenu);
      EXPECT_STREQ(pclTenu->pszGetItemName(), sPremier.c_str());
      pcl->dwRelease();
    }
    EXPECT_EQ(pclTenu->dwGetRefCount(), 1u);
    pclTenu->dwRelease();

    pclCopie = new CDataAccessParameters(nullptr, L"CLIENT", nullptr, pclModele);
    pclCopie->dwAddRef();
    CItemManagment* pclGestion = pclCopie->xpclGetStatusItem(sPremier.c_str(), true, nullptr)->pclGetItemManagment();
    pclGestion->dwAddRef();
    const bool bDoublons = pclGestion->m_bDoublons;
    const u32 nPageMin = pclGestion->m_nPageMin;
    pclCopie->dwRelease();
    for (int nTour = 0; nTour < 2; ++nTour) {
      auto* pcl = new CDataAccessParameters(nullptr, L"CLIENT", nullptr, pclAutre);
      pcl->dwAddRef();
      VerifieCopie(*pcl, *pclAutre, 2);
      EXPECT_NE(pcl->xpclGetStatusItem(sNomStatut(0, 2).c_str(), true, nullptr)->pclGetItemManagment(), pclGestion);
      EXPECT_EQ(pclGestion->m_bDoublons, bDoublons);
      EXPECT_EQ(pclGestion->m_nPageMin, nPageMin);
      pcl->dwRelease();
    }
    EXPECT_EQ(pclGestion->dwGetRefCount(), 1u);
    pclGestion->dwRelease();

    // A set copied over itself keeps its names and values; the thread's
    // kept items end with it.
    const std::wstring sDeuxieme = sNomStatut(1, 2);
    const std::vector<int> tabAvant = ValeursStatut(pclAutre->xpclGetStatusItem(sDeuxieme.c_str(), true, nullptr));
    pclAutre->xCopy(*pclAutre, false);
    EXPECT_EQ(pclAutre->nGetNbStatusItem(), 4);
    EXPECT_EQ(ValeursStatut(pclAutre->xpclGetStatusItem(sDeuxieme.c_str(), true, nullptr)), tabAvant);
    pclAutre->dwRelease();
    pclModele->dwRelease();
  }).join();
}

// The default Latin rules at another address: another locale information
// as the string library sees it.
class CInfoLocaleAutre final : public CInfoLocaleDefaut {};

// Rules under which names differ unless written the same.
class CInfoLocaleExacte final : public CInfoLocaleDefaut {
 public:
  using CInfoLocaleDefaut::vnCompareString;
  int vnCompareString(unsigned int, unsigned int, const wchar_t* p1, long, const wchar_t* p2, long) override {
    return std::wcscmp(p1, p2);
  }
};

TEST(DataAccessParameters, AnItemStatusIsFoundByItsNameWrittenTheSameOrOtherwise) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  bool bCree = false;
  CStatusItem* pclNom = cl.xpclGetStatusItem(L"NOM", true, &bCree);
  EXPECT_TRUE(bCree);
  CStatusItem* pclVille = cl.xpclGetStatusItem(L"Ville", true, &bCree);
  EXPECT_TRUE(bCree);
  EXPECT_NE(pclNom, pclVille);
  // Written the same, in another case, with an accent: the one item.
  const struct {
    const wchar_t* pszNom;
    CStatusItem* pcl;
  } tabCas[] = {{L"NOM", pclNom}, {L"nom", pclNom}, {L"Nom", pclNom}, {L"Ville", pclVille},
                {L"VILLE", pclVille}, {L"ville", pclVille}, {L"Vill\u00e9", pclVille}};
  for (const auto& c : tabCas) {
    EXPECT_EQ(cl.xpclGetStatusItem(c.pszNom, true, &bCree), c.pcl) << &c - tabCas;
    EXPECT_FALSE(bCree);
    // Looked at a place first, its own, the other's or none: the same one.
    for (std::size_t nPlace : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7},
                               CDataAccessParameters::kPLACE_INCONNUE}) {
      EXPECT_EQ(cl.xpclGetStatusItem(c.pszNom, true, &bCree, nPlace), c.pcl) << &c - tabCas << " " << nPlace;
      EXPECT_FALSE(bCree);
    }
  }
  EXPECT_EQ(cl.nGetNbStatusItem(), 2);
  // A name added under another locale information: each found by the
  // comparison, written the same or not, under either.
  IInfoLocale* piAvant = CInformationDLL::ms_piInfoLocale;
  CInfoLocaleAutre clAutre;
  CInformationDLL::ms_piInfoLocale = &clAutre;
  CStatusItem* pclSolde = cl.xpclGetStatusItem(L"Solde", true, &bCree);
  EXPECT_TRUE(bCree);
  EXPECT_EQ(cl.xpclGetStatusItem(L"nom", true, &bCree), pclNom);
  CInformationDLL::ms_piInfoLocale = piAvant;
  for (const auto& c : tabCas) EXPECT_EQ(cl.xpclGetStatusItem(c.pszNom, true, &bCree), c.pcl) << &c - tabCas;
  EXPECT_EQ(cl.xpclGetStatusItem(L"SOLDE", true, &bCree), pclSolde);
  EXPECT_EQ(cl.xpclGetStatusItem(L"Solde", true, &bCree), pclSolde);
  EXPECT_EQ(cl.nGetNbStatusItem(), 3);
  // A copy finds its own items by both roads; emptied by a copy of a set
  // without any, it adds them again.
  CDataAccessParameters clCopie(nullptr, L"AUTRE", nullptr, nullptr);
  clCopie.xCopy(cl, false);
  CStatusItem* pclCopieNom = clCopie.xpclGetStatusItem(L"NOM", true, &bCree);
  EXPECT_FALSE(bCree);
  EXPECT_NE(pclCopieNom, pclNom);
  EXPECT_EQ(clCopie.xpclGetStatusItem(L"nom", true, &bCree), pclCopieNom);
  const CDataAccessParameters clVide(nullptr, L"VIDE", nullptr, nullptr);
  clCopie.xCopy(clVide, false);
  EXPECT_EQ(clCopie.nGetNbStatusItem(), 0);
  CStatusItem* pclNouveau = clCopie.xpclGetStatusItem(L"nom", true, &bCree);
  EXPECT_TRUE(bCree);
  EXPECT_EQ(clCopie.xpclGetStatusItem(L"NOM", true, &bCree), pclNouveau);
  EXPECT_EQ(clCopie.nGetNbStatusItem(), 1);
  // Added under rules that told "nom" from "NOM": back under the default
  // ones, "nom" is the first name the comparison finds equal, not the one
  // written the same.
  CDataAccessParameters clDeux(nullptr, L"DEUX", nullptr, nullptr);
  CStatusItem* pclMajuscules = clDeux.xpclGetStatusItem(L"NOM", true, &bCree);
  CInfoLocaleExacte clExacte;
  CInformationDLL::ms_piInfoLocale = &clExacte;
  CStatusItem* pclMinuscules = clDeux.xpclGetStatusItem(L"nom", true, &bCree);
  EXPECT_TRUE(bCree);
  EXPECT_NE(pclMinuscules, pclMajuscules);
  CInformationDLL::ms_piInfoLocale = piAvant;
  EXPECT_EQ(clDeux.nGetNbStatusItem(), 2);
  EXPECT_EQ(clDeux.xpclGetStatusItem(L"nom", true, &bCree), pclMajuscules);
  EXPECT_EQ(clDeux.xpclGetStatusItem(L"NOM", true, &bCree), pclMajuscules);
  // Nor when its place, where it is written the same, is looked at first.
  EXPECT_EQ(clDeux.xpclGetStatusItem(L"nom", true, &bCree, 1), pclMajuscules);
  EXPECT_EQ(clDeux.xpclGetStatusItem(L"NOM", true, &bCree, 0), pclMajuscules);
  EXPECT_FALSE(bCree);
  EXPECT_EQ(clDeux.nGetNbStatusItem(), 2);
}

// The form written for these parameters, byte for byte.
void DAPRemplit(CDataAccessParameters* pcl) {
  pcl->xSetPassword(L"Secret", true, false);
  pcl->nSetStatus(9, 0, false);
  pcl->nSetStatus(15, 2, false);
  pcl->xSetDirectory(L"C:/Data", false);
  pcl->xSetPhysicalName(L"clients", false);
  pcl->SetLockMode(0x407);
  pcl->SetDistantAccess(2, L"a", nullptr, L"c", true, 7);
  pcl->xSetPathJNL(L"J", nullptr, L"Copie");
  pcl->xSetJournalInfo(L"I");
}

// The stored bytes of the form, with their fields.
const std::vector<const char*> kDAP_CHAMPS_24 = {
    "18",                                  // kind 24
    "01434C00",                            // abbreviation "CL"
    "0153656372657400",                    // password "Secret"
    "01",                                  // explicit password
    "010101010101000001",                  // statuses 0, 1, 2, 3, 6, 7, 8, 9 (cleared), 10
    "02000000" "EA030000",                 // 15 (2), 5 (1002)
    "14000000" "14000000" "0A000000" "0A000000",  // 11-14
    "00000000" "01000800" "00000000",      // 16, 17 (0x80001), 18
    "07040000" "FC030000",                 // lock mode 0x407, lock method 1020
    "01433A5C4461746100",                  // directory "C:\Data"
    "01636C69656E747300",                  // physical name "clients"
    "00",                                  // no connection
    "02000000",                            // distant access kind 2
    "016100" "00" "016300",                // its texts "a", none, "c"
    "07000000" "01000000",                 // number 7, flag
    "014A00" "00" "014900",                // save table "J", no operation table, journal "I"
    "01000000" "00000000",                 // location kind 1, no values
};

std::string sForme24() {
  std::string s;
  for (const char* psz : kDAP_CHAMPS_24) s += psz;
  return s;
}

class DataAccessParametersForm : public test::CTestAllocateurCompte {};

TEST_F(DataAccessParametersForm, TheKind24FormRoundTripsAgainstItsBytes) {
  CDataAccessParameters cl(nullptr, L"CLIENT", L"CL", nullptr);
  DAPRemplit(&cl);
  cl.nSetStatus(20, 70, false);  // the cache does not travel
  EXPECT_FALSE(cl.bSent());
  CVJBuffer clBuffer;
  ASSERT_TRUE(cl.bSerializeCS(&clBuffer, nullptr, 0));
  EXPECT_TRUE(cl.bSent());
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize(), ""), sForme24());

  // Read back after its kind byte.
  clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDataAccessParameters clLu(nullptr, L"CLIENT", nullptr, nullptr);
  ASSERT_TRUE(clLu.bDeserializeCS(&clBuffer, nullptr, 0));
  EXPECT_EQ(clBuffer.dwGetReste(), 0u);
  EXPECT_STREQ(clLu.pszGetAbbreviation(), L"CL");
  EXPECT_STREQ(clLu.pszGetPassword(), L"Secret");
  EXPECT_STREQ(clLu.pszGetDirectory(), L"C:\\Data");
  EXPECT_EQ(clLu.nGetStatus(nullptr, 20), 50);
  EXPECT_FALSE(clLu.bEqualButName(cl));  // status 20 alone differs
  clLu.nSetStatus(20, 70, false);
  // The log backup path does not travel either.
  clLu.xSetPathJNL(L"J", nullptr, L"Copie");
  EXPECT_TRUE(clLu.bEqualButName(cl));

  // Every shorter form is refused.
  for (u64 n = 1; n < clBuffer.dwGetSize(); ++n) {
    CVJBuffer clCourt;
    clCourt.Set(clBuffer.pGetBuffer() + 1, static_cast<unsigned long>(n - 1));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CDataAccessParameters clR(nullptr, L"R", nullptr, nullptr);
    EXPECT_FALSE(clR.bDeserializeCS(&clCourt, nullptr, 0)) << n;
  }
}

TEST_F(DataAccessParametersForm, LocationValuesTravelInTheirSerialisedForm) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  const CAny tab[] = {test::AnyEntier(8, 12), test::AnyEntier(1, 1)};
  cl.xSetLocation(3, 2, tab);
  CVJBuffer clBuffer;
  ASSERT_TRUE(cl.bSerializeCS(&clBuffer, nullptr, 0));
  clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDataAccessParameters clLu(nullptr, L"CLIENT", nullptr, nullptr);
  ASSERT_TRUE(clLu.bDeserializeCS(&clBuffer, nullptr, 0));
  int n = 0;
  const CAny* p = nullptr;
  EXPECT_EQ(clLu.eGetLocation(&n, &p), 3);
  ASSERT_EQ(n, 2);
  int nValeur = 0;
  EXPECT_EQ(p[0].nGetINT(&nValeur), 0);
  EXPECT_EQ(nValeur, 12);
  EXPECT_TRUE(clLu.bEqualButName(cl));
}

}  // namespace

}  // namespace vj

#include "db/connection/CNAQBConnectionDescription.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

TEST(DataAccessParameters, ALocalConnectionGivesTheDirectoryUntilOneIsSet) {
  CDataAccessParameters cl(nullptr, L"CLIENT", nullptr, nullptr);
  auto* pclLocal = new CNAQBConnectionDescription(L"Locale", CNAQBConnectionDescription::kPROVIDER_LOCAL);
  pclLocal->dwAddRef();
  pclLocal->xSetConnectionDataBase(L"/base/locale");
  cl.xSetConnection(pclLocal);
  EXPECT_EQ(pclLocal->dwGetRefCount(), 2u);
  EXPECT_FALSE(cl.bDirectorySet());
  EXPECT_STREQ(cl.pszGetDirectory(), L"/base/locale");
  // A directory set explicitly wins over the connection's.
  cl.xSetDirectory(L"/autre/rep", false);
  EXPECT_STREQ(cl.pszGetDirectory(), L"\\autre\\rep");
  // A server connection removes the directory.
  auto* pclServeur = new CNAQBConnectionDescription(L"Serveur", CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  pclServeur->dwAddRef();
  cl.xSetConnection(pclServeur);
  EXPECT_EQ(pclLocal->dwGetRefCount(), 1u);
  EXPECT_EQ(cl.pszGetDirectory(), nullptr);
  EXPECT_EQ(cl.xpclGetConnectionDescription(false), pclServeur);
  // Copies hold equal connections of their own.
  CDataAccessParameters clCopie(nullptr, L"AUTRE", nullptr, nullptr);
  clCopie.xCopy(cl, false);
  ASSERT_NE(clCopie.xpclGetConnectionDescription(false), nullptr);
  EXPECT_NE(clCopie.xpclGetConnectionDescription(false), pclServeur);
  EXPECT_TRUE(clCopie.bEqualButName(cl));
  pclServeur->dwRelease();
  pclLocal->dwRelease();
}

TEST(DataAccessParameters, TheCopyForAnotherContextSharesOneCopyOfEachObject) {
  CDataAccessParameters cl(nullptr, L"CLIENT", L"CL", nullptr);
  cl.xSetPassword(L"Secret", true, false);
  cl.xnSetStatus(L"NOM", 5, 1000, false);
  cl.nSetStatus(9, 0, false);
  CAppelCompte clAppel;
  cl.xHSurErreur(0x2, 1, L"Conflit", &clAppel);
  auto* pclConnexion = new CNAQBConnectionDescription(L"Serveur", CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  pclConnexion->dwAddRef();
  cl.xSetConnection(pclConnexion);
  CDataAccessParameters clAutre(nullptr, L"AUTRE", nullptr, nullptr);
  clAutre.xSetConnection(pclConnexion);

  // The copy map of a context copy: objects by their address.
  CHashTableBounce clCopies(17);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  CContext clContexte(4);
  CDataAccessParameters* pclCopie = cl.vxpclCopyContext(&clContexte, &clCopies);
  CDataAccessParameters* pclCopieAutre = clAutre.vxpclCopyContext(&clContexte, &clCopies);
  EXPECT_EQ(pclCopie->pclGetContext(), &clContexte);
  EXPECT_STREQ(pclCopie->pszGetName(), L"CLIENT");
  EXPECT_STREQ(pclCopie->pszGetAbbreviation(), L"CL");
  EXPECT_TRUE(pclCopie->bEqualButName(cl));
  EXPECT_EQ(pclCopie->GetOnErrorCall(2)->piAppel, &clAppel);
  EXPECT_EQ(clAppel.m_nRef, 2);
  // One copy of the connection, reached from both.
  EXPECT_NE(pclCopie->xpclGetConnectionDescription(false), pclConnexion);
  EXPECT_EQ(pclCopie->xpclGetConnectionDescription(false), pclCopieAutre->xpclGetConnectionDescription(false));
  void* p = nullptr;
  EXPECT_TRUE(clCopies.bGetElement(&cl, &p, nullptr));
  EXPECT_EQ(p, pclCopie);
  pclCopieAutre->dwRelease();
  pclCopie->dwRelease();
  EXPECT_EQ(clAppel.m_nRef, 1);
  cl.xHSurErreur(0x2, 0, nullptr, nullptr);
  pclConnexion->dwRelease();
}

}  // namespace

}  // namespace vj

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

// A server client that keeps the requests it is given.
class CClientEnregistreur final : public CQBClient {
 public:
  bool vbEstOuvert() const override { return true; }
  bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) override {
    m_tabRequetes.push_back(nRequete);
    m_tabCorps.push_back(test::Hex(clCorps.pGetBuffer(), clCorps.dwGetSize(), ""));
    return true;
  }
  std::vector<u32> m_tabRequetes;
  std::vector<std::string> m_tabCorps;
};

TEST(DataAccessParameters, ChangesGoToTheServerAsRequest1081WithTheirPart) {
  CContext clContexte(9);
  CClientEnregistreur clClient;
  clContexte.pclGetTableManager()->SetQBServer(&clClient);
  CDataAccessParameters cl(&clContexte, L"CL", nullptr, nullptr);
  cl.xSetPassword(L"Ab", true, true);
  ASSERT_EQ(clClient.m_tabRequetes.size(), 1u);
  EXPECT_EQ(clClient.m_tabRequetes[0], 1081u);
  // Context 9, name "CL", kind 1, then the body: one part of 5 bytes, the
  // explicit flag and the password.
  EXPECT_EQ(clClient.m_tabCorps[0], "09000000" "01434C00" "01000000" "01000000" "05000000" "01" "01416200");
  EXPECT_TRUE(cl.bSent());
  // Letter case alone: nothing.
  cl.xSetPassword(L"AB", true, true);
  EXPECT_EQ(clClient.m_tabRequetes.size(), 1u);
  // Status 20 of an item never goes; status 9 goes as kinds 12 then 13.
  cl.xnSetStatus(L"NOM", 20, 70, true);
  EXPECT_EQ(clClient.m_tabRequetes.size(), 1u);
  cl.nSetStatus(9, 0, true);
  ASSERT_EQ(clClient.m_tabCorps.size(), 3u);
  EXPECT_EQ(clClient.m_tabCorps[1], "09000000" "01434C00" "0C000000" "01000000" "04000000" "00000000");
  EXPECT_EQ(clClient.m_tabCorps[2], "09000000" "01434C00" "0D000000" "01000000" "06000000" "0900" "00000000");
  // A body's part reads back; a damaged body has none.
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  clCorps.pclGetBufferPourAjoutPartie()->Set("xyz", 3);
  ASSERT_TRUE(clCorps.bFinBufferPourAjoutPartie());
  ASSERT_TRUE(clCorps.bTermineSerialisation());
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize(), 0,
                                                &clPartie));
  EXPECT_EQ(test::Hex(clPartie.pGetBuffer(), clPartie.dwGetSize(), ""), "78797A");
  EXPECT_FALSE(CCorpsClientServeur::s_bLitPartie(clCorps.clGetCorps().pGetBuffer(), 10, 0, &clPartie));
  EXPECT_FALSE(CCorpsClientServeur::s_bLitPartie(clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize(),
                                                 1, &clPartie));
  clContexte.pclGetTableManager()->SetQBServer(nullptr);
}

}  // namespace

}  // namespace vj
