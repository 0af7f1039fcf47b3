// The fixture of applications assembled and run by the host: a folder with
// an analysis whose Client records 500 to 502 are written and closed first,
// and the host's libraries beside them; an application written there, run.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LanceHote.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "util/files/IXStream.h"

namespace vj::test {

#if defined(VJRUN_PATH)

// Clients, each with a name, a town and a composite key of both, and their
// orders.
inline constexpr const char kANALYSE_CLIENTS_COMMANDES[] =
    "analyse A guid=GA generation=1\n"
    "table Client id=1 guid=G1 guidanalyse=GA abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 guid=0123456789ABCDEF0123456789ABC111 type=5 taille=4 cle=1\n"
    "rubrique Client Nom id=12 guid=0123456789ABCDEF0123456789ABC112 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 guid=0123456789ABCDEF0123456789ABC113 type=2 taille=20\n"
    "rubrique Client NomVille id=14 guid=0123456789ABCDEF0123456789ABC114 type=2 taille=50 cle=2 "
    "composantes=256,512\n"
    "table Commande id=2 guid=G2 guidanalyse=GA abr=CO physique=commande typebase=100\n"
    "rubrique Commande IDCommande id=21 guid=0123456789ABCDEF0123456789ABC121 type=24 taille=8 cle=1\n"
    "rubrique Commande Libelle id=22 guid=0123456789ABCDEF0123456789ABC122 type=2 taille=20 cle=2\n";

class ApplicationHote : public ContextesQB {
 protected:
  // The folder of the analysis pszAnalyse, its three Client records and the
  // machine's and engine's libraries; with bSQL the SQL and Unicode ones too.
  void PrepareApplication(const char* pszAnalyse, bool bSQL) {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", pszAnalyse));
    // Records 500 to 502, written and closed before the application runs.
    {
      CContext clContexte(1);
      PrepareContexte(clContexte, 1, L"a.vjd");
      CDataAccess* pcl = clContexte.xpclGetUserDataAccess(L"Client");
      pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
      const char* apszNom[] = {"Alpha", "Beta", "Beta"};
      const char* apszVille[] = {"Paris", "Lyon", "Nice"};
      for (int i = 0; i < 3; ++i) {
        CAny clId = AnyEntier32(500 + i);
        CAny clNom = AnyTexte(CXYString<char>(apszNom[i]));
        CAny clVille = AnyTexte(CXYString<char>(apszVille[i]));
        pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
        pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
        pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
        pcl->vpclCastToTableAccess()->xHAjoute(0);
      }
      ASSERT_TRUE(clContexte.bHFerme(L"*"));
    }
    // The host's libraries: the machine and the engine side by side.
    m_sBibliotheques = m_clDossier.sChemin() + "/bin";
    ASSERT_EQ(::mkdir(m_sBibliotheques.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(VJ_MACHINE_PATH, (m_sBibliotheques + "/vj210vm.dylib").c_str()), 0);
    ASSERT_EQ(::symlink(VJ_DELIVERABLE_PATH, (m_sBibliotheques + "/vj210qb.dylib").c_str()), 0);
    ASSERT_EQ(::symlink(VJ_C14_PATH, (m_sBibliotheques + "/vj210c14.dylib").c_str()), 0);
    if (bSQL) {
      // The SQL library, which plans the queries of SQL text.
      ASSERT_EQ(::symlink(VJ_SQL_PATH, (m_sBibliotheques + "/vj210sql.dylib").c_str()), 0);
      ASSERT_EQ(::symlink(VJ_UNI_PATH, (m_sBibliotheques + "/vj210uni.dylib").c_str()), 0);
    }
  }
  // Runs an application whose initialisation code is sCode, on the analysis
  // of the folder, with the further treatments sAutres; its outputs.
  STSortieHote stLance(const std::string& sCode, const std::string& sAutres = "") {
    const std::string sChemin = sEcritApplication(sCode, sAutres);
    if (sChemin.empty()) return {};
    // The host ends without unloading the libraries it loaded: what they
    // still hold then is no leak of the run, so the host is run without
    // the leak report.
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    const std::string sAsan = pszAsan != nullptr ? pszAsan : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The application's data lie in the folder it runs in.
    char szAvant[4096] = {};
    EXPECT_NE(::getcwd(szAvant, sizeof szAvant), nullptr);
    EXPECT_EQ(::chdir(m_clDossier.sChemin().c_str()), 0);
    STSortieHote stSortie = stLanceHote(VJRUN_PATH, {"--dll", m_sBibliotheques, sChemin}, m_clDossier.sChemin());
    EXPECT_EQ(::chdir(szAvant), 0);
    if (pszAsan != nullptr) {
      setenv("ASAN_OPTIONS", sAsan.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
    return stSortie;
  }
  // The application written into the folder ("" when it could not be).
  std::string sEcritApplication(const std::string& sCode, const std::string& sAutres = "") {
    const std::string sTexte =
        ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n" + sCode +
        "\n.traitement Fermeture objet=0 code=0x30002\n PushInt 0\n Return\n" + sAutres;
    std::vector<u8> tabBloc;
    assembleur::STErreurAsm stErreur;
    const bool bAssemble = assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur);
    EXPECT_TRUE(bAssemble) << stErreur.sMessage;
    if (!bAssemble) return "";
    STApplicationEcrite st;
    st.sBloc.assign(tabBloc.begin(), tabBloc.end());
    st.sAnalyse = L"a.vjd";
    const std::string sOctets = sBibliothequeApplication(st);
    const std::string sChemin = m_clDossier.sChemin() + "/APP.VJL";
    std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
    EXPECT_NE(pf, nullptr);
    if (pf == nullptr) return "";
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    return sChemin;
  }
  // The shared strings of the values written.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  std::string m_sBibliotheques;
};

// A call of an engine function whose answer is printed.
inline std::string sAfficheQB(const std::string& sFonction, int nSyntaxe, const std::vector<std::string>& tabArguments) {
  std::string s = "    PushVoid\n    PushVoid\n";
  for (const std::string& x : tabArguments) s += "    " + x + "\n";
  s += "    PushInt " + std::to_string(tabArguments.size()) + "\n";
  s += "    FonctionQB " + sFonction + " " + std::to_string(nSyntaxe) + "\n";
  s += "    PushInt 1\n    Fonction dbgSortieStandard 0 0\n";
  return s;
}

#endif

}  // namespace vj::test
