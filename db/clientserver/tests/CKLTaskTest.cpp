// The client/server forms of a server task: the request form byte for byte
// against peers with and without functions 116 and 122, its parameters
// each marked as present; the reply form read back, its fields and values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "include/IKLObjetComposante.h"
#include "include/IObjetComposante.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/PlusGrandeAllocation.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::FakeFoncSupported;

class TacheServeur : private test::STStrMemAllocInstalle, public ::testing::Test {
 protected:
  static std::string sHex(const CVJBuffer& cl) { return test::Hex(cl.pGetBuffer(), cl.dwGetSize(), ""); }
  static std::string sValeur(const CAny& a, const IFoncSupported* pi) {
    CVJBuffer cl;
    EXPECT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&cl, a, pi, 0));
    return sHex(cl);
  }
  static std::vector<CAny> tabParametres(const CKLTask& cl) {
    std::vector<CAny> tab;
    EXPECT_TRUE(cl.bGetParametres(&tab, nullptr));
    return tab;
  }

  CFakeVM m_clVM;
};

TEST_F(TacheServeur, TheRequestFormEndsWithEachParameterMarkedPresent) {
  const FakeFoncSupported clAncien{106, 116, 122};
  CKLTask cl;
  cl.sDescription = L"d";
  cl.sHeure = L"3";
  cl.nNombreExecution = 2;
  cl.sProcedure = L"P";
  const std::string sDebut = "6400" "00" "00" "00" "3300" "00" "01000000" "02000000";
  {
    CVJBuffer clB;
    ASSERT_TRUE(cl.SerializeB(&clB, &clAncien));
    // No parameter: 15 and a count of 0.
    EXPECT_EQ(sHex(clB), sDebut + "5000" "0F" "00000000");
  }
  const std::vector<CAny> tab = {test::AnyTexte(L"a"), test::AnyTexte(L"bc")};
  ASSERT_TRUE(cl.bSetParametres(tab, &m_clVM, nullptr));
  ASSERT_NE(cl.piGetParametres(), nullptr);
  {
    CVJBuffer clB;
    ASSERT_TRUE(cl.SerializeB(&clB, &clAncien));
    EXPECT_EQ(sHex(clB), sDebut + "5000" "0F" "02000000" "0F" + sValeur(tab[0], &clAncien) + "0F" +
                             sValeur(tab[1], &clAncien));
  }
  // With 116 the universal time (u32), with 122 the state (u8).
  ASSERT_TRUE(cl.bSetParametres({}, &m_clVM, nullptr));
  cl.bActif = false;
  const FakeFoncSupported clRecent{106};
  CVJBuffer clB;
  ASSERT_TRUE(cl.SerializeB(&clB, &clRecent));
  EXPECT_EQ(sHex(clB), sDebut + "01000000" "00" "5000" "0F" "00000000");
}

// The language-side wrapper of a component object that refuses to give
// the object (its stored error).
class CEnveloppeRefus final : public IKLObjetComposante {
 public:
  int vnGetVersionIKLObjetComposante() override { return 4; }
  void vNotifieLiberationInstance() override {}
  void vNotifieInstanceOrpheline() override {}
  void vNotifieErreurInstance(IVM*, int, CXError*) override {}
  CXError* vpclGetErreur() override { return nullptr; }
  bool vbGetObjetC(void*& p, ITypeDescription*, int, CXError* pclErreur) override {
    p = nullptr;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 72326);
    return false;
  }
  void* vpDumpMemoireDINO(IObjetComposante*, ITypeDescription*, unsigned long, const wchar_t*, IDumpMemoire*) override {
    return nullptr;
  }
  void vLibereSectionCritique(CCtxInfo*) override {}
};

// A value holding a language object: type 111, the component object.
CAny AnyObjet(IObjetComposante* pi) { return test::AnyNatif(111, pi); }

