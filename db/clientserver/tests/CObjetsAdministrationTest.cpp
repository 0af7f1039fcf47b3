// What the administration objects share and what each completes: the peer
// of a fixed level, schedules released on reset and shared by a backup's
// copy, local hours that count only when a schedule fires, the scheduled
// optimisation's form with its scrambled passwords and its stored blocks,
// the engine's replication table list, and a task's object form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/CMatViewPlanificationImpl.h"
#include "db/clientserver/CMaxFoncSupported.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/clientserver/CRSConfig.h"
#include "db/context/tests/CompteurTas.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/crypto/CCryptHomeMade.h"

namespace vj {

namespace {

using test::FakeFoncSupported;

// Takes the whole buffer from its first byte, wherever the reading position stands, so it can be
// called before or after a form is read.
std::vector<u8> ADM_Octets(const CVJBuffer& cl) {
  const auto* p = static_cast<const u8*>(cl.pGetBuffer());
  return std::vector<u8>(p, p + cl.dwGetSize());
}

// Lowest byte first, whatever the machine's own order: 2 is added as 2, 0, 0, 0.
void ADM_Ajoute32(std::vector<u8>* ptab, u32 n) {
  for (int i = 0; i < 4; ++i) ptab->push_back(static_cast<u8>(n >> (8 * i)));
}

// The two peers the forms meet: a current server, and one of before
// Unicode texts, activation flags, run counts and universal time.
const FakeFoncSupported gclADMActuel;
// The numbers are the functions this peer lacks; the peer above has an empty list and lacks none.
const FakeFoncSupported gclADMAncien{106, 116, 36, 39, 119, 122, 125};

// The bytes a password travels as under the default file-list key.
std::vector<u8> ADM_Brouille(std::vector<u8> tab) {
  // The vector is a copy, so scrambling it in place leaves the caller's bytes alone. The expected
  // bytes come from the same cipher class as the tested ones: the tests check which text form is
  // scrambled and where it is put, not the cipher itself.
  CCryptHomeMade cl;
  cl.bSetPassword(CQBManager::kCLE_LISTE_FICHIERS_DEFAUT);
  cl.Crypt(tab.data(), static_cast<unsigned long>(tab.size()));
  return tab;
}

// Returns one reference. Tests that push the result straight into tabFichier hand that reference
// over to the optimisation; otherwise the caller has to release it.
CParametreFichier* ADM_pclFichier(const wchar_t* pszNom, const wchar_t* pszMotDePasse, int nOption) {
  CParametreFichier* pcl = CParametreFichier::s_pclCreeObjet(nullptr, nullptr);
  pcl->sNom = pszNom;
  pcl->sMotDePasse = pszMotDePasse;
  pcl->nOption = nOption;
  return pcl;
}

}  // namespace

TEST(ObjetsAdministration, APeerOfAFixedLevelSupportsExactlyTheFunctionsBelowIt) {
  // The level itself is excluded: 105 supports 104 but not 105, and 133 supports 132 but not 133.
  const struct {
    int nNiveau;
    int nFonction;
    bool bSupportee;
  } tabCas[] = {{105, 104, true}, {105, 105, false}, {105, 106, false}, {133, 132, true}, {133, 133, false},
                {133, 106, true}, {133, 0, true}};
  for (const auto& c : tabCas)
    EXPECT_EQ(CMaxFoncSupported(c.nNiveau).bIsFoncSupported(c.nFonction), c.bSupportee) << c.nNiveau << " " << c.nFonction;
  EXPECT_STREQ(CMaxFoncSupported(133).vpszGetPeerComputerName(), L"");
}

TEST(ObjetsAdministration, AResetReleasesTheScheduleAndTheNextOneIsFresh) {
  COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  // The schedule is made at this first request, and the test gets a reference of its own, which
  // keeps the object alive after the reset below.
  CPlanification* pclAvant = pcl->GetObjetPlanification(nullptr, nullptr);
  pclAvant->sHeure = L"3";
  pclAvant->bHeureUTC = false;
  pcl->RAZObjet(nullptr, nullptr);
  // The old schedule was on local time. With no schedule left after the reset, the owner must no
  // longer report it.
  EXPECT_FALSE(pcl->bUseLocalTime());
  CPlanification* pclApres = pcl->GetObjetPlanification(nullptr, nullptr);
  // The old schedule is still held here, so its address cannot have been used again and a
  // difference proves a new object.
  EXPECT_NE(pclApres, pclAvant);
  EXPECT_TRUE(pclApres->sHeure.empty());
  EXPECT_TRUE(pclApres->bHeureUTC);
  // The holder of the old one keeps it as it was.
  EXPECT_EQ(pclAvant->sHeure, L"3");
  pclAvant->dwRelease();
  pclApres->dwRelease();
  pcl->dwRelease();
}

TEST(ObjetsAdministration, ACopyFromAnOwnerWithoutScheduleLeavesTheTargetWithout) {
  COptimisationPlanifiee* pclSource = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  COptimisationPlanifiee* pclCible = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  // The returned reference is given back at once; the owner keeps the schedule it has just made.
  pclCible->GetObjetPlanification(nullptr, nullptr)->dwRelease();
  // Without a schedule in the target beforehand, the null expected after the copy would prove
  // nothing.
  ASSERT_NE(pclCible->clGetPlanification().pclSiFaite(), nullptr);
  pclCible->CopieObjet(nullptr, nullptr, *pclSource);
  EXPECT_EQ(pclCible->clGetPlanification().pclSiFaite(), nullptr);
  pclSource->dwRelease();
  pclCible->dwRelease();
}

TEST(ObjetsAdministration, ABackupsCopySharesBothSchedules) {
  CBackupDesc* pclSource = CBackupDesc::s_pclCreeObjet(nullptr, nullptr);
  CBackupDesc* pclCible = CBackupDesc::s_pclCreeObjet(nullptr, nullptr);
  pclSource->sSource = L"/d";
  CPlanification* pclComplete = pclSource->GetObjetPlanificationComplete(nullptr, nullptr);
  // Gives the target a differential schedule that the source lacks, so the copy has to remove it.
  pclCible->GetObjetPlanificationDifferentielle(nullptr, nullptr)->dwRelease();
  pclCible->CopieObjet(nullptr, nullptr, *pclSource);
  EXPECT_EQ(pclCible->sSource, L"/d");
  EXPECT_EQ(pclCible->pclPlanificationCompleteSiFaite(), pclComplete);
  // The source had no differential schedule: neither has the copy.
  EXPECT_EQ(pclCible->pclPlanificationDifferentielleSiFaite(), nullptr);
  // Written through the copy and read through the source's pointer: both hold one object and not
  // two equal ones. A change made in either backup is therefore seen in the other.
  pclCible->pclGetPlanificationComplete()->sMinute = L"30";
  EXPECT_EQ(pclComplete->sMinute, L"30");
  pclComplete->dwRelease();
  // The test's reference and the source's are now gone, which leaves the copy's as the only one.
  pclSource->dwRelease();
  // The copy's reference keeps the shared schedule.
  EXPECT_EQ(pclCible->pclPlanificationCompleteSiFaite()->sMinute, L"30");
  pclCible->dwRelease();
}

TEST(ObjetsAdministration, LocalHoursOfABackupCountForItsFullScheduleAndForADifferentialOneThatFires) {
  // The two schedules are not treated alike. A full schedule on local time counts even if it never
  // fires (2, 0 gives true), while a differential one must also fire (0, 2 gives false and 0, 3
  // gives true).
  const struct {
    int nComplete;  // 0 none, 1 universal, 2 local never firing, 3 local firing
    int nDifferentielle;
    bool bLocal;
  } tabCas[] = {{0, 0, false}, {1, 1, false}, {2, 0, true}, {3, 0, true},
                {0, 2, false}, {1, 2, false}, {0, 3, true}, {1, 3, true}};
  for (const auto& c : tabCas) {
    CBackupDesc cl;
    // Only state 3 fills in an hour, which is what makes a schedule fire; state 2 leaves every
    // field empty.
    const auto Regle = [](CPlanification* pcl, int n) {
      pcl->bHeureUTC = n == 1;
      if (n == 3) pcl->sHeure = L"2";
    };
    // State 0 must not ask for the schedule at all, because asking would make one.
    if (c.nComplete != 0) Regle(cl.pclGetPlanificationComplete(), c.nComplete);
    if (c.nDifferentielle != 0) Regle(cl.pclGetPlanificationDifferentielle(), c.nDifferentielle);
    EXPECT_EQ(cl.bUseLocalTime(), c.bLocal) << c.nComplete << " " << c.nDifferentielle;
  }
  // A new schedule has nothing filled in and so never fires; one field is enough to change that,
  // even when it is only a star in the month.
  CPlanification clJamais;
  EXPECT_TRUE(clJamais.bIsNever());
  clJamais.sMois = L"*";
  EXPECT_FALSE(clJamais.bIsNever());
}

TEST(ObjetsAdministration, AnOptimisationIsItsNumberUserScheduleFlagsAndScrambledFiles) {
  COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pcl->nIdentifiant = 7;
  pcl->sUser = L"u";
  pcl->bActif = false;
  pcl->nNumberExecution = 3;
  pcl->sDescription = L"d";
  // The order of the cases matters: the files are added when the third one is reached and stay for
  // the fourth, so the two cases without files have to come first.
  struct {
    const FakeFoncSupported* piPair;
    bool bFichiers;
  } tabCas[] = {{&gclADMActuel, false}, {&gclADMAncien, false}, {&gclADMActuel, true}, {&gclADMAncien, true}};
  for (const auto& c : tabCas) {
    if (c.bFichiers && pcl->tabFichier.empty()) {
      // The accented letter takes two bytes for the current peer and one for the old, so both the
      // scrambled bytes and the length in front of them depend on the peer.
      pcl->tabFichier.push_back(ADM_pclFichier(L"F", L"p\u00e9", 2));
      pcl->tabFichier.push_back(ADM_pclFichier(L"G", L"", 0));
    }
    const bool bActuel = c.piPair == &gclADMActuel;
    CVJBuffer clBuffer;
    ASSERT_TRUE(pcl->bSerializeCS(&clBuffer, c.piPair, 0));
    // Marker 40, number 7 as a u32, the user "u", then the schedule: five empty texts, one zero
    // each, and its day flag 1.
    std::vector<u8> tab = {40, 7, 0, 0, 0, 'u', 0, 0, 0, 0, 0, 0, 1};
    if (bActuel) tab.insert(tab.end(), {1, 0});  // universal time, then not active
    // The run count 3 as a u32 and the description; the old peer gets neither.
    if (bActuel) tab.insert(tab.end(), {3, 0, 0, 0, 'd', 0});
    if (!c.bFichiers) {
      ADM_Ajoute32(&tab, 0);
    } else {
      ADM_Ajoute32(&tab, 2);
      tab.insert(tab.end(), {'F', 0});
      const std::vector<u8> tabMotDePasse = ADM_Brouille(bActuel ? std::vector<u8>{'p', 0xC3, 0xA9}
                                                                 : std::vector<u8>{'p', 0xE9});
      ADM_Ajoute32(&tab, static_cast<u32>(tabMotDePasse.size()));
      tab.insert(tab.end(), tabMotDePasse.begin(), tabMotDePasse.end());
      ADM_Ajoute32(&tab, 2);
      // An empty password is a length of 0 with no bytes after it, followed directly by the
      // option, also 0.
      tab.insert(tab.end(), {'G', 0});
      ADM_Ajoute32(&tab, 0);
      ADM_Ajoute32(&tab, 0);
    }
    EXPECT_EQ(ADM_Octets(clBuffer), tab) << bActuel << c.bFichiers;
    COptimisationPlanifiee* pclLu = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
    // The reader starts with a file of its own, which has to disappear even when the form
    // announces none.
    pclLu->tabFichier.push_back(ADM_pclFichier(L"avant", L"", 0));
    clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    ASSERT_TRUE(pclLu->bDeserializeCS(&clBuffer, c.piPair, 0, nullptr));
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
    EXPECT_EQ(pclLu->nIdentifiant, 7u);
    EXPECT_EQ(pclLu->sUser, L"u");
    // Fields the old peer does not carry keep their values.
    EXPECT_EQ(pclLu->bActif, !bActuel);
    // The reader is a new object, so with the old peer these fields show its starting values:
    // active, no run count and an empty description.
    EXPECT_EQ(pclLu->nNumberExecution, bActuel ? 3 : 0);
    EXPECT_EQ(pclLu->sDescription, bActuel ? L"d" : L"");
    ASSERT_EQ(pclLu->tabFichier.size(), c.bFichiers ? 2u : 0u);
    if (c.bFichiers) {
      EXPECT_EQ(pclLu->tabFichier[0]->sNom, L"F");
      EXPECT_EQ(pclLu->tabFichier[0]->sMotDePasse, L"p\u00e9");
      EXPECT_EQ(pclLu->tabFichier[0]->nOption, 2);
      EXPECT_EQ(pclLu->tabFichier[1]->sMotDePasse, L"");
    }
    // Cut short anywhere: refused, the object as it was.
    const std::vector<u8> tabForme = ADM_Octets(clBuffer);
    // The bound leaves out the complete body: after the marker there are size - 1 bytes, and n
    // stops at size - 2. A form that lacks only its last byte is therefore refused too.
    for (std::size_t n = 1; n + 1 < tabForme.size(); ++n) {
      CVJBuffer clCourt;
      clCourt.Set(tabForme.data() + 1, static_cast<unsigned long>(n));
      clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      EXPECT_FALSE(pclLu->bDeserializeCS(&clCourt, c.piPair, 0, nullptr)) << n;
    }
    pclLu->dwRelease();
  }
  pcl->dwRelease();
}

// A file password is cleared before its string is freed: when the
// optimisation goes with its files, and when a copy replaces it.
TEST(ObjetsAdministration, NoFreedBlockHoldsAFilePasswordOnceItsOptimisationGoes) {
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the heap is not the counter's here";
  // Long enough that std::wstring cannot keep it inside the object: the text lies in a heap block
  // of its own, which is what the watcher can see when it is freed.
  const std::wstring sMotDePasse = L"mot-de-passe-du-fichier-assez-long-0123456789";
  const std::size_t nMotif = sMotDePasse.size() * sizeof(wchar_t);
  // The watcher sees such a block when one is freed with the bytes in it.
  {
    test::CGuetteurTas g(sMotDePasse.data(), nMotif);
    { const std::wstring sCopie = sMotDePasse; }
    // A control of the watcher itself. If it missed this plain copy, the zero expected further
    // down would hold for any code.
    EXPECT_GE(g.nBlocs(), 1);
  }
  {
    COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
    pcl->tabFichier.push_back(ADM_pclFichier(L"F", sMotDePasse.c_str(), 2));
    COptimisationPlanifiee* pclCopie = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
    pclCopie->CopieObjet(nullptr, nullptr, *pcl);
    ASSERT_EQ(pclCopie->tabFichier.size(), 1u);
    EXPECT_EQ(pclCopie->tabFichier[0]->sMotDePasse, sMotDePasse);
    // Starts only now, when both optimisations hold the password, so blocks freed while they were
    // prepared are not counted.
    test::CGuetteurTas g(sMotDePasse.data(), nMotif);
    // The first way out: the file goes together with its optimisation, while the copy still holds
    // a password of its own.
    pcl->dwRelease();
    CParametreFichier* pclFichier = pclCopie->tabFichier[0];
    // Longer than the first password, so the string may need a larger block and free the old one.
    // That old block must no longer hold the text by then.
    const std::wstring sAutre = L"un-autre-mot-de-passe-bien-plus-long-que-le-premier-0123456789";
    CParametreFichier* pclAutre = ADM_pclFichier(L"F", sAutre.c_str(), 0);
    pclFichier->CopieObjet(nullptr, nullptr, *pclAutre);
    EXPECT_EQ(pclFichier->sMotDePasse, sAutre);
    pclAutre->dwRelease();
    pclCopie->dwRelease();
    // Read after both optimisations and the replacement are released, so the count covers the
    // destruction and the replacement together.
    EXPECT_EQ(g.nBlocs(), 0);
  }
}

// A file password read from the server form is made in one block, its
// bytes' copy cleared: no block this thread frees while reading holds it.
TEST(ObjetsAdministration, ReadingAFilePasswordFreesNoBlockHoldingIt) {
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the heap is not the counter's here";
  const std::wstring sMotDePasse = L"mot-de-passe-lu-du-serveur-assez-long-0123456789";
  // The bytes pass through UTF-8 for one peer and Windows-1252 for the other, so both conversions
  // are watched.
  for (const FakeFoncSupported* piPair : {&gclADMActuel, &gclADMAncien}) {
    CParametreFichier* pcl = ADM_pclFichier(L"F", sMotDePasse.c_str(), 2);
    CCryptHomeMade clCle;
    clCle.bSetPassword(QBGetCleListeFichiers().c_str());
    CVJBuffer clBuffer;
    pcl->Serialize(piPair, &clBuffer, clCle);
    // The written object goes before the watchers exist; its blocks cannot be taken for blocks
    // freed by the reading.
    pcl->dwRelease();
    CParametreFichier* pclLu = CParametreFichier::s_pclCreeObjet(nullptr, nullptr);
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CCryptHomeMade clCleLue;
    clCleLue.bSetPassword(QBGetCleListeFichiers().c_str());
    // Both the wide text and its first bytes (the 8-bit and UTF-8 forms).
    const std::string sDebut = "mot-de-passe-lu";
    {
      // The beginning of the text is enough to recognise a block. The wide watcher looks for 16
      // characters, the other for 15 bytes that are the same in UTF-8 and Windows-1252 because
      // they are plain ASCII.
      test::CGuetteurTas gLarge(sMotDePasse.data(), 16 * sizeof(wchar_t));
      test::CGuetteurTas gOctets(sDebut.data(), sDebut.size());
      ASSERT_TRUE(pclLu->Deserialize(piPair, &clBuffer, clCleLue));
      EXPECT_EQ(gLarge.nBlocs(), 0) << (piPair == &gclADMActuel);
      EXPECT_EQ(gOctets.nBlocs(), 0) << (piPair == &gclADMActuel);
    }
    EXPECT_EQ(pclLu->sMotDePasse, sMotDePasse);
    pclLu->dwRelease();
  }
}

TEST(ObjetsAdministration, TheFileListKeyIsTheEnginesSetting) {
  EXPECT_EQ(QBGetCleListeFichiers(), std::wstring(L"qLWinchMoorPebbleKiteZ"));
  COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pcl->tabFichier.push_back(ADM_pclFichier(L"F", L"secret", 0));
  // Writes the same optimisation anew at each call, so a difference between two results can only
  // come from the key set at that moment.
  const auto Forme = [pcl] {
    CVJBuffer cl;
    pcl->bSerializeCS(&cl, &gclADMActuel, 0);
    return ADM_Octets(cl);
  };
  const std::vector<u8> tabDefaut = Forme();
  // The engine's manager is global. It is kept here so that the other tests find it again after
  // this one has put its own in place.
  CQBManager* pclAvant = gpclQBManager;
  {
    CQBManager clManager;
    gpclQBManager = &clManager;
    clManager.SetCleListeFichiers(L"uneAutreCleDeVingtDeux");
    const std::vector<u8> tabAutre = Forme();
    // The key changes the password's bytes but not their number, so the rest of the form stays
    // where it was.
    EXPECT_EQ(tabAutre.size(), tabDefaut.size());
    EXPECT_NE(tabAutre, tabDefaut);
    // The password is nowhere in the bytes, under either key.
    const std::string sClair = "secret";
    for (const std::vector<u8>* ptab : {&tabDefaut, &tabAutre})
      EXPECT_EQ(std::search(ptab->begin(), ptab->end(), sClair.begin(), sClair.end()), ptab->end());
    // Read under the same setting: the password comes back.
    CVJBuffer clBuffer;
    // The marker is left out, as the reader expects to start at the number.
    clBuffer.Set(tabAutre.data() + 1, static_cast<unsigned long>(tabAutre.size() - 1));
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    COptimisationPlanifiee* pclLu = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
    ASSERT_TRUE(pclLu->bDeserializeCS(&clBuffer, &gclADMActuel, 0, nullptr));
    ASSERT_EQ(pclLu->tabFichier.size(), 1u);
    EXPECT_EQ(pclLu->tabFichier[0]->sMotDePasse, L"secret");
    pclLu->dwRelease();
    // Put back before clManager is destroyed at the closing brace; the global would otherwise
    // point to an object that is gone.
    gpclQBManager = pclAvant;
  }
  pcl->dwRelease();
}

TEST(ObjetsAdministration, AStoredBlockKeepsItsLastFileList) {
  CCryptHomeMade clCle;
  clCle.bSetPassword(CQBManager::kCLE_LISTE_FICHIERS_DEFAUT);
  COptimisationPlanifiee* pclSource = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pclSource->tabFichier.push_back(ADM_pclFichier(L"\u00e9t\u00e9", L"\u20ac", 1));
  // The level 105 stops just below function 106 and so writes 8-bit texts; 133 includes it and
  // writes Unicode.
  const CMaxFoncSupported clAncien(105);
  const CMaxFoncSupported clComplet(133);
  // The list as a block of each level writes it: u32 n and the parameters.
  const auto Liste = [&](const IFoncSupported& clNiveau, const wchar_t* pszNom) {
    // The name is changed in the source itself before it is written. Each list thus carries a name
    // that tells afterwards which of the two was kept.
    pclSource->tabFichier[0]->sNom = pszNom;
    std::vector<u8> tab;
    ADM_Ajoute32(&tab, 1);
    CVJBuffer clFichier;
    pclSource->tabFichier[0]->Serialize(&clNiveau, &clFichier, clCle);
    const std::vector<u8> tabFichier = ADM_Octets(clFichier);
    tab.insert(tab.end(), tabFichier.begin(), tabFichier.end());
    return tab;
  };
  struct {
    u8 byVersion;
    const wchar_t* pszNom;
  } tabCas[] = {{1, L"\u00e9t\u00e9"}, {2, L"\u00e9t\u00e9 2"}};
  for (const auto& c : tabCas) {
    std::vector<u8> tab = {c.byVersion};
    const std::vector<u8> tabAncien = Liste(clAncien, L"\u00e9t\u00e9");
    tab.insert(tab.end(), tabAncien.begin(), tabAncien.end());
    if (c.byVersion >= 2) {
      const std::vector<u8> tabUnicode = Liste(clComplet, L"\u00e9t\u00e9 2");
      tab.insert(tab.end(), tabUnicode.begin(), tabUnicode.end());
    }
    COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
    // The plus turns the u8 into an int, so a failure prints the version as a number and not as a
    // control character.
    ASSERT_TRUE(pcl->DeserialiseFileSystemTable(tab.data(), static_cast<unsigned>(tab.size()), clCle)) << +c.byVersion;
    ASSERT_EQ(pcl->tabFichier.size(), 1u);
    EXPECT_EQ(pcl->tabFichier[0]->sNom, c.pszNom);
    // The euro sign exists in Windows-1252 (0x80): both levels keep it.
    EXPECT_EQ(pcl->tabFichier[0]->sMotDePasse, L"\u20ac");
    EXPECT_EQ(pcl->tabFichier[0]->nOption, 1);
    // One byte short, the block is refused. The name checked next shows that the list read before
    // is kept and not half replaced.
    EXPECT_FALSE(pcl->DeserialiseFileSystemTable(tab.data(), static_cast<unsigned>(tab.size() - 1), clCle));
    EXPECT_EQ(pcl->tabFichier[0]->sNom, c.pszNom);
    pcl->dwRelease();
  }
  pclSource->dwRelease();
}

TEST(ObjetsAdministration, APasswordOutsideTheCodePageSurvivesOnlyTheUnicodePeer) {
  CCryptHomeMade clCle;
  clCle.bSetPassword(CQBManager::kCLE_LISTE_FICHIERS_DEFAUT);
  CParametreFichier cl;
  cl.sMotDePasse = L"a\u4e2d";
  for (const FakeFoncSupported* pi : {&gclADMActuel, &gclADMAncien}) {
    CVJBuffer clBuffer;
    cl.Serialize(pi, &clBuffer, clCle);
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CParametreFichier clLu;
    ASSERT_TRUE(clLu.Deserialize(pi, &clBuffer, clCle));
    // U+4E2D has no place in Windows-1252, so it is written as a question mark before scrambling,
    // and reading cannot bring it back.
    EXPECT_EQ(clLu.sMotDePasse, pi == &gclADMActuel ? L"a\u4e2d" : L"a?");
    // The second pass only skips the parameter, without an object or a key. It has to end exactly
    // where the full reading did, or whatever follows in a buffer would be read from the wrong
    // place.
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    ASSERT_TRUE(CParametreFichier::SeekDeserialize(pi, &clBuffer));
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
  }
}

TEST(ObjetsAdministration, TheFileCollectionInsertsAppendsAndDeletes) {
  COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  COptimisationPlanifiee::CCollectionFichiers* pclCollection = pcl->pclGetCollectionFichiers();
  const auto Ajoute = [&](const wchar_t* psz) {
    CParametreFichier* pclFichier = ADM_pclFichier(psz, L"", 0);
    // Neither expected position is -1, so an index the collection failed to write would be seen.
    int n = -1;
    EXPECT_EQ(pclCollection->veAjouteElementCollection(pclFichier, &n), IObjetCollection::kVE_FAIT);
    // The collection takes its own reference, unlike a direct push into tabFichier, so the one
    // received at creation is given back here.
    pclFichier->dwRelease();
    return n;
  };
  EXPECT_EQ(Ajoute(L"a"), 0);
  EXPECT_EQ(Ajoute(L"b"), 1);
  CParametreFichier* pclPremier = ADM_pclFichier(L"z", L"", 0);
  // Inserting at 0 moves the two present files up by one: z, a, b.
  EXPECT_EQ(pclCollection->veInsereElementCollection(0, pclPremier), IObjetCollection::kVE_FAIT);
  pclPremier->dwRelease();
  ASSERT_EQ(pcl->tabFichier.size(), 3u);
  EXPECT_EQ(pcl->tabFichier[0]->sNom, L"z");
  EXPECT_EQ(pcl->tabFichier[1]->sNom, L"a");
  EXPECT_EQ(pcl->tabFichier[2]->sNom, L"b");
  // Position 1 is now a, no longer b, because of the insertion; z and b remain.
  EXPECT_EQ(pclCollection->veSupprimeElementCollection(1), IObjetCollection::kVE_FAIT);
  ASSERT_EQ(pcl->tabFichier.size(), 2u);
  EXPECT_EQ(pcl->tabFichier[1]->sNom, L"b");
  EXPECT_EQ(pclCollection->veInsereElementCollection(0, nullptr), IObjetCollection::kVE_ECHEC);
  pclCollection->vRelease();
  pcl->dwRelease();
}

// The password block and the table list are shared strings.
class ObjetsAdministrationBlocs : private test::STStrMemAllocInstalle, public ::testing::Test {};

TEST_F(ObjetsAdministrationBlocs, TheEnginesReplicationTableListIsOneBlockAndBack) {
  CRSConfig* pcl = new CRSConfig();
  // An object made with new gets its first reference by hand and goes with the matching release;
  // the one on the stack below needs neither.
  pcl->dwAddRef();
  pcl->tabTables = {L"a", L"\u00e9x\u00e9"};
  const CKLBIN cl = pcl->clGetTableList();
  // A u32 count of 2, then each name in UTF-8 with its zero: 4 bytes, 2 for the first name and 6
  // for the second make 12.
  const std::vector<u8> tabAttendu = {2, 0, 0, 0, 'a', 0, 0xC3, 0xA9, 'x', 0xC3, 0xA9, 0};
  ASSERT_EQ(cl.nGetTaille(), 12);
  EXPECT_EQ(std::vector<u8>(cl.pbyGet(), cl.pbyGet() + 12), tabAttendu);
  CRSConfig clLu;
  clLu.tabTables = {L"avant"};
  // Three bytes cannot even hold the count, so the list already there is kept.
  clLu.SetTableListFromBuffer(CKLBIN(tabAttendu.data(), 3));
  EXPECT_EQ(clLu.tabTables, std::vector<std::wstring>{L"avant"});
  clLu.SetTableListFromBuffer(cl);
  EXPECT_EQ(clLu.tabTables, (std::vector<std::wstring>{L"a", L"\u00e9x\u00e9"}));
  clLu.tabTables = {L"", L"t"};
  // Only the empty name turns into a star, yet the result is 2, the size of the list.
  EXPECT_EQ(clLu.EmptyFileToStar(), 2);
  EXPECT_EQ(clLu.tabTables, (std::vector<std::wstring>{L"*", L"t"}));
  for (int n = 0; n < 5; ++n) EXPECT_EQ(CRSConfig::bConflictResolutionNeedAllItem(n), n != 1 && n != 3) << n;
  pcl->dwRelease();
}

TEST_F(ObjetsAdministrationBlocs, TheEnginesReplicationFormCarriesThePasswordBlockAsItIs) {
  CRSConfig cl;
  cl.nIdentifiant = 4;
  cl.sServeur = L"s";
  // The password is marked as not changed, yet its block is sent and read back all the same.
  cl.byPasswordChange = 0;
  // Three arbitrary bytes: the engine's object neither digests nor scrambles the block, it only
  // puts its length in front.
  const u8 tabBloc[] = {9, 8, 7};
  cl.clPassword = CKLBIN(tabBloc, 3);
  cl.tabTables = {L"T"};
  cl.nValeurServeur = 0x1122;
  for (const FakeFoncSupported* pi : {&gclADMActuel, &gclADMAncien}) {
    CVJBuffer clBuffer;
    cl.SerializeCS(pi, &clBuffer);
    const std::vector<u8> tab = ADM_Octets(clBuffer);
    // Marker, number, server, description, rule, procedure, one way, the
    // schedule's five texts and its either-day flag.
    std::vector<u8> tabAttendu = {42, 4, 0, 0, 0, 's', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (pi == &gclADMActuel) tabAttendu.push_back(1);
    // The change mark 0, the length 3 and the block, then one table "T" with its zero.
    tabAttendu.insert(tabAttendu.end(), {0, 3, 0, 0, 0, 9, 8, 7, 1, 0, 0, 0, 'T', 0});
    if (pi == &gclADMActuel) tabAttendu.insert(tabAttendu.end(), {0x22, 0x11, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(tab, tabAttendu);
    CRSConfig clLu;
    clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    ASSERT_TRUE(clLu.DeserializeCS(pi, &clBuffer));
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
    EXPECT_EQ(clLu.byPasswordChange, 0);
    ASSERT_EQ(clLu.clPassword.nGetTaille(), 3);
    EXPECT_EQ(clLu.clPassword.pbyGet()[2], 7);
    EXPECT_EQ(clLu.tabTables, std::vector<std::wstring>{L"T"});
    // The old peer's form ends after the tables, so the value stays at the 0 of a new object.
    EXPECT_EQ(clLu.nValeurServeur, pi == &gclADMActuel ? 0x1122u : 0u);
  }
}

TEST(ObjetsAdministration, ATasksObjectFormFollowsItsMarker) {
  CKLTask cl;
  cl.sMinute = L"5";
  cl.nNombreExecution = 2;
  // Local time is set although the old peer has no byte for it: the expected form must be the same
  // length with or without it.
  cl.bHeureUTC = false;
  cl.sDescription = L"d";
  cl.sProcedure = L"P";
  CVJBuffer clBuffer;
  ASSERT_TRUE(cl.bSerializeCS(&clBuffer, &gclADMAncien, 0));
  // Marker 45, four empty texts, the minute "5" and the run count 2 as a u32. The description and
  // the procedure come near the end, followed by four zero bytes.
  const std::vector<u8> tabAttendu = {45, 0, 0, 0, 0, '5', 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'd', 0, 'P', 0,
                                      0, 0, 0, 0};
  EXPECT_EQ(ADM_Octets(clBuffer), tabAttendu);
}

TEST(ObjetsAdministration, AStoredBlockOfViewsReplacesTheViews) {
  std::vector<u8> tab = {0};
  ADM_Ajoute32(&tab, 2);
  // The first name takes three bytes and its zero, the second one byte and its zero; the accented
  // letter is in UTF-8.
  tab.insert(tab.end(), {'v', 0xC3, 0xA9, 0, 'w', 0});
  CMatViewPlanificationImpl cl;
  cl.tabViews = {L"1", L"2", L"3"};
  ASSERT_TRUE(cl.DeserialiseFileSystemTable(tab.data(), static_cast<unsigned>(tab.size())));
  EXPECT_EQ(cl.tabViews, (std::vector<std::wstring>{L"v\u00e9", L"w"}));
  // Without the zero that ends the last name the block is refused, and the two views read before
  // stay.
  EXPECT_FALSE(cl.DeserialiseFileSystemTable(tab.data(), static_cast<unsigned>(tab.size() - 1)));
  EXPECT_EQ(cl.tabViews.size(), 2u);
  CMatViewPlanificationDINO clDINO;
  // Setting place 2 in an empty list makes it three long; the places before it are filled with
  // empty names.
  clDINO.vSetView(L"c", 2);
  EXPECT_EQ(clDINO.vnGetNbView(), 3);
  EXPECT_EQ(clDINO.vcsGetView(2), L"c");
  EXPECT_EQ(clDINO.vcsGetView(0), L"");
  clDINO.vDeleteAllView();
  EXPECT_EQ(clDINO.vnGetNbView(), 0);
}

}  // namespace vj
