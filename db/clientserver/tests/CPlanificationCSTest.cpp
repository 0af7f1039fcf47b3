// The server forms of a schedule and of the objects that embed one (a
// refresh schedule of materialized views, a backup description): their
// bytes against peers with and without the functions that add fields, round
// trips, and damaged forms that leave the object as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/CPlanification.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

std::vector<u8> tabOctets(CVJBuffer& cl) {
  const auto* p = static_cast<const u8*>(cl.pGetBuffer());
  return std::vector<u8>(p, p + cl.dwGetSize());
}

// A peer in Windows-1252 texts (no function 106), with or without the others.
test::FakeFoncSupported clPair(bool b116, bool b125) {
  test::FakeFoncSupported cl{IFoncSupported::kFONC_UNICODE};
  if (!b116) cl.Refuse(CPlanification::kFONC_HEURE_UTC);
  if (!b125) cl.Refuse(CMatViewPlanificationDINO::kFONC_ACTIVATION);
  return cl;
}

}  // namespace

TEST(PlanificationCS, ANewScheduleCountsEitherDayInUniversalTime) {
  CPlanification cl;
  EXPECT_TRUE(cl.bJourDuMoisOuDeLaSemaine);
  EXPECT_TRUE(cl.bHeureUTC);
  EXPECT_FALSE(cl.bUseLocalTime());
  cl.bJourDuMoisOuDeLaSemaine = false;
  cl.bHeureUTC = false;
  cl.RAZObjet(nullptr, nullptr);
  EXPECT_TRUE(cl.bJourDuMoisOuDeLaSemaine);
  EXPECT_TRUE(cl.bHeureUTC);
}

TEST(PlanificationCS, AScheduleIsFiveTextsAndOneOrTwoBytes) {
  CPlanification cl;
  cl.sJourDuMois = L"1";
  cl.sJourDeLaSemaine = L"";
  cl.sMois = L"*";
  cl.sHeure = L"23";
  cl.sMinute = L"05";
  cl.bJourDuMoisOuDeLaSemaine = true;
  cl.bHeureUTC = false;
  const std::vector<u8> tabTextes = {'1', 0, 0, '*', 0, '2', '3', 0, '0', '5', 0};
  struct {
    bool b116;
    std::vector<u8> tabFin;
  } tabCas[] = {{false, {1}}, {true, {1, 0}}};
  for (const auto& c : tabCas) {
    const test::FakeFoncSupported clP = clPair(c.b116, false);
    CVJBuffer clBuffer;
    cl.Serialize(&clP, &clBuffer);
    std::vector<u8> tabAttendu = tabTextes;
    tabAttendu.insert(tabAttendu.end(), c.tabFin.begin(), c.tabFin.end());
    EXPECT_EQ(tabOctets(clBuffer), tabAttendu) << c.b116;
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CPlanification clLu;
    clLu.bHeureUTC = true;
    ASSERT_TRUE(clLu.Deserialize(&clP, &clBuffer));
    EXPECT_EQ(clLu.sJourDuMois, L"1");
    EXPECT_EQ(clLu.sMois, L"*");
    EXPECT_EQ(clLu.sMinute, L"05");
    EXPECT_TRUE(clLu.bJourDuMoisOuDeLaSemaine);
    // Without 116 the flag is not read and keeps its value.
    EXPECT_EQ(clLu.bHeureUTC, !c.b116);
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
  }
}

TEST(PlanificationCS, ARefreshScheduleRoundTripsAndADamagedOneChangesNothing) {
  CMatViewPlanificationDINO cl;
  cl.nIdentifiant = 0x01020304;
  cl.sDescription = L"nuit";
  cl.tabViews = {L"VA", L"VB", L"VC"};
  cl.sUser = L"ana";
  cl.bEnabled = false;
  for (bool b125 : {false, true}) {
    const test::FakeFoncSupported clP = clPair(true, b125);
    CVJBuffer clBuffer;
    ASSERT_TRUE(cl.bSerializeCS(&clBuffer, &clP, 0));
    std::vector<u8> tabAttendu = {44, 4, 3, 2, 1, 'n', 'u', 'i', 't', 0};
    // The schedule made with its defaults: five empty texts and two flags.
    const CPlanification* pclPlanif = cl.GetObjetPlanificationSiFaite();
    ASSERT_NE(pclPlanif, nullptr);
    tabAttendu.insert(tabAttendu.end(), {0, 0, 0, 0, 0, static_cast<u8>(pclPlanif->bJourDuMoisOuDeLaSemaine ? 1 : 0),
                                         static_cast<u8>(pclPlanif->bHeureUTC ? 1 : 0)});
    tabAttendu.insert(tabAttendu.end(), {3, 0, 0, 0, 'V', 'A', 0, 'V', 'B', 0, 'V', 'C', 0});
    if (b125) tabAttendu.insert(tabAttendu.end(), {0, 'a', 'n', 'a', 0});
    EXPECT_EQ(tabOctets(clBuffer), tabAttendu) << b125;
    // Read back after the marker into an object that had five views.
    CMatViewPlanificationDINO clLu;
    clLu.tabViews = {L"1", L"2", L"3", L"4", L"5"};
    clLu.sUser = L"avant";
    clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    ASSERT_TRUE(clLu.bDeserializeCS(&clBuffer, &clP, 0, nullptr));
    EXPECT_EQ(clLu.nIdentifiant, cl.nIdentifiant);
    EXPECT_EQ(clLu.sDescription, L"nuit");
    EXPECT_EQ(clLu.tabViews, cl.tabViews);
    EXPECT_EQ(clLu.sUser, b125 ? L"ana" : L"avant");
    EXPECT_EQ(clLu.bEnabled, b125 ? false : true);
    EXPECT_NE(clLu.GetObjetPlanificationSiFaite(), nullptr);
    // Every cut of the form is refused and leaves the object as it was.
    for (std::size_t n = 1; n + 1 < tabAttendu.size(); ++n) {
      CVJBuffer clCourt;
      clCourt.Set(tabAttendu.data() + 1, static_cast<unsigned long>(n));
      clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      CMatViewPlanificationDINO clIntact;
      clIntact.tabViews = {L"garde"};
      EXPECT_FALSE(clIntact.bDeserializeCS(&clCourt, &clP, 0, nullptr)) << n;
      EXPECT_EQ(clIntact.tabViews, std::vector<std::wstring>{L"garde"});
      EXPECT_EQ(clIntact.nIdentifiant, 0u);
      EXPECT_EQ(clIntact.GetObjetPlanificationSiFaite(), nullptr);
    }
  }
}