// A task whose only parameter is a backup description sends the backup's
// seven settings under a count of 6; beside another parameter, or of
// another type, the object is one value like any other.
TEST_F(TacheServeur, ABackupDescriptionAloneIsSentAsItsSevenSettings) {
  const FakeFoncSupported clAncien{106, 116, 122};
  static int s_nTypeSauvegarde = 0;
  ITypeDescription* const piAvant = CBackupDesc::ms_piType;
  CBackupDesc::ms_piType = reinterpret_cast<ITypeDescription*>(&s_nTypeSauvegarde);
  CBackupDesc* pclSauvegarde = CBackupDesc::s_pclCreeObjet(nullptr, nullptr);
  ASSERT_NE(pclSauvegarde, nullptr);
  pclSauvegarde->sSource = L"src";
  pclSauvegarde->sDestination = L"dst";
  pclSauvegarde->bAvecIndex = false;
  pclSauvegarde->sDescription = L"nuit";
  pclSauvegarde->sProcedureAvant = L"Av";
  pclSauvegarde->sProcedureApres = L"Ap";
  pclSauvegarde->nLimiteNombreSauvegarde = 3;
  CKLTask cl;
  cl.sProcedure = L"P";
  ASSERT_TRUE(cl.bSetParametres({AnyObjet(pclSauvegarde)}, &m_clVM, nullptr));
  CVJBuffer clSeul;
  ASSERT_TRUE(cl.SerializeB(&clSeul, &clAncien));
  std::string sSept = "0F" "06000000";
  for (const CAny& a : {test::AnyTexte(L"src"), test::AnyTexte(L"dst"), test::AnyEntier(1, 0), test::AnyTexte(L"nuit"),
                        test::AnyTexte(L"Av"), test::AnyTexte(L"Ap"), test::AnyEntier(4, 3)})
    sSept += "0F" + sValeur(a, &clAncien);
  const std::string sOctets = sHex(clSeul);
  ASSERT_GE(sOctets.size(), sSept.size());
  EXPECT_EQ(sOctets.substr(sOctets.size() - sSept.size()), sSept);
  EXPECT_EQ(sOctets.substr(sOctets.size() - sSept.size() - 4, 4), "5000");  // after the procedure
  // The object refused by its wrapper: the machine's error, nothing sent.
  CEnveloppeRefus clRefus;
  pclSauvegarde->vSetKLObjetComposante(&clRefus);
  _CXErrorModule7 clErreur;
  CVJBuffer clRefuse;
  EXPECT_FALSE(cl.SerializeB(&clRefuse, &clAncien, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
  pclSauvegarde->vSetKLObjetComposante(nullptr);
  // Beside a text the object is one more value: 15, u32 2.
  ASSERT_TRUE(cl.bSetParametres({test::AnyTexte(L"a"), AnyObjet(pclSauvegarde)}, &m_clVM, nullptr));
  CVJBuffer clDeux;
  ASSERT_TRUE(cl.SerializeB(&clDeux, &clAncien));
  const std::string sDeux = sHex(clDeux);
  EXPECT_NE(sDeux.find("50000F02000000"), std::string::npos) << sDeux;
  EXPECT_EQ(sDeux.find("0F06000000"), std::string::npos) << sDeux;
  ASSERT_TRUE(cl.bSetParametres({}, &m_clVM, nullptr));
  pclSauvegarde->dwRelease();
  CBackupDesc::ms_piType = piAvant;
}

// A count of parameters that the bytes after it do not hold (a million,
// then a megabyte that holds no value): refused without making room for
// the million values it announced (64 bytes each).
TEST_F(TacheServeur, ACountOfParametersSizesNothingItsBytesDoNotHold) {
  if (!test::CPlusGrandeAllocation::bDisponible()) GTEST_SKIP() << "allocations are measured in the sanitizer build";
  const FakeFoncSupported clAncien{106, 116, 122};
  constexpr u32 kVALEURS = 1000000;
  CVJBuffer clB;
  for (const wchar_t* psz : {L"1", L"2", L"*", L"4", L"5"}) CSerialiseClientServeur::SetSimpleString(&clAncien, &clB, psz);
  clB << static_cast<u32>(7) << static_cast<u8>(0);
  CSerialiseClientServeur::SetSimpleString(&clAncien, &clB, L"desc");
  CSerialiseClientServeur::SetSimpleString(&clAncien, &clB, L"Proc");
  clB << kVALEURS;
  const std::vector<u8> tabDommage(kVALEURS, 0xFF);
  clB.Set(tabDommage.data(), static_cast<unsigned long>(tabDommage.size()));
  clB.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CKLTask cl;
  bool bLu = true;
  test::CPlusGrandeAllocation clMesure;
  const std::size_t n = clMesure.nMesure([&] { bLu = cl.DeserializeA(&clB, &clAncien, &m_clVM); });
  EXPECT_FALSE(bLu);
  EXPECT_TRUE(tabParametres(cl).empty());
  EXPECT_LE(n, static_cast<std::size_t>(clB.dwGetSize()));
}

TEST_F(TacheServeur, TheReplyFormGivesTheFieldsAndTheValues) {
  const FakeFoncSupported clAncien{106, 116, 122};
  CVJBuffer clB;
  for (const wchar_t* psz : {L"1", L"2", L"*", L"4", L"5"}) CSerialiseClientServeur::SetSimpleString(&clAncien, &clB, psz);
  clB << static_cast<u32>(7) << static_cast<u8>(0);
  CSerialiseClientServeur::SetSimpleString(&clAncien, &clB, L"desc");
  CSerialiseClientServeur::SetSimpleString(&clAncien, &clB, L"Proc");
  clB << static_cast<u32>(2);
  const CAny a = test::AnyEntier32(42), b = test::AnyTexte(L"z");
  ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clB, a, &clAncien, 0));
  ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clB, b, &clAncien, 0));
  clB.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CKLTask cl;
  cl.SetNumero(9);
  cl.sUtilisateur = L"garde";
  cl.bHeureUTC = false;
  {
    // Without a machine no array takes the two values: refused.
    CKLTask clSansMachine;
    EXPECT_FALSE(clSansMachine.DeserializeA(&clB, &clAncien));
    clB.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  }
  ASSERT_TRUE(cl.DeserializeA(&clB, &clAncien, &m_clVM));
  EXPECT_EQ(clB.dwGetReste(), 0u);
  // Without 122 the number stays 0 and the user as it was; without 116 the
  // universal-time flag too.
  EXPECT_EQ(cl.nGetNumero(), 0u);
  EXPECT_EQ(cl.sUtilisateur, L"garde");
  EXPECT_FALSE(cl.bHeureUTC);
  EXPECT_EQ(cl.sJourDuMois, L"1");
  EXPECT_EQ(cl.sMinute, L"5");
  EXPECT_EQ(cl.nNombreExecution, 7);
  EXPECT_FALSE(cl.bJourDuMoisOuDeLaSemaine);
  EXPECT_EQ(cl.sDescription, L"desc");
  EXPECT_EQ(cl.sProcedure, L"Proc");
  const std::vector<CAny> tabLus = tabParametres(cl);
  ASSERT_EQ(tabLus.size(), 2u);
  EXPECT_EQ(sValeur(tabLus[0], &clAncien), sValeur(a, &clAncien));
  EXPECT_EQ(sValeur(tabLus[1], &clAncien), sValeur(b, &clAncien));
  // Every cut is refused, never a crash.
  for (u64 n = 0; n + 1 < clB.dwGetSize(); ++n) {
    CVJBuffer clCoupe;
    clCoupe.Set(clB.pGetBuffer(), static_cast<unsigned long>(n));
    clCoupe.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CKLTask clLu;
    EXPECT_FALSE(clLu.DeserializeA(&clCoupe, &clAncien)) << n;
  }
}

}  // namespace
}  // namespace vj