TEST(PlanificationCS, ABackupDescriptionCarriesBothSchedulesAndItsOptionalFields) {
  CBackupDesc cl;
  cl.nIdentifiant = 9;
  cl.sSource = L"/a";
  cl.sDestination = L"/s";
  cl.sUser = L"u";
  cl.nLimiteNombreSauvegarde = 2;
  cl.bActif = false;
  cl.nCompression = 5;
  EXPECT_EQ(cl.pclPlanificationCompleteSiFaite(), nullptr);
  struct {
    bool b36;
    bool b114;
  } tabCas[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : tabCas) {
    test::FakeFoncSupported clP = clPair(false, false);
    if (!c.b36) clP.Refuse(CBackupDesc::kFONC_ACTIF);
    if (!c.b114) clP.Refuse(CBackupDesc::kFONC_COMPRESSION);
    CVJBuffer clBuffer;
    ASSERT_TRUE(cl.bSerializeCS(&clBuffer, &clP, 0));
    // Both schedules are made to be written.
    ASSERT_NE(cl.pclPlanificationCompleteSiFaite(), nullptr);
    ASSERT_NE(cl.pclPlanificationDifferentielleSiFaite(), nullptr);
    const u8 byJours = cl.pclPlanificationCompleteSiFaite()->bJourDuMoisOuDeLaSemaine ? 1 : 0;
    std::vector<u8> tabAttendu = {41, 9, 0, 0, 0, '/', 'a', 0, '/', 's', 0, 0, 0, 0, 'u', 0, 1, 2, 0, 0, 0};
    if (c.b36) tabAttendu.push_back(0);
    for (int i = 0; i < 2; ++i) tabAttendu.insert(tabAttendu.end(), {0, 0, 0, 0, 0, byJours});
    if (c.b114) tabAttendu.insert(tabAttendu.end(), {5, 0, 0, 0});
    EXPECT_EQ(tabOctets(clBuffer), tabAttendu) << c.b36 << c.b114;
    CBackupDesc clLu;
    clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    ASSERT_TRUE(clLu.bDeserializeCS(&clBuffer, &clP, 0, nullptr));
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
    EXPECT_EQ(clLu.nIdentifiant, 9u);
    EXPECT_EQ(clLu.sDestination, L"/s");
    EXPECT_EQ(clLu.sUser, L"u");
    EXPECT_EQ(clLu.nLimiteNombreSauvegarde, 2u);
    EXPECT_EQ(clLu.bActif, !c.b36);  // not sent: kept
    EXPECT_EQ(clLu.nCompression, c.b114 ? 5u : 0u);
    ASSERT_NE(clLu.pclPlanificationDifferentielleSiFaite(), nullptr);
    for (std::size_t n = 1; n + 1 < tabAttendu.size(); ++n) {
      CVJBuffer clCourt;
      clCourt.Set(tabAttendu.data() + 1, static_cast<unsigned long>(n));
      clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      CBackupDesc clIntact;
      EXPECT_FALSE(clIntact.bDeserializeCS(&clCourt, &clP, 0, nullptr)) << n;
      EXPECT_EQ(clIntact.sSource, L"");
      EXPECT_EQ(clIntact.pclPlanificationCompleteSiFaite(), nullptr);
    }
  }
  // The paths a server separates by tabs read separated by ";".
  cl.sSource = L"/a\t/b\t/c";
  const test::FakeFoncSupported clP = clPair(true, true);
  CVJBuffer clBuffer;
  ASSERT_TRUE(cl.bSerializeCS(&clBuffer, &clP, 0));
  CBackupDesc clLu;
  clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(clLu.bDeserializeCS(&clBuffer, &clP, 0, nullptr));
  EXPECT_EQ(clLu.sSource, L"/a;/b;/c");
}

}  // namespace vj
